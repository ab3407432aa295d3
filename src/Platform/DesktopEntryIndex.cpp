/*
 * Reads desktop entries from a list of application folders into one list, plus three hashes that
 * map a key to a position in that list. The constructor fills them through reload(), which clears
 * and rebuilds all four together, so any pointer a lookup returned dangles after the next reload.
 * Lookups by id, window class or program return only non-hidden application entries.
 */
#include "Platform/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <algorithm>

namespace qm {

using namespace Qt::StringLiterals;

DesktopEntryIndex::DesktopEntryIndex(QStringList folders, const QString &locale)
    : m_folders(std::move(folders))
    , m_localeKeys(DesktopEntry::localeKeys(locale))
{
    reload();
}

QStringList DesktopEntryIndex::standardFolders()
{
    QStringList dataDirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are invalid by the base-directory rules and ignored.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + "/.local/share"_L1;
    dataDirs << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = u"/usr/local/share:/usr/share"_s;
    // Empty and relative parts of the colon list are dropped, so ":/usr/share:share" yields only
    // /usr/share.
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dataDirs << dir;
    }

    QStringList folders;
    for (const QString &dir : dataDirs) {
        // cleanPath makes "/usr/share/" and "/usr/share" give the same folder, so the duplicate is
        // dropped and the earlier position kept.
        const QString folder = QDir::cleanPath(dir + "/applications"_L1);
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

void DesktopEntryIndex::reload()
{
    m_entries.clear();
    m_byId.clear();
    m_byWMClass.clear();
    m_byProgram.clear();

    // Ids taken by an earlier folder or an earlier path, so the first readable entry of each id
    // wins.
    QSet<QString> seen;
    for (const QString &folder : std::as_const(m_folders)) {
        const QDir root(folder);
        QStringList relativePaths;
        // Symbolic links to folders are not followed: a link back up the tree
        // would never end.
        QDirIterator it(folder, {u"*.desktop"_s}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext())
            relativePaths << root.relativeFilePath(it.next());
        // Sorting fixes which of two same-id files in one folder wins, whatever order the iterator
        // yields.
        std::sort(relativePaths.begin(), relativePaths.end());

        for (const QString &relative : std::as_const(relativePaths)) {
            // The pattern above ignores case; the suffix does not.
            if (!relative.endsWith(".desktop"_L1))
                continue;
            const QString id = DesktopEntry::idForRelativePath(relative);
            if (seen.contains(id))
                continue;
            std::optional<DesktopEntry> entry = DesktopEntry::load(root.filePath(relative), id, m_localeKeys);
            // A broken file hides nothing: a later folder's entry of the same
            // id still counts.
            if (!entry)
                continue;
            seen.insert(id);
            m_entries << std::move(*entry);
        }
    }

    // The hashes are built only once every entry is in m_entries, so the stored positions stay
    // valid. m_byId covers every entry, hidden ones included, while the other two skip hidden and
    // non-application entries.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const DesktopEntry &entry = m_entries.at(i);
        m_byId.insert(entry.id, i);
        if (entry.hidden || !entry.isApplication())
            continue;
        // The first entry of a class or a program wins.
        const QString windowClass = entry.startupWMClass.toLower();
        if (!windowClass.isEmpty() && !m_byWMClass.contains(windowClass))
            m_byWMClass.insert(windowClass, i);
        const QString program = entry.program();
        if (!program.isEmpty() && !m_byProgram.contains(program))
            m_byProgram.insert(program, i);
    }
}

const DesktopEntry *DesktopEntryIndex::find(const QString &id) const
{
    // Only the query is lowercased, so it matches only ids stored in lower case.
    auto it = m_byId.constFind(id.toLower());
    if (it == m_byId.constEnd())
        return nullptr;
    const DesktopEntry &entry = m_entries.at(*it);
    // A hidden entry keeps its slot in m_byId, so it is filtered out here and reads as absent.
    if (entry.hidden || !entry.isApplication())
        return nullptr;
    return &entry;
}

const DesktopEntry *DesktopEntryIndex::findByStartupWMClass(const QString &windowClass) const
{
    if (windowClass.isEmpty())
        return nullptr;
    // Keys were stored lowercased, so "Firefox" and "firefox" find the same entry.
    auto it = m_byWMClass.constFind(windowClass.toLower());
    return it == m_byWMClass.constEnd() ? nullptr : &m_entries.at(*it);
}

const DesktopEntry *DesktopEntryIndex::findByProgram(const QString &program) const
{
    if (program.isEmpty())
        return nullptr;
    // Program names are compared exactly, with no case folding.
    auto it = m_byProgram.constFind(program);
    return it == m_byProgram.constEnd() ? nullptr : &m_entries.at(*it);
}

} // namespace qm
