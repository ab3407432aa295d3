#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// A plain rounded rectangle behind its children: the glass fields, lists and
// summaries of the sheets. A border, when it has a colour, is drawn inside
// the outline.
class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    RoundedPanel(const QColor &fill, qreal radius, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &color, qreal width = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 0;
    qreal m_radius;
};

} // namespace qm
