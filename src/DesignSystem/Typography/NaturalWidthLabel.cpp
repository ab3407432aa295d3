#include "DesignSystem/Typography/NaturalWidthLabel.h"

#include "DesignSystem/Typography/PlainLabel.h"

#include <QFontMetrics>

namespace qm {

NaturalWidthLabel::NaturalWidthLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize NaturalWidthLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &line : text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins frame = contentsMargins();
    // Never narrower than the label can be made: its longest word.
    const int width = std::max(minimumSizeHint().width(),
                               widest + frame.left() + frame.right() + 2 * margin() + std::max(indent(), 0));
    return QSize(width, heightForWidth(width));
}

NaturalWidthLabel *naturalWidthLabel(const QString &text, const QFont &font, const QColor &color,
                                     Qt::Alignment alignment, const char *objectName)
{
    auto *label = new NaturalWidthLabel;
    label->setText(text);
    label->setAlignment(alignment);
    styleLabel(label, font, color, objectName);
    return label;
}

} // namespace qm
