#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <span>

class QColor;
class QPainter;

namespace qm {

// The three soft glows of the aurora backdrop: their colours, sizes and the
// path each drifts along.
struct AuroraGlow
{
    const QColor &(*color)();
    qreal opacity;
    qreal diameter;
    qreal blur;
    QPointF rest;  // offset from the centre at phase 0
    QPointF drift; // offset from the centre at phase 1

    qreal outerRadius() const { return diameter / 2 + blur; }
    QPointF offsetAt(qreal phase) const { return rest + (drift - rest) * phase; }
};

std::span<const AuroraGlow> auroraGlows();

// Paints one glow as a radial gradient around the centre: the look itself.
void paintAuroraGlow(QPainter &painter, QPointF centre, const AuroraGlow &glow);

// The glow painted once into an image of its own at this device pixel ratio,
// kept for the life of the process.
const QImage &auroraGlowImage(std::size_t index, qreal devicePixelRatio);

} // namespace qm
