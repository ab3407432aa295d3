#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QImage>
#include <QSize>
#include <QString>

class QIcon;

namespace qm {

// An icon read from its picture file each time it is drawn, keeping none of
// its pixels in between: for an icon that is drawn seldom but lives as long
// as the program (the application's window icon, drawn once as each window
// is made), whose pixels would otherwise stay in memory all day while the
// program waits in the tray. Drawn, it is the same as an icon made from the
// file's picture at once.
class FileIconEngine : public QIconEngine
{
public:
    // The file is read as the format given (guessing would load every image
    // format plugin); an icon of a file that is missing or is no picture of
    // that format is null.
    FileIconEngine(const QString &path, const QByteArray &format);

    // The icon of such an engine; a null icon when the file cannot be read.
    static QIcon icon(const QString &path, const QByteArray &format);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    // The file's picture, read for one drawing.
    QImage read() const;

    QString m_path;
    QByteArray m_format;
    // The picture's size, from its header.
    QSize m_size;
};

} // namespace qm
