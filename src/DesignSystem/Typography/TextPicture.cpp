#include "DesignSystem/Typography/TextPicture.h"

#include "DesignSystem/Typography/FontCaches.h"
#include "DesignSystem/Typography/PlainLabel.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace qm {

namespace {

// How a plain label of one line measures its text (without centring, whose
// halving would round the size) and draws it.
constexpr int kMeasureFlags = Qt::AlignLeft;
constexpr int kDrawFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight;

} // namespace

QPixmap TextPicture::of(const QString &text, const QFont &font, const QColor &color, qreal devicePixelRatio)
{
    // A few pictures of a few KiB each, used on the main thread only.
    static QHash<QString, QPixmap> kept;
    const QString key = text + u'\x1f' + font.key() + u'\x1f' + color.name(QColor::HexArgb) + u'\x1f'
        + QString::number(devicePixelRatio);
    if (const auto known = kept.constFind(key); known != kept.cend())
        return *known;

    QPixmap picture;
    {
        const QSize size = QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), kMeasureFlags, text).size();
        QImage image(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(QPoint(0, 0), size), kDrawFlags, text);
        painter.end();
        picture = QPixmap::fromImage(image);
    }
    // The fallback font goes with the others; the texts drawn next find
    // theirs again.
    FontCaches::shared().release();
    kept.insert(key, picture);
    return picture;
}

QLabel *TextPicture::label(const QString &text, const QFont &font, const QColor &color)
{
    // Nothing to draw: a plain label takes the same room.
    if (text.isEmpty())
        return plainLabel(text, font, color);
    auto *label = new QLabel;
    // Its font still sets the room kept above and below, as for the text.
    styleLabel(label, font, color);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setPixmap(of(text, font, color, label->devicePixelRatioF()));
    label->setAccessibleName(text);
    return label;
}

} // namespace qm
