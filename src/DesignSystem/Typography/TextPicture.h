#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;

namespace qm {

// A short line of text drawn once into a picture, for a text that only a
// fallback font draws: the popover's logo, a feather that only the colour
// emoji font has. Laid out or drawn as text, it would keep that font loaded
// in the GUI thread for the rest of the day (its file and tables, several
// hundred KiB, for one glyph), in a program that mostly waits in the tray.
// The picture is drawn as a label of that text draws it, the fonts it took
// are let go of at once (see FontCaches), and it is kept for the next label
// of the same text, font, colour and pixel ratio.
class TextPicture
{
public:
    static QPixmap of(const QString &text, const QFont &font, const QColor &color, qreal devicePixelRatio);

    // A label showing that picture where a plain label of the text (see
    // plainLabel) shows its text, at the same size; screen readers read
    // the text.
    static QLabel *label(const QString &text, const QFont &font, const QColor &color);
};

} // namespace qm
