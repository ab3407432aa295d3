#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace qm {

inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates the folder (and its parents) when missing. With a permission set,
// the folder itself gets exactly those permissions, also when it existed.
bool ensureFolder(const QString &path, QFileDevice::Permissions permissions = {});

// Writes the whole file or nothing: a temporary file beside it, then a
// rename. Private files get 0600 before any byte is written.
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
};

// Reads a file of ours that anyone with the user's rights could have
// replaced: opened without waiting (a FIFO would hold the open until
// someone writes to it), kept only when it is a regular file, and its size
// checked against maxBytes before a byte is read. Anything else reads as
// missing, is logged once under logTag, and is renamed to "<path>.refused"
// so the next atomic write finds the place free.
std::optional<QByteArray> readStoredFile(const QString &path, qint64 maxBytes, QStringView logTag);

// The same check without the read, for a file another reader opens next
// (the settings file, read by QSettings). A refused file is moved aside.
StoredFile checkStoredFile(const QString &path, qint64 maxBytes, QStringView logTag);

} // namespace qm
