#include "Views/BlockModal/BlockCardFrame.h"

#include "DesignSystem/Colors/Color.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <map>
#include <tuple>

namespace qm {

namespace {

// The hairline edge, inset by half its width so that it lies inside the
// card's rectangle.
constexpr qreal kEdgeWidth = 0.5;
constexpr qreal kInset = kEdgeWidth / 2;

// A length in device pixels, in steps of 1/1024 of a pixel (a rounding
// error away from a pixel's border is on it): the whole pixels it spans and
// how far it runs into the next one.
constexpr int kSteps = 1024;

int wholePixels(qreal devicePixels)
{
    return int(std::llround(devicePixels * kSteps) / kSteps);
}

qreal phase(qreal devicePixels)
{
    return qreal(std::llround(devicePixels * kSteps) % kSteps) / kSteps;
}

void drawCard(QPainter &painter, const QSizeF &size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(BlockCardFrame::edge(), kEdgeWidth));
    painter.setBrush(BlockCardFrame::fill());
    const QRectF rect = QRectF(QPointF(0, 0), size).adjusted(kInset, kInset, -kInset, -kInset);
    painter.drawRoundedRect(rect, BlockCardFrame::kRadius, BlockCardFrame::kRadius);
}

// A card just large enough for its four corners and one plain pixel between
// them, drawn whole in device pixels, with its far edges as far into their
// last pixel as the real card's: its pixels are the real card's corners and
// edges, moved by whole pixels.
struct Corners
{
    QImage image;
    // Device pixels from each side that the corners take up.
    int corner = 0;
};

const Corners &corners(qreal devicePixelRatio, qreal phaseX, qreal phaseY)
{
    // A handful at most: one for each ratio, times the far edges' positions
    // inside a pixel at a fractional ratio. Drawn and read on the GUI thread.
    static std::map<std::tuple<int, int, int>, Corners> kept;
    const auto key = std::make_tuple(int(std::lround(devicePixelRatio * kSteps)), int(std::lround(phaseX * kSteps)),
                                     int(std::lround(phaseY * kSteps)));
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;

    // The curve, its edge and the antialiased pixel beside it, and one more.
    const int corner = int(std::ceil((BlockCardFrame::kRadius + kInset + kEdgeWidth) * devicePixelRatio)) + 1;
    const qreal width = 2 * corner + 1 + phaseX;
    const qreal height = 2 * corner + 1 + phaseY;
    QImage image(int(std::ceil(width)), int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(devicePixelRatio, devicePixelRatio);
    drawCard(painter, QSizeF(width / devicePixelRatio, height / devicePixelRatio));
    painter.end();
    return kept.emplace(key, Corners{image, corner}).first->second;
}

// One band of the frame across (or down): where it comes from in the small
// card and where it goes in the real one.
struct Band
{
    int from, fromLength, to, toLength;
};

} // namespace

QColor BlockCardFrame::fill()
{
    return Color::hex(u"18181B");
}

QColor BlockCardFrame::edge()
{
    return Color::withOpacity(Qt::white, 0.08);
}

void BlockCardFrame::paintWhole(QPainter &painter, const QSize &size)
{
    painter.save();
    drawCard(painter, QSizeF(size));
    painter.restore();
}

void BlockCardFrame::paint(QPainter &painter, const QSize &size, qreal devicePixelRatio)
{
    const qreal deviceWidth = size.width() * devicePixelRatio;
    const qreal deviceHeight = size.height() * devicePixelRatio;
    const Corners &small = corners(devicePixelRatio, phase(deviceWidth), phase(deviceHeight));
    const int k = small.corner;
    // How many more pixels the real card's middle band has than the small
    // card's one.
    const int moreAcross = wholePixels(deviceWidth) - (2 * k + 1);
    const int moreDown = wholePixels(deviceHeight) - (2 * k + 1);
    if (moreAcross < 0 || moreDown < 0) {
        // Smaller than two corners: no card is; drawn whole all the same.
        paintWhole(painter, size);
        return;
    }
    const int smallWidth = small.image.width();
    const int smallHeight = small.image.height();
    const Band across[] = {
        {0, k, 0, k}, {k, 1, k, 1 + moreAcross}, {k + 1, smallWidth - k - 1, k + 1 + moreAcross, smallWidth - k - 1}};
    const Band down[]
        = {{0, k, 0, k}, {k, 1, k, 1 + moreDown}, {k + 1, smallHeight - k - 1, k + 1 + moreDown, smallHeight - k - 1}};

    painter.save();
    // In device pixels from here on: every piece lands on whole pixels, and
    // a stretched band repeats its one row or column as it is.
    painter.setWorldTransform(QTransform::fromScale(1 / devicePixelRatio, 1 / devicePixelRatio)
                              * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Band &x = across[column];
            const Band &y = down[row];
            const QRect target(x.to, y.to, x.toLength, y.toLength);
            if (row == 1 && column == 1)
                painter.fillRect(target, small.image.pixelColor(k, k));
            else
                painter.drawImage(target, small.image, QRect(x.from, y.from, x.fromLength, y.fromLength));
        }
    }
    painter.restore();
}

} // namespace qm
