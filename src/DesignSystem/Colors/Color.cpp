/*
 * Turns hexadecimal text into a QColor and serves the theme's named colours by reference. hex
 * trims the text, reads its leading hex digits and picks the byte layout from the trimmed length
 * in characters. Each named accessor builds its colour on its first call, either through hex or as
 * white at a given alpha, and keeps it in a function-local static. withOpacity scales the alpha of
 * any colour, named or not.
 */
#include "DesignSystem/Colors/Color.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace qm {

namespace {

// Gives 0 to 15 for an ASCII hex digit in either case, and -1 for anything else, including
// non-ASCII digits; -1 is what ends the reading in leadingHex.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads a hexadecimal number from the start of text, with an optional 0x
// prefix, up to the first character that is not a digit; 0 when none.
quint64 leadingHex(const QString &text)
{
    qsizetype i = 0;
    // The 0x prefix is skipped only when a hex digit follows it, so "0x" and "0xg" read as the
    // digit 0 and then stop at the x, giving 0.
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')) && hexDigit(text.at(2)) >= 0)
        i = 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            break;
        // One more shift would push bits off the top, so the reading stops here: seventeen F
        // digits give all ones rather than a wrapped value.
        if (value > (~quint64(0) >> 4))
            return ~quint64(0); // saturates like a scanner that overflows
        value = (value << 4) | quint64(d);
    }
    return value;
}

// Characters as a reader counts them (a letter with its accents is one).
qsizetype characterCount(const QString &text)
{
    // An empty string has no boundary after the start, so its count is 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString trimmedToAlphanumerics(QStringView text)
{
    // Code points rather than UTF-16 units, so a letter outside the basic plane is tested once and
    // not as two surrogate halves.
    const QList<uint> codes = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codes.size();
    // Any Unicode letter or number stops the trim, not only hex digits: "#818CF8;" trims to
    // "818CF8", but "818CF8 px" keeps all nine characters and falls to black.
    while (begin < end && !QChar::isLetterOrNumber(char32_t(codes.at(begin))))
        ++begin;
    while (end > begin && !QChar::isLetterOrNumber(char32_t(codes.at(end - 1))))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData() + begin), end - begin);
}

} // namespace

QColor Color::hex(QStringView text)
{
    const QString trimmed = trimmedToAlphanumerics(text);
    const quint64 value = leadingHex(trimmed);
    int a = 255, r = 0, g = 0, b = 0;
    // The length counts every trimmed character while the value stops at the first non-digit:
    // "12345G" has six characters and the value 0x12345, giving r 0x01, g 0x23 and b 0x45.
    switch (characterCount(trimmed)) {
    case 8:
        a = int((value >> 24) & 0xFF);
        r = int((value >> 16) & 0xFF);
        g = int((value >> 8) & 0xFF);
        b = int(value & 0xFF);
        break;
    case 6:
        r = int((value >> 16) & 0xFF);
        g = int((value >> 8) & 0xFF);
        b = int(value & 0xFF);
        break;
    // Every other length, empty included, keeps the opaque black that the variables were
    // initialised with.
    default:
        break;
    }
    return QColor(r, g, b, a);
}

QColor Color::withOpacity(const QColor &color, qreal opacity)
{
    QColor c = color;
    // The existing alpha is multiplied rather than replaced: alpha 128 at opacity 0.5 becomes
    // about 64.
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

// Each named colour is built once, at its first use.
#define QM_HEX_COLOR(name, text)                                                                                       \
    const QColor &Color::name()                                                                                        \
    {                                                                                                                  \
        static const QColor color = hex(u"" text);                                                                     \
        return color;                                                                                                  \
    }
// The opacity is the alpha as a fraction from 0 to 1.
#define QM_WHITE_COLOR(name, opacity)                                                                                  \
    const QColor &Color::name()                                                                                        \
    {                                                                                                                  \
        static const QColor color = QColor::fromRgbF(1, 1, 1, opacity);                                                \
        return color;                                                                                                  \
    }

// Names with the same text still get separate statics, so each reference stays tied to its own
// name.
QM_HEX_COLOR(qmBgPrimary, "09090B")
QM_HEX_COLOR(qmBgSecondary, "18181B")
QM_HEX_COLOR(qmBgElevated, "27272A")
QM_HEX_COLOR(qmTextPrimary, "FAFAFA")
QM_HEX_COLOR(qmTextSecondary, "A1A1AA")
QM_HEX_COLOR(qmTextMuted, "52525B")
QM_HEX_COLOR(qmAccent, "818CF8")
QM_HEX_COLOR(qmSuccess, "34D399")
QM_HEX_COLOR(qmDanger, "F87171")
QM_HEX_COLOR(qmWarning, "FBBF24")
QM_HEX_COLOR(qmBorder, "27272A")
QM_HEX_COLOR(qmAurora1, "818CF8")
QM_HEX_COLOR(qmAurora2, "C084FC")
QM_HEX_COLOR(qmAurora3, "22D3EE")
QM_HEX_COLOR(qmStreakFire, "F59E0B")
QM_WHITE_COLOR(qmGlass, 0.06f)
QM_WHITE_COLOR(qmGlassBorder, 0.08f)
QM_WHITE_COLOR(qmGlassHeavy, 0.12f)
QM_HEX_COLOR(qmGradientStart, "818CF8")
QM_HEX_COLOR(qmGradientEnd, "6366F1")
QM_HEX_COLOR(qmGambling, "F87171")
QM_HEX_COLOR(qmSocialMedia, "818CF8")
QM_HEX_COLOR(qmAdult, "FB923C")
QM_HEX_COLOR(qmGaming, "34D399")
QM_HEX_COLOR(qmNews, "FBBF24")
QM_HEX_COLOR(qmStreaming, "F472B6")
QM_HEX_COLOR(qmShopping, "A78BFA")

#undef QM_HEX_COLOR
#undef QM_WHITE_COLOR

} // namespace qm
