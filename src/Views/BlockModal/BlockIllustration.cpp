#include "Views/BlockModal/BlockIllustration.h"

#include "Platform/ResourceBundle.h"
#include "ViewModels/BlockModal/BlockScreenContent.h"

#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace qm {

namespace {

// The size that covers target with the proportions of source, centred on it.
QRectF coverRect(const QSizeF &source, const QSize &target)
{
    if (source.isEmpty())
        return QRectF(QPointF(0, 0), QSizeF(target));
    const QSizeF scaled = source.scaled(QSizeF(target), Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2), scaled);
}

QImage blank(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

std::optional<QString> BlockIllustration::file(const QString &name)
{
    return file(ResourceBundle::module(), name);
}

std::optional<QString> BlockIllustration::file(const ResourceBundle &bundle, const QString &name)
{
    if (!BlockScreenContent::isIllustrationName(name))
        return std::nullopt;
    // Our own artwork is SVG; raster pictures of the same name are read too.
    for (const char *extension : {".svg", ".webp", ".png"}) {
        const QString path = bundle.resourcePath(QStringLiteral("illustrations/") + name + QLatin1String(extension));
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

QImage BlockIllustration::load(const QString &name, const QSize &pixels)
{
    return load(ResourceBundle::module(), name, pixels);
}

QImage BlockIllustration::load(const ResourceBundle &bundle, const QString &name, const QSize &pixels)
{
    const std::optional<QString> path = file(bundle, name);
    if (!path || pixels.isEmpty())
        return {};

    if (path->endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(*path);
        if (!renderer.isValid())
            return {};
        QImage image = blank(pixels);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The artwork may spill past its own frame; only the frame is shown.
        p.setClipRect(QRect(QPoint(0, 0), pixels));
        renderer.render(&p, coverRect(renderer.viewBoxF().size(), pixels));
        return image;
    }

    // Read as the format its name says: a reader left to guess loads every
    // image format plugin there is, and keeps them loaded.
    QImageReader reader(*path, QFileInfo(*path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage source = reader.read();
    if (source.isNull())
        return {};
    QImage image = blank(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(coverRect(QSizeF(source.size()), pixels), source);
    return image;
}

namespace {

// A few pictures at the sizes of the screens on this desktop; costs in KiB,
// at most 16 MiB.
QCache<QString, QImage> &drawnPictures()
{
    static QCache<QString, QImage> drawn(16 * 1024);
    return drawn;
}

} // namespace

void BlockIllustration::forgetCached()
{
    drawnPictures().clear();
}

QImage BlockIllustration::cached(const QString &name, const QSize &pixels, qreal devicePixelRatio)
{
    QCache<QString, QImage> &drawn = drawnPictures();
    const QString key
        = QStringLiteral("%1|%2x%3|%4").arg(name).arg(pixels.width()).arg(pixels.height()).arg(devicePixelRatio);
    if (const QImage *image = drawn.object(key))
        return *image;
    QImage image = load(name, pixels);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(devicePixelRatio);
    drawn.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    return image;
}

} // namespace qm
