#include "DesignSystem/Components/CachedDropShadowEffect.h"

#include <QPainter>
#include <QPixmap>

// Qt's own blur, exported by the widgets library: the one its drop shadow
// draws with, so that the kept shadow looks as that effect's did.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

namespace qm {

CachedDropShadowEffect::CachedDropShadowEffect(const QColor &color, qreal blurRadius, QPointF offset, QObject *parent)
    : QGraphicsEffect(parent)
    , m_color(color)
    , m_blurRadius(blurRadius)
    , m_offset(offset)
{
}

QRectF CachedDropShadowEffect::boundingRectFor(const QRectF &rect) const
{
    return rect.united(rect.translated(m_offset).adjusted(-m_blurRadius, -m_blurRadius, m_blurRadius, m_blurRadius));
}

void CachedDropShadowEffect::draw(QPainter *painter)
{
    // The control in device coordinates, padded to the shadow's reach, so
    // that neither needs scaling on the way to the screen.
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    // Comparing the silhouette costs a pass over its bytes; blurring it
    // again costs many.
    QImage silhouette = source.toImage().convertToFormat(QImage::Format_Alpha8);
    silhouette.setDevicePixelRatio(source.devicePixelRatio());
    if (m_shadow.isNull() || silhouette != m_silhouette
        || silhouette.devicePixelRatio() != m_silhouette.devicePixelRatio()) {
        makeShadow(source);
        m_silhouette = std::move(silhouette);
    }

    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(origin, m_shadow);
    painter->drawPixmap(origin, source);
    painter->setWorldTransform(restore);
}

void CachedDropShadowEffect::makeShadow(const QPixmap &source)
{
    // The control moved by the offset: its alpha is what gets blurred.
    QImage moved(source.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(source.devicePixelRatio());
    moved.fill(0);
    QPainter mover(&moved);
    mover.setCompositionMode(QPainter::CompositionMode_Source);
    mover.drawPixmap(m_offset, source);
    mover.end();

    QImage blurred(source.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(source.devicePixelRatio());
    blurred.fill(0);
    QPainter blurPainter(&blurred);
    qt_blurImage(&blurPainter, moved, m_blurRadius, false, true);
    blurPainter.end();

    // The blurred alpha, in the shadow's colour.
    QPainter tint(&blurred);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(blurred.rect(), m_color);
    tint.end();
    m_shadow = std::move(blurred);
}

} // namespace qm
