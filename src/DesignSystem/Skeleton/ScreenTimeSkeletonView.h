#pragma once

#include <QWidget>

namespace qm {

// What the screen-time tab shows while its report loads: summary tiles, a
// week's bar chart and a list of applications.
class ScreenTimeSkeletonView : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenTimeSkeletonView(QWidget *parent = nullptr);

    // The area the chart's bars stand in (they share its bottom edge).
    QWidget *chartArea() const { return m_chart; }

private:
    QWidget *m_chart;
};

} // namespace qm
