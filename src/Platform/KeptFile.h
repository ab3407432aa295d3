#pragma once

#include "Platform/Files.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <chrono>
#include <memory>

namespace qm {

// A file of the program's own that outlives a run: the quick block kept for
// a start again in place, the settings still waiting for their file's lock,
// the tamper reports waiting for the backend. Every such file is
//  - private: 0600, written into a folder that is made private (0700) when
//    the file's owner asks for it;
//  - written whole or not at all (writeFileAtomically: synced, renamed,
//    the folder synced);
//  - read back bounded and without waiting, and only as a regular file
//    (for a process's own file: of this user's, that nobody else may read
//    or write); anything else is moved aside (readStoredFileState,
//    readPrivateFileState);
//  - locked through a lock file beside it where programs share it;
//  - when it is a process's own, named by the process's mark
//    ("<prefix><mark><suffix>", see ProcessMark) and swept once that
//    process has ended, with what its writes left behind.
class KeptFile
{
public:
    // Files set aside as refused that are kept for a look, newest first;
    // older ones go when the folder is swept.
    static constexpr int kRefusedKept = 3;

    // What a file read back must be besides a regular file within its
    // bound: also private to this user (what only this program's private
    // writes put there), or not.
    enum class Owner { ThisUserOnly, Anyone };

    // No file: nothing is read, written or locked.
    KeptFile() = default;
    // `maxBytes`: the most it may hold when read back; `logTag` heads the
    // log lines of a refusal; `folderPermissions`: what its folder gets when
    // written to (none: as it comes).
    KeptFile(QString path, qint64 maxBytes, QString logTag, QFileDevice::Permissions folderPermissions = kPrivateFolder,
             Owner owner = Owner::ThisUserOnly);
    // This process's own file in `folder`: "<prefix><mark><suffix>".
    static KeptFile ofThisProcess(const QString &folder, const QString &prefix, const QString &suffix, qint64 maxBytes,
                                  QString logTag, QFileDevice::Permissions folderPermissions = kPrivateFolder);

    bool isNull() const { return m_path.isEmpty(); }
    const QString &path() const { return m_path; }

    // What is there: Unreadable when a file is there that could not be read
    // (never to be written over).
    StoredBytes read() const;
    bool write(const QByteArray &bytes) const;
    // True when no file is left there.
    bool remove() const;
    // An exclusive lock on "<path>.lock" (see FileLock): waited for
    // `patience` at most.
    std::unique_ptr<FileLock> lock(std::chrono::milliseconds patience) const;

    // Sweeps `folder` of what processes that have ended left of their own
    // files "<prefix><mark><suffix>": the files, the temporary files of
    // writes that never ended ("<...><suffix>.XXXXXX"), and all but the
    // newest kRefusedKept of those set aside as refused. Another running
    // process's files, and names that carry no mark, stay.
    static void sweepEnded(const QString &folder, const QString &prefix, const QString &suffix);

private:
    QString m_path;
    qint64 m_maxBytes = 0;
    QString m_logTag;
    QFileDevice::Permissions m_folderPermissions;
    Owner m_owner = Owner::ThisUserOnly;
};

} // namespace qm
