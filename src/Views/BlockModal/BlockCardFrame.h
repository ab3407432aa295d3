#pragma once

#include <QColor>
#include <QSize>

class QPainter;

namespace qm {

// The block card's frame: the dark fill with round corners and its faint
// hairline edge. Painting it as a path costs the rasteriser the whole card
// (an antialiased fill and stroke over every row) on the window's first
// frame, each time a block screen comes up. Its corners are all that is not
// plain, so they are drawn once per device pixel ratio (and, at a fractional
// ratio, per position of the card's far edges inside a pixel) and kept; the
// frame is then those corners, the edges stretched from them and a plain
// fill.
class BlockCardFrame
{
public:
    static constexpr qreal kRadius = 20;

    static QColor fill();
    static QColor edge();

    // Paints the frame of a card of size (logical units) from the painter's
    // origin, onto a device of that pixel ratio, from the kept corners. The
    // painter's transform must map logical units onto whole device pixels
    // from that origin (a widget's own painter on its window does).
    static void paint(QPainter &painter, const QSize &size, qreal devicePixelRatio);

    // The same frame painted whole, as a path: what paint() reproduces.
    static void paintWhole(QPainter &painter, const QSize &size);
};

} // namespace qm
