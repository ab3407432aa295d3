#pragma once

#include <QColor>
#include <QWidget>

namespace qm {

// A hairline between two parts of a screen. The widget takes one unit across
// the line and paints `thickness` of it from its top (or leading) edge, so a
// half-unit line reads fainter than a whole one without moving its
// neighbours. A horizontal line stretches along its row; a vertical one
// takes the height its layout gives it.
class QMDivider : public QWidget
{
    Q_OBJECT
public:
    QMDivider(Qt::Orientation orientation, const QColor &color, qreal thickness = 1, QWidget *parent = nullptr);

    // The rows of a vertical line filled at once.
    static constexpr int kBandRows = 64;

    Qt::Orientation orientation() const { return m_orientation; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QColor m_color;
    qreal m_thickness;
};

} // namespace qm
