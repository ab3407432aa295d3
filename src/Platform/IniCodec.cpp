/*
 * Converts a QVariantMap to and from INI text in memory, following QSettings' key escaping, value
 * escaping and @-typed forms. encode groups keys by their first "/" into [General] and named
 * sections. It writes each key through appendEscapedKey and each value through appendValue, which
 * builds text with valueText and escapes it with appendEscapedText. decode splits the bytes into
 * logical lines and tracks the current section. It hands each key to unescapeKey and each value to
 * parseValue, which resolves escapes, splits lists on unquoted commas and maps @ forms back
 * through typedValue.
 */
#include "Platform/IniCodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes char32_t so that a UTF-16 code unit can be tested without narrowing; any value above 'f'
// is never a digit.
bool isHexDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Returns -1 for a byte that is not hex; callers test for v >= 0 before using the value.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes the low `digits` nibbles, most significant first; e.g. 0xE9 with 2 digits gives "E9", and
// 0x263A with 4 gives "263A".
void appendUpperHex(QByteArray &out, uint value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += "0123456789ABCDEF"[(value >> shift) & 0xF];
}

// --- writing -----------------------------------------------------------------

// Letters, digits, "_", "-" and "." stand as they are; "/" becomes "\";
// anything else is %XX (up to U+00FF) or %UXXXX.
void appendEscapedKey(QStringView key, QByteArray &out)
{
    // Works on UTF-16 code units, so a character beyond the BMP becomes two %U escapes, one per
    // surrogate, which unescapeKey rebuilds unit by unit.
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        // A backslash stands for "/" here because encode has already used the first "/" to choose
        // the section; e.g. key "a/b/c" is written as b\c under [a].
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                   || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            appendUpperHex(out, c, 2);
        } else {
            out += "%U";
            appendUpperHex(out, c, 4);
        }
    }
}

// A value as the text that stands for it before escaping.
QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return u"@Invalid()"_s;
    case QMetaType::QByteArray:
        // Each byte becomes one Latin-1 character, so the escaper can write the bytes back one for
        // one.
        return u"@ByteArray("_s + QString::fromLatin1(value.toByteArray()) + u')';
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: {
        // Numbers and booleans take QVariant's text conversion and so read back as text, e.g. true
        // as "true" and 1.5 as "1.5".
        QString text = value.toString();
        // Text that holds a NUL is wrapped as @String(...), which typedValue unwraps to the inner
        // text.
        if (text.contains(QChar::Null))
            return u"@String("_s + text + u')';
        // A leading "@" marks the typed forms; text that starts with one is
        // told apart by a second.
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        // e.g. QRect(1, 2, 30, 40) becomes @Rect(1 2 30 40), which typedValue splits on spaces
        // back into four ints.
        return u"@Rect(%1 %2 %3 %4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return u"@Size(%1 %2)"_s.arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return u"@Point(%1 %2)"_s.arg(p.x()).arg(p.y());
    }
    default: {
        // QDateTime is streamed with data stream version 5.6 and tagged @DateTime; every other
        // type falling here uses version 4.0 under @Variant. typedValue reads each tag with the
        // same version.
        const bool dateTime = value.typeId() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        // Binary bytes go through Latin-1, one character per byte, so the escaper turns NULs into
        // \0 and high bytes into \xHH.
        return (dateTime ? u"@DateTime("_s : u"@Variant("_s) + QString::fromLatin1(bytes) + u')';
    }
    }
}

// Text with the INI escapes, in double quotes when it holds a separator or
// begins or ends with a space. Text is UTF-8; the byte forms keep to ASCII
// and write every other byte as \xHH.
void appendEscapedText(const QString &text, QByteArray &out)
{
    // In the byte forms, every character from 0x7F up is written as one \xHH escape per byte
    // rather than as UTF-8.
    const bool byteForm
        = text.startsWith("@ByteArray("_L1) || text.startsWith("@Variant("_L1) || text.startsWith("@DateTime("_L1);
    // Remembered so that the quotes enclose only this value's text, even when earlier list items
    // are already in `out`.
    const qsizetype start = out.size();
    bool quote = false;
    // After \0 or \xHH a hex digit would be read as part of the escape.
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A separator anywhere quotes the whole value; unquoted, ';' would end it on reading and
        // ',' would split it.
        if (c == u';' || c == u',' || c == u'=')
            quote = true;
        // e.g. a NUL followed by "1" gives \0\x31 rather than \01, which the reader would take as
        // one octal escape. The flag stays set, so a run of hex digits is escaped throughout.
        if (escapeHexDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            // Control characters always go out as \xHH, and in byte forms DEL and above do too, in
            // the lowercase hex QByteArray::number gives; e.g. 0x1B becomes \x1b.
            if (c <= 0x1F || (c >= 0x7F && byteForm)) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                escapeHexDigit = true;
            } else if (c < 0x80) {
                out += char(c);
            } else if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += QStringView(text).sliced(i, 2).toUtf8();
                ++i;
            } else {
                out += QStringView(text).sliced(i, 1).toUtf8();
            }
        }
    }
    // Leading or trailing spaces force quotes because the reader drops unquoted blanks at both
    // ends. The test looks at the escaped output, so an empty value is not quoted unless it holds
    // a separator.
    if (quote || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(const QVariant &value, QByteArray &out)
{
    // A QVariantList of exactly one item is not a list here, since one item has no comma to mark
    // it; valueText then streams it whole as @Variant(...).
    const bool list = value.typeId() == QMetaType::QStringList
        || (value.typeId() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        appendEscapedText(valueText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    // An empty list reads back as no value, which gives an empty list again.
    if (items.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Items are joined by ", "; the reader skips the blanks after each comma.
        if (i > 0)
            out += ", ";
        appendEscapedText(valueText(items.at(i)), out);
    }
}

// --- reading -----------------------------------------------------------------

QString unescapeKey(QByteArrayView key)
{
    QString result;
    QByteArray run;
    // Plain bytes collect in run and are decoded as UTF-8 only at an escape or at the end, so a
    // multi-byte character stays whole.
    const auto flush = [&] {
        result += QString::fromUtf8(run);
        run.clear();
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\\') {
            flush();
            result += u'/';
            continue;
        }
        if (c == '%') {
            // e.g. %U263A gives U+263A. All four hex digits are needed; otherwise the "%" is kept
            // as a literal byte.
            if (i + 5 < key.size() && key[i + 1] == 'U') {
                int code = 0;
                bool ok = true;
                for (int k = 2; k <= 5; ++k) {
                    const int v = hexValue(key[i + k]);
                    ok = ok && v >= 0;
                    // code may go wrong once a digit fails, but it is used only when ok holds.
                    code = code * 16 + v;
                }
                if (ok) {
                    flush();
                    result += QChar(char16_t(code));
                    i += 5;
                    continue;
                }
            } else if (i + 2 < key.size() && hexValue(key[i + 1]) >= 0 && hexValue(key[i + 2]) >= 0) {
                flush();
                result += QChar(char16_t(hexValue(key[i + 1]) * 16 + hexValue(key[i + 2])));
                i += 2;
                continue;
            }
        }
        run += c;
    }
    flush();
    return result;
}

QVariant typedValue(const QString &text)
{
    // Only a leading "@" can mark a typed form; any other text comes back as it is.
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        // inner is the text between the prefix and the closing parenthesis; e.g. inner(6) on
        // "@Rect(1 2 3 4)" gives "1 2 3 4".
        const auto inner
            = [&text](qsizetype prefix) { return QStringView(text).sliced(prefix, text.size() - prefix - 1); };
        if (text.startsWith("@ByteArray("_L1))
            return inner(11).toLatin1();
        if (text.startsWith("@String("_L1))
            return inner(8).toString();
        const bool dateTime = text.startsWith("@DateTime("_L1);
        if (dateTime || text.startsWith("@Variant("_L1)) {
            const QByteArray bytes = inner(dateTime ? 10 : 9).toLatin1();
            // Read with the same stream version that valueText wrote it with.
            QDataStream stream(bytes);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        // Yields nothing unless there are exactly `count` space-separated integers. A form such as
        // "@Size(1)" then falls through and comes back as the text itself.
        const auto numbers = [&inner](qsizetype prefix, qsizetype count) -> std::optional<QList<int>> {
            const QList<QStringView> parts = inner(prefix).split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != count)
                return std::nullopt;
            QList<int> result;
            for (const QStringView part : parts) {
                bool ok = false;
                result.append(part.toInt(&ok));
                if (!ok)
                    return std::nullopt;
            }
            return result;
        };
        if (text.startsWith("@Rect("_L1)) {
            if (const auto n = numbers(6, 4))
                return QRect(n->at(0), n->at(1), n->at(2), n->at(3));
        } else if (text.startsWith("@Size("_L1)) {
            if (const auto n = numbers(6, 2))
                return QSize(n->at(0), n->at(1));
        } else if (text.startsWith("@Point("_L1)) {
            if (const auto n = numbers(7, 2))
                return QPoint(n->at(0), n->at(1));
        } else if (text == "@Invalid()"_L1) {
            return QVariant();
        }
    }
    // A doubled "@" is the escape valueText adds to text that starts with "@"; one is dropped,
    // e.g. "@@x" gives "@x".
    if (text.startsWith("@@"_L1))
        return text.sliced(1);
    // An unknown @ form without doubling stays as text.
    return text;
}

// The text after "=": escapes resolved, quotes removed, a ";" outside
// quotes ending it, and commas outside quotes making it a list.
QVariant parseValue(QByteArrayView raw)
{
    QStringList items;
    QString current;
    // The length of `current` without the white space that ends it unquoted.
    qsizetype kept = 0;
    // Bytes from 0x80 up gather here and are decoded as UTF-8 together at the next boundary.
    QByteArray run;
    bool quoted = false;
    bool list = false;
    // A flushed run counts as kept content, so non-ASCII text is never trimmed as trailing white
    // space.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        current += QString::fromUtf8(run);
        run.clear();
        kept = current.size();
    };
    const auto skipBlanks = [&raw](qsizetype i) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
        return i;
    };
    // Leading blanks after "=" are skipped here; trailing ones are cut through kept.
    for (qsizetype i = skipBlanks(0); i < raw.size(); ++i) {
        const char c = raw[i];
        // Quotes toggle and are not copied. Quoted pieces join with their neighbours, e.g. "a"b"c"
        // gives abc.
        if (c == '"') {
            flush();
            quoted = !quoted;
            continue;
        }
        // Escaped characters always count as kept, so an escaped trailing space survives the trim.
        if (c == '\\' && i + 1 < raw.size()) {
            flush();
            const char e = raw[++i];
            switch (e) {
            case 'a':
                current += u'\a';
                break;
            case 'b':
                current += u'\b';
                break;
            case 'f':
                current += u'\f';
                break;
            case 'n':
                current += u'\n';
                break;
            case 'r':
                current += u'\r';
                break;
            case 't':
                current += u'\t';
                break;
            case 'v':
                current += u'\v';
                break;
            case '\r':
            case '\n':
                // A line carried on to the next.
                if (e == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                    ++i;
                continue;
            // Takes every following hex digit and keeps the low 16 bits; e.g. \x41 gives "A", and
            // \x1F600 keeps only F600.
            case 'x': {
                uint code = 0;
                while (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0)
                    code = (code * 16 + uint(hexValue(raw[++i]))) & 0xFFFF;
                current += QChar(char16_t(code));
                break;
            }
            default:
                // Takes up to three octal digits; e.g. \101 gives "A" and \0 gives NUL.
                if (e >= '0' && e <= '7') {
                    uint code = uint(e - '0');
                    for (int digits = 1; digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7';
                         ++digits)
                        code = code * 8 + uint(raw[++i] - '0');
                    current += QChar(char16_t(code));
                } else {
                    current += QLatin1Char(e);
                }
            }
            kept = current.size();
            continue;
        }
        // An unquoted ";" begins a comment and ends the value.
        if (!quoted && c == ';')
            break;
        // e.g. the raw text " a , b " gives the items "a" and "b": kept cuts the blank before the
        // comma, and skipBlanks the one after it.
        if (!quoted && c == ',') {
            flush();
            current.truncate(kept);
            items.append(current);
            current.clear();
            kept = 0;
            list = true;
            i = skipBlanks(i + 1) - 1;
            continue;
        }
        // Bytes from 0x80 up are parts of UTF-8 sequences and wait in run for decoding.
        if (static_cast<unsigned char>(c) >= 0x80) {
            run += c;
            continue;
        }
        flush();
        current += QLatin1Char(c);
        // Unquoted blanks are provisional and count only if more content follows them.
        if (quoted || (c != ' ' && c != '\t'))
            kept = current.size();
    }
    flush();
    current.truncate(kept);
    // Without an unquoted comma the value is a single item and may be a typed form.
    if (!list)
        return typedValue(current);
    items.append(current);
    // Only text, unless an item has a typed form.
    const bool typed = std::any_of(items.cbegin(), items.cend(), [](const QString &item) {
        return item.startsWith(u'@') && !item.startsWith("@@"_L1);
    });
    // If any item is typed, every item goes through typedValue into a QVariantList; otherwise the
    // result is a QStringList with each "@@" undoubled.
    if (typed) {
        QVariantList values;
        for (const QString &item : std::as_const(items))
            values.append(typedValue(item));
        return values;
    }
    for (QString &item : items) {
        if (item.startsWith("@@"_L1))
            item.remove(0, 1);
    }
    return items;
}

} // namespace

QByteArray IniCodec::encode(const QVariantMap &values)
{
    QByteArray general;
    // A QMap, so the named sections come out sorted by name after [General].
    QMap<QString, QByteArray> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &key = it.key();
        const qsizetype slash = key.indexOf(u'/');
        // The text before the first "/" chooses the section, and the rest is the key written
        // inside it.
        QByteArray &block = slash < 0 ? general : sections[key.left(slash)];
        appendEscapedKey(slash < 0 ? QStringView(key) : QStringView(key).sliced(slash + 1), block);
        block += '=';
        appendValue(it.value(), block);
        block += '\n';
    }
    QByteArray text;
    // [General] is written only when some key has no "/", and it always comes first.
    if (!general.isEmpty())
        text += "[General]\n" + general;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!text.isEmpty())
            text += '\n';
        text += '[';
        // A group of that name is told apart from the keys outside groups.
        if (it.key().compare("General"_L1, Qt::CaseInsensitive) == 0)
            text += '%';
        appendEscapedKey(it.key(), text);
        text += "]\n";
        text += it.value();
    }
    return text;
}

QVariantMap IniCodec::decode(const QByteArray &bytes)
{
    QVariantMap values;
    QByteArrayView text(bytes);
    // A UTF-8 byte order mark at the start is skipped.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QString section;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // One line; a backslash before the line break carries it on.
        qsizetype end = pos;
        // A backslash skips the byte after it, counting CR LF as one break. An escaped line break
        // so stays inside the logical line, and parseValue joins it.
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
            if (text[end] == '\\' && end + 1 < text.size())
                end += (text[end + 1] == '\r' && end + 2 < text.size() && text[end + 2] == '\n') ? 3 : 2;
            else
                ++end;
        }
        end = std::min(end, text.size());
        const QByteArrayView line = text.sliced(pos, end - pos).trimmed();
        // Skips one break byte; with CR LF, the LF then forms an empty line that the next check
        // passes over.
        pos = end + 1;
        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                continue;
            const QByteArrayView name = line.sliced(1, close - 1).trimmed();
            // [General] returns to keys without a section, and [%General] is the escaped group of
            // that name that encode writes.
            if (QLatin1StringView(name).compare("General"_L1, Qt::CaseInsensitive) == 0)
                section.clear();
            else if (QLatin1StringView(name).compare("%General"_L1, Qt::CaseInsensitive) == 0)
                section = u"General"_s;
            else
                section = unescapeKey(name);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line with no "=", or one that starts with "=", has no key and is passed over.
        if (equals <= 0)
            continue;
        const QString key = unescapeKey(line.first(equals).trimmed());
        if (key.isEmpty())
            continue;
        // A repeated key keeps the last value, since QVariantMap::insert replaces.
        values.insert(section.isEmpty() ? key : section + u'/' + key, parseValue(line.sliced(equals + 1)));
    }
    return values;
}

} // namespace qm
