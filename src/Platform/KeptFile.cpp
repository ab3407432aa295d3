/*
 * Carries out KeptFile's reads, writes, removals and locks through the Files helpers, and names a
 * process's own files by its ProcessMark. A default KeptFile has an empty path, on which read,
 * write and remove return at once. sweepEnded clears what ended processes left in a folder under
 * the same prefix, mark and suffix naming.
 */
#include "Platform/KeptFile.h"

#include "Platform/ProcessMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

KeptFile::KeptFile(QString path, qint64 maxBytes, QString logTag, QFileDevice::Permissions folderPermissions,
                   Owner owner)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
    , m_logTag(std::move(logTag))
    , m_folderPermissions(folderPermissions)
    , m_owner(owner)
{
}

KeptFile KeptFile::ofThisProcess(const QString &folder, const QString &prefix, const QString &suffix, qint64 maxBytes,
                                 QString logTag, QFileDevice::Permissions folderPermissions)
{
    // The process's mark comes from ProcessMark as bytes and is taken as Latin-1.
    const QString name = prefix + QString::fromLatin1(ProcessMark::ofThisProcess()) + suffix;
    return KeptFile(QDir(folder).filePath(name), maxBytes, std::move(logTag), folderPermissions);
}

StoredBytes KeptFile::read() const
{
    if (isNull())
        return {};
    // ThisUserOnly reads through the stricter private check; Anyone needs only a regular file
    // within its bound.
    if (m_owner == Owner::ThisUserOnly)
        return readPrivateFileState(m_path, m_maxBytes, m_logTag);
    return readStoredFileState(m_path, m_maxBytes, m_logTag);
}

bool KeptFile::write(const QByteArray &bytes) const
{
    if (isNull())
        return false;
    // The folder is made with the requested permissions before the atomic write; if that fails,
    // nothing is written.
    return ensureFolder(QFileInfo(m_path).absolutePath(), m_folderPermissions) && writeFileAtomically(m_path, bytes);
}

bool KeptFile::remove() const
{
    // A null file counts as removed.
    if (isNull())
        return true;
    QFile file(m_path);
    // A failed remove still succeeds when no file is there.
    return file.remove() || !QFileInfo(m_path).exists();
}

std::unique_ptr<FileLock> KeptFile::lock(std::chrono::milliseconds patience) const
{
    // The lock file's name derives from the path, so every KeptFile on the same path uses the same
    // lock file.
    return std::make_unique<FileLock>(m_path + u".lock"_s, patience);
}

void KeptFile::sweepEnded(const QString &folder, const QString &prefix, const QString &suffix)
{
    const QDir dir(folder);
    const QString refusedTail = suffix + u".refused"_s;
    QFileInfoList refused;
    // Hidden and system entries are listed too, so they are swept like any other.
    const QFileInfoList entries = dir.entryInfoList({prefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString rest = entry.fileName().sliced(prefix.size());
        // The mark ends where the suffix begins; a mark holds no dot.
        const qsizetype markEnd = suffix.isEmpty() ? rest.indexOf(u'.') : rest.indexOf(suffix);
        const QString mark = markEnd < 0 ? rest : rest.first(markEnd);
        const QString tail = rest.sliced(mark.size());
        // A name whose mark gives process 0 carries no mark, and it stays.
        if (ProcessMark::processOf(mark.toLatin1()) == 0)
            continue;
        if (tail == refusedTail) {
            refused.append(entry);
            continue;
        }
        // The file itself, or a temporary file a write of it left.
        const bool own = tail == suffix
            || (tail.size() == suffix.size() + 7 && tail.startsWith(suffix) && tail.at(suffix.size()) == u'.');
        // Refused files were collected above whatever their process; only the file and its
        // temporaries wait for the process to end.
        if (own && !ProcessMark::isRunning(mark.toLatin1()))
            QFile::remove(entry.filePath());
    }
    // Sorted newest first, so indices from kRefusedKept on are the older files; e.g. with five
    // refused files, the two oldest are removed.
    std::sort(refused.begin(), refused.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (qsizetype i = kRefusedKept; i < refused.size(); ++i)
        QFile::remove(refused.at(i).filePath());
}

} // namespace qm
