#include "DesignSystem/Components/AuroraGlows.h"

#include "DesignSystem/Colors/Color.h"

#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <map>

namespace qm {

namespace {

const AuroraGlow kGlows[] = {
    {&Color::qmAurora1, 0.15, 300, 80, {-50, -150}, {50, -100}},
    {&Color::qmAurora2, 0.10, 250, 70, {80, 0}, {-80, 50}},
    {&Color::qmAurora3, 0.08, 200, 60, {30, 150}, {100, 100}},
};

using GlowImages = std::array<QImage, std::size(kGlows)>;

GlowImages paintGlowImages(qreal dpr)
{
    GlowImages images;
    for (std::size_t i = 0; i < std::size(kGlows); ++i) {
        const qreal outer = kGlows[i].outerRadius();
        const int side = int(std::ceil(2 * outer * dpr));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        paintAuroraGlow(p, QPointF(outer, outer), kGlows[i]);
        images[i] = std::move(image);
    }
    return images;
}

} // namespace

std::span<const AuroraGlow> auroraGlows()
{
    return kGlows;
}

// A blurred disc: solid in the middle, fading out over the blur radius on
// either side of its edge.
void paintAuroraGlow(QPainter &p, QPointF centre, const AuroraGlow &glow)
{
    const qreal radius = glow.diameter / 2;
    const qreal outer = glow.outerRadius();
    const QColor c = Color::withOpacity(glow.color(), glow.opacity);
    QRadialGradient g(centre, outer);
    const qreal solid = std::max<qreal>(0, radius - glow.blur) / outer;
    g.setColorAt(0, c);
    g.setColorAt(solid, c);
    // An S-shaped fall-off, close to a Gaussian blur of the disc's edge.
    const qreal steps[] = {0.25, 0.5, 0.75};
    const qreal alphas[] = {0.84, 0.5, 0.16};
    for (int i = 0; i < 3; ++i)
        g.setColorAt(solid + (1 - solid) * steps[i], Color::withOpacity(c, alphas[i]));
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.drawEllipse(centre, outer, outer);
}

const QImage &auroraGlowImage(std::size_t index, qreal dpr)
{
    // Main thread only, as every widget; a handful of ratios at most.
    static std::map<qreal, GlowImages> cache;
    auto found = cache.find(dpr);
    if (found == cache.end())
        found = cache.emplace(dpr, paintGlowImages(dpr)).first;
    return found->second.at(index);
}

} // namespace qm
