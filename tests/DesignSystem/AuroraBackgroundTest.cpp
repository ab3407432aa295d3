#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraGlows.h"
#include "support/RendersFolder.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace qm;

namespace {

// The backdrop as it looks when every glow is painted as a gradient at its
// exact place: the look the cached glows must keep.
QImage referenceFrame(QSize size, qreal dpr, qreal phase)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(), size), Color::qmBgPrimary());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre = QRectF(QPoint(), size).center();
    for (const AuroraGlow &glow : auroraGlows())
        paintAuroraGlow(p, centre + glow.offsetAt(phase), glow);
    return image;
}

QImage widgetFrame(QSize size, qreal dpr, qreal phase)
{
    AuroraBackground aurora;
    aurora.resize(size);
    aurora.setProperty("phase", phase);
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    aurora.render(&image);
    return image;
}

int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
        }
    }
    return largest;
}

} // namespace

// The glows are drawn from images made once; side by side with the
// per-frame gradients they stand in for, no pixel may differ visibly, at
// either end of the drift and in between, on plain and high-density screens.
TEST(AuroraBackground, CachedGlowsLookLikeTheGradients)
{
    const QSize size(520, 420);
    const QDir renders(test::rendersFolder());
    for (qreal dpr : {1.0, 2.0}) {
        for (qreal phase : {0.0, 0.37, 1.0}) {
            SCOPED_TRACE(testing::Message() << "ratio " << dpr << ", phase " << phase);
            const QImage reference = referenceFrame(size, dpr, phase);
            const QImage frame = widgetFrame(size, dpr, phase);
            ASSERT_EQ(frame.size(), reference.size());
            EXPECT_LE(largestChannelDifference(frame, reference), 3);
            if (phase == 0.37) {
                const QString suffix = QStringLiteral("_x%1.png").arg(int(dpr));
                reference.save(renders.filePath(QStringLiteral("aurora_gradients") + suffix));
                frame.save(renders.filePath(QStringLiteral("aurora_cached") + suffix));
            }
        }
    }
}
