#pragma once

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QString>

class QWidget;

namespace qm {

// The small capitals of section headings: 11-unit medium text, 0.8 units of
// letter spacing, shown in upper case, muted.
class QMLabelStyle
{
public:
    static QFont font();
    static QColor color();
    // The text as it is shown: upper case by the rules of the language it is
    // in ("site" is "SİTE" in Turkish), which a font's capitalisation cannot
    // know.
    static QString text(const QString &text, const QLocale &locale = QLocale());
    // Gives widget (a label, or any widget holding text) the font and colour;
    // the widget shows its text through text().
    static void apply(QWidget *widget);
};

} // namespace qm
