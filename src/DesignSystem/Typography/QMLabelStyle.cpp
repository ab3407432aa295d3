/*
 * Supplies the style for section headings: the system font at 11 units, medium weight, with 0.8
 * units of letter spacing. The text is upper-cased by the locale's rules, and the colour is muted.
 * apply() puts that font and colour on any widget.
 */
#include "DesignSystem/Typography/QMLabelStyle.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/AccentRoom.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace qm {

QFont QMLabelStyle::font()
{
    QFont f = SystemFont::font(11, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

QString QMLabelStyle::text(const QString &text, const QLocale &locale)
{
    return locale.toUpper(text);
}

QColor QMLabelStyle::color()
{
    return Color::qmTextMuted();
}

void QMLabelStyle::apply(QWidget *widget)
{
    widget->setFont(font());
    // The dots of a capital İ stand above the font's ascent.
    if (auto *label = qobject_cast<QLabel *>(widget))
        keepAccentRoom(label);
    QPalette p = widget->palette();
    // All three roles, so that labels, editable text and buttons alike show the muted colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, color());
    widget->setPalette(p);
}

} // namespace qm
