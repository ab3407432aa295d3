#include "DesignSystem/Typography/NaturalWidthLabel.h"

#include "DesignSystem/Typography/PlainLabel.h"

#include <QFontMetricsF>

#include <cmath>

namespace qm {

NaturalWidthLabel::NaturalWidthLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize NaturalWidthLabel::sizeHint() const
{
    // Measured as the label lays its text out, fractions of a pixel rounded
    // up: a width rounded down would break the last word onto a line of its
    // own.
    const QRectF lines = QFontMetricsF(font()).boundingRect(QRectF(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                            Qt::TextWordWrap | Qt::TextExpandTabs, text());
    const int widest = int(std::ceil(lines.width()));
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
