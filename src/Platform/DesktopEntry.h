#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// One desktop entry (a ".desktop" file) read as data. Entries come from
// whatever packages and users put into the application folders, so they are
// only parsed: nothing in them is ever run, and Exec is looked at only to
// learn which program an entry starts.
struct DesktopEntry
{
    // The desktop-entry id: the path below the application folder with "/"
    // turned into "-", without ".desktop", lower-cased ("org.mozilla.firefox").
    QString id;
    // Where it was read from.
    QString path;

    QString type;
    // Name in the best matching language of the locale given to parse().
    QString name;
    QString icon;
    QString exec;
    QString startupWMClass;
    bool noDisplay = false;
    // The entry has been deleted (by the user, usually): as if it were absent.
    bool hidden = false;

    bool isApplication() const { return type == QLatin1String("Application"); }

    // The last path component of the program Exec starts ("firefox" for
    // "env MOZ_X=1 /usr/lib/firefox/firefox %u"); empty when Exec is empty or
    // malformed.
    QString program() const;

    // The icon named by Icon: an absolute path as it stands, otherwise looked
    // up in the icon theme. A null icon when the entry names none or the name
    // is not found.
    QIcon loadIcon() const { return iconNamed(icon); }
    // The icon an Icon value names, found as loadIcon() finds it.
    static QIcon iconNamed(const QString &icon);

    // Parses the text of one entry. Nothing when it is not a desktop entry at
    // all: not UTF-8, no "[Desktop Entry]" group, lines that are neither
    // groups, keys nor comments, or no Type or Name. localeKeys come from
    // localeKeys(), most specific first.
    static std::optional<DesktopEntry> parse(const QByteArray &content, const QString &id,
                                             const QStringList &localeKeys);
    // Reads and parses the file; nothing when it cannot be read, is larger
    // than any real entry, or does not parse.
    static std::optional<DesktopEntry> load(const QString &path, const QString &id, const QStringList &localeKeys);

    // The id of the entry at this path below an application folder
    // ("kde4/konsole.desktop" → "kde4-konsole").
    static QString idForRelativePath(const QString &relativePath);

    // The keys under which a localised value is looked for, most specific
    // first: "sr_YU.UTF-8@Latn" gives "sr_YU@Latn", "sr_YU", "sr@Latn", "sr".
    static QStringList localeKeys(const QString &posixLocale);
    // The locale that chooses messages for this process (LC_ALL, LC_MESSAGES,
    // LANG, the first that is set).
    static QString messagesLocale();

    // Splits an Exec value into its arguments by the desktop-entry quoting
    // rules, dropping field codes (%f, %U, ...). Nothing when it is malformed
    // (an unterminated quote).
    static std::optional<QStringList> splitExec(const QString &exec);
};

} // namespace qm
