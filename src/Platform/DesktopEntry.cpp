/*
 * Reads desktop-entry files as data. load() caps the file size and passes its bytes to parse().
 * parse() requires strict UTF-8, keeps the first value of each key in the first "[Desktop Entry]"
 * group, and picks localised values using the keys that localeKeys() builds, most specific first.
 * String values lose their escapes through unescapeValue(), while Exec stays raw until splitExec()
 * applies its own quoting and drops field codes. program() reads that split to name the program an
 * entry starts.
 */
#include "Platform/DesktopEntry.h"

#include "Platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace qm {

namespace {
using namespace Qt::StringLiterals;

// No real entry comes near this; a larger file is not read at all.
constexpr qint64 kMaximumEntrySize = 1024 * 1024;

// The escapes of a string value: \s, \n, \t, \r and \\. Any other backslash
// stays as it is, for the Exec quoting rules to see.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is copied as it stands.
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        // "\$" stays "\$", so that splitExec() can still apply its quoting rule to it.
        default:
            out += c;
            out += next;
            break;
        }
        // Both the backslash and the escaped character have been consumed.
        ++i;
    }
    return out;
}

// A key is ASCII letters, digits and '-', optionally followed by a non-empty bracketed locale:
// "Name[de]" passes, while "Name[]", "Name[de" and "[de]" fail.
bool isValidKey(QStringView key)
{
    const qsizetype bracket = key.indexOf(u'[');
    const QStringView base = bracket < 0 ? key : key.left(bracket);
    if (base.isEmpty())
        return false;
    for (const QChar c : base) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            return false;
    }
    if (bracket >= 0)
        return key.endsWith(u']') && key.size() > bracket + 2;
    return true;
}

bool boolValue(const QString &value)
{
    // Any other spelling, such as "True" or "yes", reads as false, and so does a missing key,
    // which arrives as an empty string.
    return value == "true"_L1 || value == "1"_L1;
}
} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &content, const QString &id,
                                                const QStringList &localeKeys)
{
    const std::optional<QString> text = decodeUtf8Strict(content);
    if (!text)
        return std::nullopt;

    QHash<QString, QString> values;
    bool seenAnyGroup = false;
    bool inMainGroup = false;
    bool seenMainGroup = false;
    const QStringList lines = text->split(u'\n');
    for (QString line : lines) {
        // Each line loses a trailing carriage return, so CRLF files parse like LF files.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and comments are skipped even before the first group header.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                return std::nullopt;
            const QString group = trimmed.mid(1, trimmed.size() - 2);
            // The main group counts once; a second one (a broken merge) is
            // not allowed to override what the first said.
            inMainGroup = group == "Desktop Entry"_L1 && !seenMainGroup;
            seenMainGroup = seenMainGroup || inMainGroup;
            seenAnyGroup = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A key line before any group header, or a line with no '=', means the text is not an
        // entry at all.
        if (!seenAnyGroup || equals < 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        // Invalid keys reject the whole text even inside other groups, because this check comes
        // before the group test.
        if (!isValidKey(key))
            return std::nullopt;
        // The first occurrence of a key wins, and keys from other groups are checked but not kept.
        if (!inMainGroup || values.contains(key))
            continue;
        QString value = line.mid(equals + 1);
        qsizetype start = 0;
        // Only spaces and tabs right after '=' are dropped; trailing whitespace stays in the
        // value.
        while (start < value.size() && (value.at(start) == u' ' || value.at(start) == u'\t'))
            ++start;
        values.insert(key, value.mid(start));
    }
    if (!seenMainGroup)
        return std::nullopt;

    // Tries "Name[sr_YU@Latn]", then "Name[sr_YU]" and so on in localeKeys order, and falls back
    // to the plain key.
    auto localised = [&](const QString &key) -> std::optional<QString> {
        for (const QString &locale : localeKeys) {
            auto it = values.constFind(key + u'[' + locale + u']');
            if (it != values.constEnd())
                return unescapeValue(*it);
        }
        auto it = values.constFind(key);
        if (it == values.constEnd())
            return std::nullopt;
        return unescapeValue(*it);
    };

    DesktopEntry entry;
    entry.id = id.toLower();
    entry.hidden = boolValue(values.value(u"Hidden"_s));
    entry.noDisplay = boolValue(values.value(u"NoDisplay"_s));
    const std::optional<QString> type = localised(u"Type"_s);
    const std::optional<QString> name = localised(u"Name"_s);
    // A deleted entry is often a stub holding nothing but Hidden=true; it
    // still has to take the place of the entry it deletes.
    if (!entry.hidden && (!type || !name))
        return std::nullopt;
    entry.type = type.value_or(QString());
    entry.name = name.value_or(QString());
    entry.icon = localised(u"Icon"_s).value_or(QString());
    // Exec is not a localestring; its own quoting is undone by splitExec().
    entry.exec = values.value(u"Exec"_s);
    entry.startupWMClass = unescapeValue(values.value(u"StartupWMClass"_s));
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString &path, const QString &id, const QStringList &localeKeys)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > kMaximumEntrySize)
        return std::nullopt;
    // Reads at most one byte past the limit, so a file that grew after the size check is still
    // refused.
    const QByteArray content = file.read(kMaximumEntrySize + 1);
    if (content.size() > kMaximumEntrySize)
        return std::nullopt;
    std::optional<DesktopEntry> entry = parse(content, id, localeKeys);
    if (entry)
        entry->path = path;
    return entry;
}

QString DesktopEntry::idForRelativePath(const QString &relativePath)
{
    QString id = relativePath;
    // chop(8) removes exactly the eight characters of ".desktop".
    if (id.endsWith(".desktop"_L1))
        id.chop(8);
    id.replace(u'/', u'-');
    return id.toLower();
}

QStringList DesktopEntry::localeKeys(const QString &posixLocale)
{
    // lang_COUNTRY.ENCODING@MODIFIER; the encoding plays no part in matching.
    QString rest = posixLocale;
    QString modifier;
    // For "sr_YU.UTF-8@Latn", the modifier is "Latn" and rest becomes "sr_YU.UTF-8", then "sr_YU"
    // once the encoding is cut.
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    if (const qsizetype underscore = rest.indexOf(u'_'); underscore >= 0) {
        lang = rest.left(underscore);
        country = rest.mid(underscore + 1);
    }
    // The C and POSIX locales give no keys, so only unlocalised values are found.
    if (lang.isEmpty() || lang == "C"_L1 || lang == "POSIX"_L1)
        return {};

    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        keys << lang + u'_' + country;
    if (!modifier.isEmpty())
        keys << lang + u'@' + modifier;
    keys << lang;
    return keys;
}

QString DesktopEntry::messagesLocale()
{
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; a variable set to empty counts as unset.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

std::optional<QStringList> DesktopEntry::splitExec(const QString &exec)
{
    // String escapes are undone before the Exec quoting, so a doubled backslash in the file
    // reaches the quote rules as a single one.
    const QString text = unescapeValue(exec);
    QStringList args;
    QString current;
    // An argument that consisted only of field codes is dropped; an empty
    // quoted argument ("") is kept.
    bool hasArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < text.size() && QStringView(u"\"`$\\").contains(text.at(i + 1))) {
                current += text.at(++i);
            } else if (c == u'%' && i + 1 < text.size()) {
                if (text.at(++i) == u'%')
                    current += u'%';
            } else {
                current += c;
            }
            continue;
        }
        // For "app %U", the field code leaves current empty and hasArgument false, so only "app"
        // is added.
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (hasArgument || !current.isEmpty())
                args << current;
            current.clear();
            hasArgument = false;
        } else if (c == u'"') {
            inQuotes = true;
            hasArgument = true;
        } else if (c == u'%' && i + 1 < text.size()) {
            if (text.at(++i) == u'%')
                current += u'%';
        } else {
            current += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (hasArgument || !current.isEmpty())
        args << current;
    return args;
}

QString DesktopEntry::program() const
{
    const std::optional<QStringList> args = splitExec(exec);
    if (!args)
        return {};
    qsizetype index = 0;
    // "env NAME=value ... program": the program is what env starts.
    if (index < args->size() && QFileInfo(args->at(index)).fileName() == "env"_L1) {
        ++index;
        while (index < args->size() && (args->at(index).contains(u'=') || args->at(index).startsWith(u'-')))
            ++index;
    }
    if (index >= args->size())
        return {};
    return QFileInfo(args->at(index)).fileName();
}

QIcon DesktopEntry::iconNamed(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    // An absolute path that does not exist gives a null icon without any theme lookup.
    if (QDir::isAbsolutePath(icon))
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace qm
