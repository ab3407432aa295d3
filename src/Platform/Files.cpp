#include "Platform/Files.h"

#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

QByteArray readProcessFile(const QString &path)
{
    // Process-table files are small; anything beyond this is not looked at.
    constexpr qint64 kMaximumProcessFileBytes = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaximumProcessFileBytes);
}

bool ensureFolder(const QString &path, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(path))
        return false;
    if (permissions != QFileDevice::Permissions())
        return QFile::setPermissions(path, permissions);
    return true;
}

namespace {

// The rename that put a file in place is an entry of its folder: until the
// folder itself reaches the disk, a power cut can bring the old file back.
bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // A file system that keeps no folders on a disk has nothing to sync.
    return synced == 0 || error == EINVAL || error == EROFS;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s count: a buffered one is flushed at commit(), which then
    // renames a truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (!file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit() syncs the file before it renames it.
    return file.commit() && syncFolderOf(path);
}

bool writeFileIntoRoom(const QString &room, const QString &path, const QByteArray &bytes)
{
    const QByteArray roomName = QFile::encodeName(room);
    const int fd = ::open(roomName.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= bytes.size()
        && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            written = false;
        else
            done += n;
    }
    // Cutting the file short only gives blocks back.
    written = written && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed && ::rename(roomName.constData(), QFile::encodeName(path).constData()) == 0
        && syncFolderOf(path);
}

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString describe(const struct stat &st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

// A file of ours that is private: this user's own, and nobody else's to read
// or write.
bool isPrivate(const struct stat &st)
{
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

void refuse(const QString &path, const QString &why, QStringView logTag)
{
    const QString aside = path + QStringLiteral(".refused");
    // A folder left there from an earlier refusal would stop the rename.
    if (QFileInfo(aside).isDir())
        QDir(aside).removeRecursively();
    const bool moved = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
    log(QStringLiteral("%1 Ignored %2: %3; %4")
            .arg(logTag, QFileInfo(path).fileName(), why,
                 moved ? QStringLiteral("moved aside") : QStringLiteral("could not be moved aside")));
}

// Opens the path without waiting; -1 with errno set when it cannot.
int openWithoutWaiting(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

} // namespace

std::optional<QByteArray> readStoredFile(const QString &path, qint64 maxBytes, QStringView logTag)
{
    StoredBytes stored = readStoredFileState(path, maxBytes, logTag);
    if (stored.state != StoredFile::Readable)
        return std::nullopt;
    return std::move(stored.bytes);
}

namespace {

StoredBytes readBoundedFile(const QString &path, qint64 maxBytes, QStringView logTag, bool privateOnly)
{
    const StoredBytes missing{StoredFile::Missing, {}};
    const StoredBytes refused{StoredFile::Refused, {}};
    const StoredBytes unreadable{StoredFile::Unreadable, {}};
    if (path.isEmpty())
        return missing;
    Descriptor file{openWithoutWaiting(path)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return missing;
        // A device that refuses to open, a folder without read rights:
        // still not ours to keep in the way.
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return missing;
        if (S_ISREG(st.st_mode))
            return unreadable;
        refuse(path, describe(st, maxBytes), logTag);
        return refused;
    }
    struct stat st
    {
    };
    if (::fstat(file.fd, &st) != 0)
        return unreadable;
    if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        refuse(path, describe(st, maxBytes), logTag);
        return refused;
    }
    if (privateOnly && !isPrivate(st)) {
        refuse(path, QStringLiteral("not private to this user"), logTag);
        return refused;
    }
    // The file may grow between the size check and the read: never more
    // than the limit and one byte are taken.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable;
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        refuse(path, QStringLiteral("larger than %1 bytes").arg(maxBytes), logTag);
        return refused;
    }
    bytes.truncate(got);
    bytes.squeeze();
    return StoredBytes{StoredFile::Readable, std::move(bytes)};
}

} // namespace

StoredBytes readStoredFileState(const QString &path, qint64 maxBytes, QStringView logTag)
{
    return readBoundedFile(path, maxBytes, logTag, false);
}

StoredBytes readPrivateFileState(const QString &path, qint64 maxBytes, QStringView logTag)
{
    return readBoundedFile(path, maxBytes, logTag, true);
}

std::optional<QByteArray> readPrivateFile(const QString &path, qint64 maxBytes, QStringView logTag)
{
    StoredBytes stored = readPrivateFileState(path, maxBytes, logTag);
    if (stored.state != StoredFile::Readable)
        return std::nullopt;
    return std::move(stored.bytes);
}

StoredFile checkStoredFile(const QString &path, qint64 maxBytes, QStringView logTag)
{
    struct stat st
    {
    };
    // A link is followed: a settings file kept elsewhere is the user's
    // choice, and what it leads to is what gets read.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return StoredFile::Missing;
    if (!S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        refuse(path, describe(st, maxBytes), logTag);
        return StoredFile::Refused;
    }
    return StoredFile::Readable;
}

FileLock::FileLock(const QString &lockPath, std::chrono::milliseconds patience)
{
    lock(lockPath, patience);
}

FileLock::FileLock(const QString &lockPath, Kept kept)
{
    if (kept.descriptor >= 0) {
        struct stat held = {};
        struct stat file = {};
        // The same file still (not one made anew since under its name),
        // whose lock this open file holds: locking it again is then at once.
        if (::fstat(kept.descriptor, &held) == 0 && ::stat(QFile::encodeName(lockPath).constData(), &file) == 0
            && held.st_dev == file.st_dev && held.st_ino == file.st_ino
            && ::flock(kept.descriptor, LOCK_EX | LOCK_NB) == 0) {
            m_fd = kept.descriptor;
            m_state = State::Locked;
            return;
        }
        ::close(kept.descriptor);
    }
    lock(lockPath, {});
}

void FileLock::lock(const QString &lockPath, std::chrono::milliseconds patience)
{
    constexpr auto kPause = std::chrono::milliseconds(5);
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    for (auto waited = std::chrono::milliseconds(0);;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            m_state = State::Locked;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            break;
        if (waited >= patience) {
            m_state = State::Busy;
            break;
        }
        std::this_thread::sleep_for(kPause);
        waited += kPause;
    }
    ::close(fd);
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace qm
