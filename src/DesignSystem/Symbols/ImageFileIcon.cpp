/*
 * Implements a QIconEngine over one image file. make() reads only the header, for the size. Each
 * pixmap() call decodes the file again at the size actualSize() allows, and paint() requests
 * device pixels through pixmap() and centres the result in the rect.
 */
#include "DesignSystem/Symbols/ImageFileIcon.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace qm {

ImageFileIcon::ImageFileIcon(QString path, QByteArray format, QSize size)
    : m_path(std::move(path))
    , m_format(std::move(format))
    , m_size(size)
{
}

QIcon ImageFileIcon::make(const QString &path, const QByteArray &format)
{
    if (!QFileInfo::exists(path))
        return {};
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    // The icon is null when the file is missing, when it cannot be read as the given format, or
    // when it reports an invalid or empty size.
    if (!size.isValid() || size.isEmpty())
        return {};
    return QIcon(new ImageFileIcon(path, format, size));
}

QSize ImageFileIcon::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    // Never larger than the picture, as Qt's own icons.
    if (size.width() >= m_size.width() && size.height() >= m_size.height())
        return m_size;
    // Smaller requests keep the aspect ratio: a 256 by 256 picture asked for at 48 by 32 gives 32
    // by 32.
    return m_size.scaled(size, Qt::KeepAspectRatio);
}

QPixmap ImageFileIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const QSize wanted = actualSize(size, mode, state);
    if (wanted.isEmpty())
        return {};
    QImageReader reader(m_path, m_format);
    reader.setAutoDetectImageFormat(false);
    // The reader scales while decoding, so the full-size picture need not be decoded first.
    if (wanted != m_size)
        reader.setScaledSize(wanted);
    return QPixmap::fromImage(reader.read());
}

void ImageFileIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // The request is made in device pixels. A 16 by 16 rect at ratio 2 asks for 32 by 32; the
    // ratio set on the pixmap then draws it at 16 logical pixels, centred in rect.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    const QSize shown = picture.size() / ratio;
    const QRect target(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2,
                       shown.width(), shown.height());
    painter->drawPixmap(target, picture);
}

QList<QSize> ImageFileIcon::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_size};
}

QIconEngine *ImageFileIcon::clone() const
{
    return new ImageFileIcon(m_path, m_format, m_size);
}

QString ImageFileIcon::key() const
{
    return QStringLiteral("ImageFileIcon");
}

bool ImageFileIcon::isNull()
{
    return false;
}

} // namespace qm
