#include "Hosts/HostsFileEditor.h"

#include "Hosts/HostsSection.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qm {

namespace {

using Outcome = HostsFileEditor::Outcome;

// The new file: `edit.text` followed by `tail`. Written in two pieces, so a
// large section is never copied into one buffer with the rest of the file.
struct NewContent
{
    HostsSection::Edit edit;
    QByteArrayView tail;

    qsizetype size() const { return edit.text.size() + tail.size(); }
    bool equals(QByteArrayView bytes) const
    {
        return bytes.size() == size() && bytes.startsWith(edit.text) && bytes.endsWith(tail);
    }
};
using Change = std::function<NewContent(QByteArrayView)>;

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

QString systemError(const QString &what, int error = errno)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

bool writeAll(int fd, QByteArrayView bytes, off_t offset)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
        offset += written;
    }
    return true;
}

bool writeContent(int fd, const NewContent &content)
{
    return writeAll(fd, content.edit.text, 0) && writeAll(fd, content.tail, off_t(content.edit.text.size()));
}

// Reads straight into the buffer, sized for what fstat said; a file that grew
// meanwhile is read on, up to the limit.
bool readAll(int fd, QByteArray &out, qsizetype expected, qsizetype limit)
{
    qsizetype size = 0;
    out.resize(std::clamp<qsizetype>(expected, 4096, limit + 1));
    for (;;) {
        if (size == out.size()) {
            if (size > limit) {
                errno = EFBIG;
                return false;
            }
            out.resize(std::min(size * 2, limit + 1));
        }
        const ssize_t got = ::read(fd, out.data() + size, size_t(out.size() - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        size += got;
    }
    if (size > limit) {
        errno = EFBIG;
        return false;
    }
    out.truncate(size);
    return true;
}

// SELinux gives /etc/hosts a type of its own; a new file in /etc would get
// the folder's. Where there is a label, the replacement keeps it.
void copySecurityLabel(int from, int to)
{
    char label[1024];
    const ssize_t size = ::fgetxattr(from, "security.selinux", label, sizeof label);
    if (size > 0)
        (void)::fsetxattr(to, "security.selinux", label, size_t(size), 0);
}

enum class Replace { Done, Failed, NotPossible };

// Temporary file beside the target, same owner, mode and label, flushed, then
// renamed over it. NotPossible when the folder or the rename is refused in a
// way that an in-place rewrite may still get around.
Replace replaceByRename(const QByteArray &file, int sourceFd, const struct stat &original, const NewContent &content,
                        QString &error)
{
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : file.left(slash));
    const QByteArray base = file.mid(slash + 1);
    QByteArray temporary = folder + (folder.endsWith('/') ? "" : "/") + '.' + base + ".quillmoor-XXXXXX";

    UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        if (errno == EROFS || errno == EACCES || errno == EPERM)
            return Replace::NotPossible;
        error = systemError(QStringLiteral("cannot create a temporary file"));
        return Replace::Failed;
    }
    const auto fail = [&](const QString &what) {
        error = systemError(what);
        out.reset();
        ::unlink(temporary.constData());
        return Replace::Failed;
    };

    struct stat created{};
    if (::fstat(out.get(), &created) != 0)
        return fail(QStringLiteral("cannot inspect the temporary file"));
    // Owner first: a change of owner may clear mode bits.
    if ((created.st_uid != original.st_uid || created.st_gid != original.st_gid)
        && ::fchown(out.get(), original.st_uid, original.st_gid) != 0)
        return fail(QStringLiteral("cannot give the temporary file the owner of the hosts file"));
    if (::fchmod(out.get(), original.st_mode & 07777) != 0)
        return fail(QStringLiteral("cannot give the temporary file the mode of the hosts file"));
    if (sourceFd >= 0)
        copySecurityLabel(sourceFd, out.get());
    if (!writeContent(out.get(), content))
        return fail(QStringLiteral("cannot write the temporary file"));
    if (::fsync(out.get()) != 0)
        return fail(QStringLiteral("cannot flush the temporary file"));
    if (::close(out.release()) != 0) {
        error = systemError(QStringLiteral("cannot close the temporary file"));
        ::unlink(temporary.constData());
        return Replace::Failed;
    }
    if (::rename(temporary.constData(), file.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        // A bind-mounted file cannot be replaced, only rewritten.
        if (renameError == EBUSY || renameError == EXDEV)
            return Replace::NotPossible;
        error = systemError(QStringLiteral("cannot replace the hosts file"), renameError);
        return Replace::Failed;
    }
    // The rename itself lasts once the folder is on disk too.
    UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
    return Replace::Done;
}

bool rewriteInPlace(const QByteArray &file, const NewContent &content, QString &error)
{
    UniqueFd out(::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (out.get() < 0) {
        error = systemError(QStringLiteral("cannot open the hosts file for writing"));
        return false;
    }
    // Longer first, then cut: the file never ends before the new bytes do.
    if (!writeContent(out.get(), content) || ::ftruncate(out.get(), off_t(content.size())) != 0
        || ::fsync(out.get()) != 0) {
        error = systemError(QStringLiteral("cannot rewrite the hosts file"));
        return false;
    }
    if (::close(out.release()) != 0) {
        error = systemError(QStringLiteral("cannot close the hosts file"));
        return false;
    }
    return true;
}

void takeEdit(Outcome &outcome, const HostsSection::Edit &edit)
{
    outcome.sectionsRemoved = edit.sectionsRemoved;
    outcome.loneMarkerLines = edit.loneMarkerLines;
}

Outcome createFile(const QByteArray &file, const Change &change)
{
    Outcome outcome;
    const NewContent content = change({});
    takeEdit(outcome, content.edit);
    struct stat fresh{};
    fresh.st_mode = S_IFREG | 0644;
    fresh.st_uid = ::geteuid();
    fresh.st_gid = ::getegid();
    if (replaceByRename(file, -1, fresh, content, outcome.error) != Replace::Done) {
        if (outcome.error.isEmpty())
            outcome.error = systemError(QStringLiteral("cannot create the hosts file"));
        return outcome;
    }
    outcome.ok = true;
    outcome.changed = true;
    return outcome;
}

Outcome edit(const QString &path, const Change &change, bool createIfMissing)
{
    const QByteArray file = QFile::encodeName(path);
    Outcome outcome;
    UniqueFd in;
    struct stat original{};
    // Two editors must not both read the old file and each write their own
    // version of it. The lock is taken on the file; when it was replaced while
    // we waited, the lock is on the old one and the new one is opened again.
    for (int attempt = 0;; ++attempt) {
        in.reset(::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (in.get() < 0) {
            if (errno != ENOENT) {
                outcome.error = systemError(QStringLiteral("cannot open the hosts file"));
                return outcome;
            }
            if (createIfMissing)
                return createFile(file, change);
            outcome.ok = true;
            return outcome;
        }
        int locked;
        do {
            locked = ::flock(in.get(), LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            outcome.error = systemError(QStringLiteral("cannot lock the hosts file"));
            return outcome;
        }
        struct stat current{};
        if (::fstat(in.get(), &original) != 0) {
            outcome.error = systemError(QStringLiteral("cannot inspect the hosts file"));
            return outcome;
        }
        if (::stat(file.constData(), &current) == 0 && current.st_dev == original.st_dev
            && current.st_ino == original.st_ino)
            break;
        if (attempt == 8) {
            outcome.error = QStringLiteral("the hosts file keeps being replaced");
            return outcome;
        }
    }
    if (!S_ISREG(original.st_mode)) {
        outcome.error = QStringLiteral("the hosts file is not a regular file");
        return outcome;
    }

    QByteArray before;
    if (!readAll(in.get(), before, qsizetype(std::min<off_t>(original.st_size, HostsSection::kMaxHostsFileBytes)),
                 HostsSection::kMaxHostsFileBytes)) {
        outcome.error = systemError(QStringLiteral("cannot read the hosts file"));
        return outcome;
    }
    const NewContent content = change(before);
    takeEdit(outcome, content.edit);
    if (content.equals(before)) {
        outcome.ok = true;
        return outcome;
    }

    // A symbolic link stays a link: the file it points to is rewritten.
    struct stat link{};
    const bool isLink = ::lstat(file.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    if (!isLink) {
        switch (replaceByRename(file, in.get(), original, content, outcome.error)) {
        case Replace::Done:
            outcome.ok = true;
            outcome.changed = true;
            return outcome;
        case Replace::Failed:
            return outcome;
        case Replace::NotPossible:
            break;
        }
    }
    outcome.inPlace = true;
    if (rewriteInPlace(file, content, outcome.error)) {
        outcome.ok = true;
        outcome.changed = true;
    }
    return outcome;
}

} // namespace

HostsFileEditor::Outcome HostsFileEditor::apply(const QString &path, QByteArrayView section)
{
    return edit(
        path, [section](QByteArrayView text) { return NewContent{HostsSection::textBeforeSection(text), section}; },
        true);
}

HostsFileEditor::Outcome HostsFileEditor::remove(const QString &path)
{
    return edit(
        path, [](QByteArrayView text) { return NewContent{HostsSection::removeSections(text), {}}; }, false);
}

} // namespace qm
