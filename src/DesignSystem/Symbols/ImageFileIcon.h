#pragma once

#include <QByteArray>
#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

namespace qm {

// An icon drawn from one image file whenever a size of it is asked for, and
// never kept decoded. The application's window icon is asked for only when a
// window is made; kept decoded, its 256-pixel picture would sit in memory all
// day for that (a quarter of a megabyte). The file is read as the format it
// is: guessing the format would load every image format plugin.
class ImageFileIcon final : public QIconEngine
{
public:
    // The icon of the image file at `path` in `format` ("png"); a null icon
    // when the file cannot be read as that format.
    static QIcon make(const QString &path, const QByteArray &format);

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    ImageFileIcon(QString path, QByteArray format, QSize size);

    QString m_path;
    QByteArray m_format;
    // The picture's own size, read from the file's header.
    QSize m_size;
};

} // namespace qm
