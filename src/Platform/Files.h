#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <chrono>
#include <optional>

namespace qm {

inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates the folder (and its parents) when missing. With a permission set,
// the folder itself gets exactly those permissions, also when it existed.
bool ensureFolder(const QString &path, QFileDevice::Permissions permissions = {});

// Writes the whole file or nothing: a temporary file beside it, synced, then
// a rename, and the folder synced too, so that after a power cut the new file
// is there and not the one it replaced. Private files get 0600 before any
// byte is written. False when any step failed.
bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                         QFileDevice::Permissions permissions = kPrivateFile);

// Upper bounds for the files the program reads back from the user's own
// folders: far above what the program writes there, far below what would
// swell it.
inline constexpr qint64 kMaxSnapshotFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxUsageFileBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxTokenFileBytes = 8 * 1024;

// A file of the process table (/proc/<pid>/stat, cgroup, comm), up to 64 KiB:
// such files report no size, and none of the ones read comes near it. Empty
// when it cannot be read.
QByteArray readProcessFile(const QString &path);

// What lies at a path the program reads back.
enum class StoredFile {
    Missing,
    // A regular file within the limit.
    Readable,
    // Anything else (a FIFO, a device, a folder, a file over the limit): it
    // counts as missing and has been moved aside.
    Refused,
    // A regular file that could not be read (an input/output error, no
    // rights): what it holds is unknown, so nothing may be written over it.
    Unreadable,
};

// A file read back, and what was found at its place.
struct StoredBytes
{
    StoredFile state = StoredFile::Missing;
    // The content when the state is Readable.
    QByteArray bytes;
};

// Reads a file of ours that anyone with the user's rights could have
// replaced: opened without waiting (a FIFO would hold the open until
// someone writes to it), kept only when it is a regular file, and its size
// checked against maxBytes before a byte is read. Anything else reads as
// missing, is logged once under logTag, and is renamed to "<path>.refused"
// so the next atomic write finds the place free.
std::optional<QByteArray> readStoredFile(const QString &path, qint64 maxBytes, QStringView logTag);
// The same read, telling a missing or refused file from one that is there
// but could not be read.
StoredBytes readStoredFileState(const QString &path, qint64 maxBytes, QStringView logTag);
// The same read for a file that only this program's own private writes put
// there (written with kPrivateFile): it is also refused (moved aside) unless
// it belongs to this user and nobody else may read or write it.
std::optional<QByteArray> readPrivateFile(const QString &path, qint64 maxBytes, QStringView logTag);
// The same read, telling a missing or refused file from one that is there
// but could not be read.
StoredBytes readPrivateFileState(const QString &path, qint64 maxBytes, QStringView logTag);

// The same check without the read, for a file another reader opens next
// (the settings file, read by QSettings). A refused file is moved aside.
StoredFile checkStoredFile(const QString &path, qint64 maxBytes, QStringView logTag);

// Writes the whole file or nothing, into room taken on the disk earlier:
// `room` is a regular file at least as long as the bytes, written out in
// full when the room was taken, so its blocks are its own. The bytes go over
// its start, it is cut to their length, synced and renamed to `path`, and
// the folder synced, so that a disk filled since the room was taken cannot
// stop the write. False when any step failed (the room is then of no use).
bool writeFileIntoRoom(const QString &room, const QString &path, const QByteArray &bytes);

// An exclusive advisory lock (flock) on a lock file, held while it exists,
// for programs of the same user that rewrite one shared file. The lock file
// is opened without waiting, and the lock is tried once unless some patience
// is given: the main thread must never sit waiting on a program that holds
// it for long.
class FileLock
{
public:
    enum class State {
        Locked,
        // Another holder has it.
        Busy,
        // The lock file could not be opened or locked at all.
        Unavailable,
    };

    explicit FileLock(const QString &lockPath, std::chrono::milliseconds patience = {});
    // A lock held already through a descriptor kept open from before (across
    // a start again in place): taken over when it is this lock file's and
    // holds its lock, closed otherwise, and the file then locked anew as
    // above, without patience.
    struct Kept
    {
        int descriptor = -1;
    };
    FileLock(const QString &lockPath, Kept kept);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    State state() const { return m_state; }
    bool isLocked() const { return m_state == State::Locked; }
    // The descriptor that holds the lock; -1 unless locked.
    int descriptor() const { return m_fd; }

private:
    void lock(const QString &lockPath, std::chrono::milliseconds patience);

    int m_fd = -1;
    State m_state = State::Unavailable;
};

} // namespace qm
