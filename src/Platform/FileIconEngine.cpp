#include "Platform/FileIconEngine.h"

#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace qm {

FileIconEngine::FileIconEngine(const QString &path, const QByteArray &format)
    : m_path(path)
    , m_format(format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    if (reader.canRead())
        m_size = reader.size();
}

QIcon FileIconEngine::icon(const QString &path, const QByteArray &format)
{
    auto *engine = new FileIconEngine(path, format);
    if (engine->isNull()) {
        delete engine;
        return QIcon();
    }
    return QIcon(engine);
}

QImage FileIconEngine::read() const
{
    QImageReader reader(m_path, m_format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void FileIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap drawn = pixmap(rect.size(), mode, state);
    const QSize size = drawn.size();
    painter->drawPixmap(QRect(rect.center() - QPoint(size.width() / 2, size.height() / 2), size), drawn);
}

QPixmap FileIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const QImage picture = read();
    if (picture.isNull())
        return QPixmap();
    // The other looks as Qt makes them from the picture; they are seldom
    // asked for (never for a window's icon).
    if (mode != QIcon::Normal)
        return QIcon(QPixmap::fromImage(picture)).pixmap(size, mode, state);
    // Fitted as an icon of the picture fits it, without the copy Qt would
    // keep in its pixmap cache.
    const QSize actual = actualSize(size, mode, state);
    if (picture.size() == actual)
        return QPixmap::fromImage(picture);
    return QPixmap::fromImage(picture.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QSize FileIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    QSize actual = m_size;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> FileIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    // As an icon of one picture answers: the picture's size, for the
    // normal, unchecked look it was given for.
    if (isNull() || mode != QIcon::Normal || state != QIcon::Off)
        return {};
    return {m_size};
}

QIconEngine *FileIconEngine::clone() const
{
    return new FileIconEngine(*this);
}

QString FileIconEngine::key() const
{
    return QStringLiteral("qm-file");
}

bool FileIconEngine::isNull()
{
    return !m_size.isValid() || m_size.isEmpty();
}

} // namespace qm
