#pragma once

#include "ViewModels/SettingsWindow/ScreenTimeTabContent.h"

#include <QWidget>

namespace qm {

// The screen-time tab's bar row, drawn in one pass: one equal-width column
// per day of the week (a report of fewer days fills the first), 6 apart, each the hours over its bar over the day's
// label, the bars standing on one baseline. The bars' heights come worked out.
class ScreenTimeChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 130;
    static constexpr int kColumnSpacing = 6;
    static constexpr int kPartSpacing = 4;
    static constexpr int kLabelSize = 10;
    static constexpr qreal kCornerRadius = 4;

    explicit ScreenTimeChart(const QList<ScreenTimeTabContent::Bar> &bars, QWidget *parent = nullptr);

    const QList<ScreenTimeTabContent::Bar> &bars() const { return m_bars; }
    // Where the bar of column i is drawn, in this widget's coordinates.
    QRectF barRect(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ScreenTimeTabContent::Bar> m_bars;
};

} // namespace qm
