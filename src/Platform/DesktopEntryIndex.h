#pragma once

#include "Platform/DesktopEntry.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace qm {

// The desktop entries of the application folders, read once and looked up by
// id, window class and program. Where two folders hold the same id, the
// earlier folder's entry wins, as the desktop's menus do.
class DesktopEntryIndex
{
public:
    // Reads the entries of these folders (and their sub-folders), earlier
    // folders first; locale chooses the names' language (POSIX form, "de_DE").
    DesktopEntryIndex(QStringList folders, const QString &locale);

    // $XDG_DATA_HOME/applications, then applications below each of
    // $XDG_DATA_DIRS, with their standard defaults.
    static QStringList standardFolders();

    const QStringList &folders() const { return m_folders; }

    // Reads the folders again.
    void reload();

    // Every entry found, one per id, in folder order and then path order;
    // deleted (Hidden) entries, entries of other types and NoDisplay ones
    // included, since each still takes the place of the same id further on.
    const QList<DesktopEntry> &entries() const { return m_entries; }

    // The application entry with this id (case ignored); null when there is
    // none or it was deleted.
    const DesktopEntry *find(const QString &id) const;
    // The first application entry whose StartupWMClass is this class (case
    // ignored).
    const DesktopEntry *findByStartupWMClass(const QString &windowClass) const;
    // The first application entry whose Exec starts this program (the last
    // path component, compared exactly).
    const DesktopEntry *findByProgram(const QString &program) const;

private:
    QStringList m_folders;
    QStringList m_localeKeys;
    QList<DesktopEntry> m_entries;
    QHash<QString, qsizetype> m_byId;
    QHash<QString, qsizetype> m_byWMClass;
    QHash<QString, qsizetype> m_byProgram;
};

} // namespace qm
