#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

namespace qm {

// A soft drop shadow, drawn as Qt's own drop shadow draws it: the control's
// silhouette blurred, tinted and moved by an offset, behind the control.
// Blurring is the costly part of a paint, so the blurred shadow is kept and
// drawn again for as long as nothing it is made from changes: the
// silhouette (the control's size and shape, and its focus ring when it
// shows one), the screen's pixel ratio, the colour, the blur radius and the
// offset. A repaint for hover or press, or a move, blurs nothing.
class CachedDropShadowEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    CachedDropShadowEffect(const QColor &color, qreal blurRadius, QPointF offset, QObject *parent = nullptr);

    QRectF boundingRectFor(const QRectF &rect) const override;

    // The blurred shadow as last drawn (null before the first paint).
    const QImage &shadow() const { return m_shadow; }

protected:
    void draw(QPainter *painter) override;

private:
    void makeShadow(const QPixmap &source);

    const QColor m_color;
    const qreal m_blurRadius;
    const QPointF m_offset;
    // The silhouette the kept shadow was made from, one byte a pixel, with
    // the pixel ratio it was drawn at.
    QImage m_silhouette;
    QImage m_shadow;
};

} // namespace qm
