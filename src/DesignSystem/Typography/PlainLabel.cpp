/*
 * Builds labels that never read their text as markup. styleLabel sets the font, the WindowText
 * colour and an optional object name, and keeps accent room. plainLabel makes a plain-text QLabel
 * and styles it, and wrappedPlainLabel adds alignment and wrapping to it.
 */
#include "DesignSystem/Typography/PlainLabel.h"

#include "DesignSystem/Typography/AccentRoom.h"

#include <QLabel>
#include <QPalette>

namespace qm {

void styleLabel(QLabel *label, const QFont &font, const QColor &color, const char *objectName)
{
    label->setFont(font);
    // Called after setFont, so that the room first measured is for this font.
    keepAccentRoom(label);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    if (objectName)
        label->setObjectName(QLatin1String(objectName));
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, const char *objectName)
{
    auto *label = new QLabel;
    // Plain text, so a name like "<b>x</b>" shows its tags.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    styleLabel(label, font, color, objectName);
    return label;
}

QLabel *wrappedPlainLabel(const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                          const char *objectName)
{
    QLabel *label = plainLabel(text, font, color, objectName);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

} // namespace qm
