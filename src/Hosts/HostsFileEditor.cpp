#include "Hosts/HostsFileEditor.h"

#include "Hosts/HostsSection.h"
#include "Hosts/ReadBuffer.h"
#include "Hosts/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qm {

namespace {

using Outcome = HostsFileEditor::Outcome;

// The new file as the pieces it is made of: what is kept of the old file (views
// into it) and the section. Written piece by piece, so nothing is copied into
// one buffer with the rest of the file.
struct NewContent
{
    std::vector<QByteArrayView> pieces;
    HostsSection::Cut cut; // what the change found, for the outcome

    qsizetype size() const
    {
        qsizetype total = 0;
        for (const QByteArrayView piece : pieces)
            total += piece.size();
        return total;
    }
    bool equals(QByteArrayView bytes) const
    {
        if (bytes.size() != size())
            return false;
        for (const QByteArrayView piece : pieces) {
            if (!bytes.startsWith(piece))
                return false;
            bytes = bytes.sliced(piece.size());
        }
        return true;
    }
};
using Change = std::function<NewContent(QByteArrayView)>;

QString systemError(const QString &what, int error = errno)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

// A hosts file (or the copy of one) read whole into `into`, sized from what
// fstat said, up to the limit.
bool readWhole(int fd, const struct stat &st, ReadBuffer &into)
{
    return into.readAll(fd, qsizetype(std::min<off_t>(st.st_size, HostsSection::kMaxHostsFileBytes)),
                        HostsSection::kMaxHostsFileBytes);
}

// The file without the owner's sections (and those of its gone profiles),
// and what was found on the way.
NewContent keptOf(QByteArrayView text, const HostsFileEditor::Target &target)
{
    const HostsSection::Owner &owner = target.owner;
    if (target.goneProfiles.isEmpty()) {
        NewContent content{{}, HostsSection::cutSections(text, owner)};
        content.pieces = content.cut.kept;
        return content;
    }
    // What the owner takes (as cutSections() picks it), and the sections of
    // the same user's gone profiles, lone markers included.
    const auto picked = [&owner, &gone = target.goneProfiles](const HostsSection::OwnedSection &section) {
        if (!section.tagged)
            return section.lone || owner.takesUntagged || !owner.isTagged();
        return section.uid == owner.uid
            && ((owner.isTagged() && section.profile == owner.profile) || gone.contains(section.profile));
    };
    NewContent content{{}, HostsSection::cutPicked(text, picked)};
    content.pieces = content.cut.kept;
    return content;
}

// Writes the pieces one after the other from the file's start, as many as
// one call takes at a time, on after a short write.
bool writeContent(int fd, const NewContent &content)
{
    std::vector<iovec> vectors;
    vectors.reserve(content.pieces.size());
    for (const QByteArrayView piece : content.pieces) {
        if (!piece.isEmpty())
            vectors.push_back({const_cast<char *>(piece.data()), size_t(piece.size())});
    }
    off_t offset = 0;
    size_t next = 0;
    while (next < vectors.size()) {
        const int count = int(std::min<size_t>(vectors.size() - next, IOV_MAX));
        const ssize_t written = ::pwritev(fd, vectors.data() + next, count, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        offset += written;
        for (size_t left = size_t(written); left > 0;) {
            iovec &vector = vectors[next];
            const size_t taken = std::min(left, vector.iov_len);
            vector.iov_base = static_cast<char *>(vector.iov_base) + taken;
            vector.iov_len -= taken;
            left -= taken;
            if (vector.iov_len == 0)
                ++next;
        }
    }
    return true;
}

// Opens without waiting: a FIFO would block an open for reading until someone
// writes, and a read of a device may never end. Only a regular file is kept;
// anything else is refused with `what` in the error. errno tells why it
// failed (EINVAL for a file of another kind).
int openRegular(const QByteArray &file, int flags, struct stat &st, QString &error, const QString &what)
{
    const auto fail = [&error](const QString &message) {
        const int saved = errno;
        error = systemError(message, saved);
        errno = saved;
        return -1;
    };
    UniqueFd fd(::open(file.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return fail(QStringLiteral("cannot open %1").arg(what));
    if (::fstat(fd.get(), &st) != 0)
        return fail(QStringLiteral("cannot inspect %1").arg(what));
    if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("%1 is not a regular file").arg(what);
        errno = EINVAL;
        return -1;
    }
    // Reads and writes of a regular file do not block anyway; clear the flag
    // so that nothing below has to think about it.
    const int fileFlags = ::fcntl(fd.get(), F_GETFL);
    if (fileFlags >= 0)
        (void)::fcntl(fd.get(), F_SETFL, fileFlags & ~O_NONBLOCK);
    return fd.release();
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

void syncFolder(const QByteArray &folder)
{
    UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
}

// Where each file of an edit lives, all derived from the target.
struct Paths
{
    QByteArray file;
    QByteArray folder;
    QByteArray base;
    QByteArray lock;
    QByteArray lockFolder;

    explicit Paths(const HostsFileEditor::Target &target)
        : file(QFile::encodeName(target.hosts))
        , lock(QFile::encodeName(target.lock))
    {
        std::tie(folder, base) = split(file);
        lockFolder = split(lock).first;
    }

    static std::pair<QByteArray, QByteArray> split(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return {slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : path.left(slash)), path.mid(slash + 1)};
    }

    static QByteArray join(const QByteArray &folder, const QByteArray &name)
    {
        return folder + (folder.endsWith('/') ? "" : "/") + name;
    }

    // Temporary files: ".hosts.quillmoor-" and six characters of mkostemp().
    QByteArray temporaryPrefix() const { return '.' + base + ".quillmoor-"; }
    QByteArray temporaryTemplate(const QByteArray &in) const { return join(in, temporaryPrefix() + "XXXXXX"); }

    // The journal beside the file; where that folder refuses new files, the
    // one beside the lock.
    QByteArray journalIn(const QByteArray &in) const { return join(in, temporaryPrefix() + "journal"); }
    std::array<QByteArray, 2> journalFolders() const { return {folder, lockFolder}; }
};

bool isOurTemporaryName(QByteArrayView name, QByteArrayView prefix)
{
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    const QByteArrayView suffix = name.sliced(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Temporary files of ours that a run cut short left behind: regular files
// of our owner under our own names. Runs under the lock, so no other edit is
// writing one.
int removeStaleTemporaries(const Paths &paths)
{
    int removed = 0;
    std::array<QByteArray, 2> folders = paths.journalFolders();
    const bool sameFolder = folders[0] == folders[1];
    for (const QByteArray &folder : folders) {
        if (&folder != &folders[0] && sameFolder)
            break;
        UniqueFd dirFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dirFd.get() < 0)
            continue;
        DIR *dir = ::fdopendir(::dup(dirFd.get()));
        if (!dir)
            continue;
        const QByteArray prefix = paths.temporaryPrefix();
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArrayView name(entry->d_name);
            if (!isOurTemporaryName(name, prefix))
                continue;
            struct stat st
            {
            };
            if (::fstatat(dirFd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
                || st.st_uid != ::geteuid())
                continue;
            if (::unlinkat(dirFd.get(), entry->d_name, 0) == 0)
                ++removed;
        }
        ::closedir(dir);
    }
    return removed;
}

// A file of our own in `folder`, created by mkostemp: its path in `temporary`.
// False with errno set when the folder refuses it.
int createTemporary(const Paths &paths, const QByteArray &folder, QByteArray &temporary)
{
    temporary = paths.temporaryTemplate(folder);
    return ::mkostemp(temporary.data(), O_CLOEXEC);
}

bool isRefusedFolder(int error)
{
    return error == EROFS || error == EACCES || error == EPERM;
}

enum class Replace { Done, Failed, NotPossible };

// Temporary file beside the target, same owner, mode and label, flushed, then
// renamed over it. NotPossible when the folder or the rename is refused in a
// way that an in-place rewrite may still get around.
Replace replaceByRename(const Paths &paths, int sourceFd, const struct stat &original, const NewContent &content,
                        QString &error)
{
    QByteArray temporary;
    UniqueFd out(createTemporary(paths, paths.folder, temporary));
    if (out.get() < 0) {
        if (isRefusedFolder(errno))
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

    struct stat created
    {
    };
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
    if (::rename(temporary.constData(), paths.file.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.constData());
        // A bind-mounted file cannot be replaced, only rewritten.
        if (renameError == EBUSY || renameError == EXDEV)
            return Replace::NotPossible;
        error = systemError(QStringLiteral("cannot replace the hosts file"), renameError);
        return Replace::Failed;
    }
    // The rename itself lasts once the folder is on disk too.
    syncFolder(paths.folder);
    return Replace::Done;
}

// Writes `content` over the file `fd` from its start, then cuts it to size:
// longer first, so the file never ends before the new bytes do.
bool overwrite(int fd, const NewContent &content)
{
    return writeContent(fd, content) && ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0;
}

// The journal of a rewrite in place: one header line with the sizes, the
// complete new file, then the old one. With both, the next run can tell a
// file the rewrite left half done (the new bytes over the start of the old)
// from one somebody changed since, which it must not overwrite.
constexpr QByteArrayView kJournalMagic = "quillmoor-hosts-journal 2 ";

QByteArray journalHeader(qsizetype newSize, qsizetype oldSize)
{
    return kJournalMagic.toByteArray() + QByteArray::number(newSize) + ' ' + QByteArray::number(oldSize) + '\n';
}

// A journal's new and old file; none when it is not one written here.
std::optional<std::pair<QByteArrayView, QByteArrayView>> parseJournal(QByteArrayView journal)
{
    if (!journal.startsWith(kJournalMagic))
        return std::nullopt;
    const qsizetype end = journal.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArrayView sizes = journal.sliced(kJournalMagic.size(), end - kJournalMagic.size());
    const qsizetype space = sizes.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    bool newOk = false;
    bool oldOk = false;
    const qlonglong newSize = sizes.first(space).toLongLong(&newOk);
    const qlonglong oldSize = sizes.sliced(space + 1).toLongLong(&oldOk);
    const QByteArrayView rest = journal.sliced(end + 1);
    if (!newOk || !oldOk || newSize < 0 || oldSize < 0 || newSize + oldSize != rest.size())
        return std::nullopt;
    return std::pair{rest.first(qsizetype(newSize)), rest.sliced(qsizetype(newSize))};
}

// Whether `now` is what writing `fresh` over `old` from the start can have
// left when cut short: the first k bytes of the new file, then what lies
// beyond them of the old (nothing once k passes its end), for some k.
bool isInterruptedRewrite(QByteArrayView now, QByteArrayView fresh, QByteArrayView old)
{
    if (now.size() > old.size())
        return now.size() <= fresh.size() && fresh.startsWith(now);
    if (now.size() < old.size())
        return false;
    // The same size as the old file: the new bytes reach some k, the old
    // bytes from k on are still there.
    qsizetype prefix = 0;
    const qsizetype prefixLimit = std::min(now.size(), fresh.size());
    while (prefix < prefixLimit && now[prefix] == fresh[prefix])
        ++prefix;
    qsizetype oldFrom = now.size();
    while (oldFrom > 0 && now[oldFrom - 1] == old[oldFrom - 1])
        --oldFrom;
    return oldFrom <= prefix;
}

// Written under a temporary name and renamed once whole and flushed.
bool writeJournal(const Paths &paths, QByteArrayView before, const NewContent &content, QByteArray &journal,
                  QString &error)
{
    const QByteArray header = journalHeader(content.size(), before.size());
    NewContent whole;
    whole.pieces.reserve(content.pieces.size() + 2);
    whole.pieces.push_back(header);
    whole.pieces.insert(whole.pieces.end(), content.pieces.begin(), content.pieces.end());
    whole.pieces.push_back(before);
    for (const QByteArray &folder : paths.journalFolders()) {
        QByteArray temporary;
        UniqueFd out(createTemporary(paths, folder, temporary));
        if (out.get() < 0) {
            if (isRefusedFolder(errno))
                continue;
            break;
        }
        const bool written = ::fchmod(out.get(), 0600) == 0 && writeContent(out.get(), whole) && ::fsync(out.get()) == 0
            && ::close(out.release()) == 0;
        journal = paths.journalIn(folder);
        if (!written || ::rename(temporary.constData(), journal.constData()) != 0) {
            error = systemError(QStringLiteral("cannot write the copy of the new hosts file"));
            ::unlink(temporary.constData());
            return false;
        }
        syncFolder(folder);
        return true;
    }
    error = systemError(QStringLiteral("cannot create the copy of the new hosts file"));
    return false;
}

void dropJournal(const QByteArray &journal)
{
    ::unlink(journal.constData());
    syncFolder(Paths::split(journal).first);
}

// The target, opened for writing as the same file that was read.
int openForRewrite(const Paths &paths, const struct stat &read, QString &error)
{
    struct stat st
    {
    };
    UniqueFd out(openRegular(paths.file, O_WRONLY, st, error, QStringLiteral("the hosts file for writing")));
    if (out.get() < 0)
        return -1;
    if (st.st_dev != read.st_dev || st.st_ino != read.st_ino) {
        error = QStringLiteral("the hosts file was replaced while it was being changed");
        return -1;
    }
    return out.release();
}

bool rewriteInPlace(const Paths &paths, const struct stat &read, QByteArrayView before, const NewContent &content,
                    QString &error)
{
    QByteArray journal;
    if (!writeJournal(paths, before, content, journal, error))
        return false;
    UniqueFd out(openForRewrite(paths, read, error));
    if (out.get() < 0) {
        dropJournal(journal);
        return false;
    }
    if (!overwrite(out.get(), content) || ::close(out.release()) != 0) {
        // The journal stays: the next run finishes what was begun here.
        error = systemError(QStringLiteral("cannot rewrite the hosts file"));
        return false;
    }
    dropJournal(journal);
    return true;
}

// Finishes a rewrite in place that was cut short, from its journal: only
// when the file is still the old one or what the cut-short write left of it.
// A file changed since (an administrator's edit) is left as it is and the
// journal dropped: it would otherwise overwrite the later change. The
// journal goes only once the file holds the new bytes on disk.
bool finishInterruptedRewrite(const Paths &paths, Outcome &outcome)
{
    // The new file and the old one, and the header line.
    constexpr qsizetype kJournalLimit = 2 * HostsSection::kMaxHostsFileBytes + 64;
    for (const QByteArray &folder : paths.journalFolders()) {
        const QByteArray journal = paths.journalIn(folder);
        struct stat journalStat
        {
        };
        if (::lstat(journal.constData(), &journalStat) != 0)
            continue;
        if (!S_ISREG(journalStat.st_mode) || journalStat.st_uid != ::geteuid()) {
            outcome.error = QStringLiteral("%1 is not a copy written here").arg(QFile::decodeName(journal));
            return false;
        }
        QString ignored;
        struct stat st
        {
        };
        UniqueFd in(openRegular(journal, O_RDONLY, st, ignored, {}));
        ReadBuffer bytes;
        if (in.get() < 0
            || !bytes.readAll(in.get(), qsizetype(std::min<off_t>(st.st_size, kJournalLimit)), kJournalLimit)) {
            outcome.error = systemError(QStringLiteral("cannot read the copy of the new hosts file"));
            return false;
        }
        struct stat target
        {
        };
        UniqueFd current(openRegular(paths.file, O_RDONLY, target, outcome.error, QStringLiteral("the hosts file")));
        if (current.get() < 0) {
            if (errno != ENOENT)
                return false;
            // The file is gone: there is nothing left to finish.
            outcome.error.clear();
            dropJournal(journal);
            continue;
        }
        ReadBuffer now;
        if (!readWhole(current.get(), target, now)) {
            outcome.error = systemError(QStringLiteral("cannot read the hosts file"));
            return false;
        }
        const auto parts = parseJournal(bytes.view());
        const QByteArrayView fresh = parts ? parts->first : QByteArrayView();
        if (parts && now.view() != fresh) {
            if (!isInterruptedRewrite(now.view(), fresh, parts->second)) {
                outcome.journalDiscarded = true;
                dropJournal(journal);
                continue;
            }
            UniqueFd out(openForRewrite(paths, target, outcome.error));
            if (out.get() < 0)
                return false;
            if (!overwrite(out.get(), NewContent{{fresh}, {}}) || ::close(out.release()) != 0) {
                outcome.error = systemError(QStringLiteral("cannot finish the interrupted rewrite of the hosts file"));
                return false;
            }
            outcome.restored = true;
        } else if (!parts) {
            // Not a journal this version can check the file against.
            outcome.journalDiscarded = true;
        }
        dropJournal(journal);
    }
    return true;
}

// The lock of every edit. Its file is of our owner and only our owner may
// open it: nobody else can hold it and stall the edits.
int takeLock(const Paths &paths, std::chrono::milliseconds wait, QString &error)
{
    UniqueFd lock(
        ::open(paths.lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    if (lock.get() < 0) {
        error = systemError(QStringLiteral("cannot open the lock file %1").arg(QFile::decodeName(paths.lock)));
        return -1;
    }
    struct stat st
    {
    };
    if (::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error
            = QStringLiteral("the lock file %1 is not a regular file of this user").arg(QFile::decodeName(paths.lock));
        return -1;
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(lock.get(), 0600) != 0) {
        error = systemError(QStringLiteral("cannot make the lock file private"));
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
            return lock.release();
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            error = systemError(QStringLiteral("cannot lock %1").arg(QFile::decodeName(paths.lock)));
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = QStringLiteral("another change of the hosts file still holds %1; gave up after %2 ms")
                        .arg(QFile::decodeName(paths.lock))
                        .arg(wait.count());
            return -1;
        }
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// Whether the file is the root of a mount (a file bind-mounted over it): such
// a file can only be rewritten, never replaced.
bool isMountPoint(const Paths &paths)
{
    struct statx info
    {
    };
    if (::statx(AT_FDCWD, paths.file.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0
        && (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: a file on another device than its folder is mounted.
    struct stat file
    {
    };
    struct stat folder
    {
    };
    return ::lstat(paths.file.constData(), &file) == 0 && ::stat(paths.folder.constData(), &folder) == 0
        && file.st_dev != folder.st_dev;
}

void takeEdit(Outcome &outcome, const HostsSection::Cut &cut)
{
    outcome.sectionsRemoved = cut.sectionsRemoved;
    outcome.loneMarkerLines = cut.loneMarkerLines;
    outcome.leftoverLinesRemoved = cut.leftoverLinesRemoved;
}

void createFile(const Paths &paths, const Change &change, Outcome &outcome)
{
    const NewContent content = change({});
    takeEdit(outcome, content.cut);
    struct stat fresh
    {
    };
    fresh.st_mode = S_IFREG | 0644;
    fresh.st_uid = ::geteuid();
    fresh.st_gid = ::getegid();
    if (replaceByRename(paths, -1, fresh, content, outcome.error) != Replace::Done) {
        if (outcome.error.isEmpty())
            outcome.error = systemError(QStringLiteral("cannot create the hosts file"));
        return;
    }
    outcome.ok = true;
    outcome.changed = true;
}

// Under the lock: stale temporaries out, an interrupted rewrite finished.
bool prepare(const Paths &paths, Outcome &outcome)
{
    outcome.staleTemporariesRemoved = removeStaleTemporaries(paths);
    return finishInterruptedRewrite(paths, outcome);
}

Outcome edit(const HostsFileEditor::Target &target, const Change &change, bool createIfMissing)
{
    const Paths paths(target);
    Outcome outcome;
    // Two editors must not both read the old file and each write their own
    // version of it.
    const UniqueFd lock(takeLock(paths, target.lockWait, outcome.error));
    if (lock.get() < 0 || !prepare(paths, outcome))
        return outcome;

    struct stat original
    {
    };
    UniqueFd in(openRegular(paths.file, O_RDONLY, original, outcome.error, QStringLiteral("the hosts file")));
    if (in.get() < 0) {
        if (errno != ENOENT)
            return outcome;
        outcome.error.clear();
        if (createIfMissing)
            createFile(paths, change, outcome);
        else
            outcome.ok = true;
        return outcome;
    }

    ReadBuffer before;
    if (!readWhole(in.get(), original, before)) {
        outcome.error = systemError(QStringLiteral("cannot read the hosts file"));
        return outcome;
    }
    const NewContent content = change(before.view());
    takeEdit(outcome, content.cut);
    if (content.equals(before.view())) {
        outcome.ok = true;
        return outcome;
    }

    // A symbolic link stays a link: the file it points to is rewritten. A
    // mount point is rewritten at once: a rename would only be refused after
    // the whole copy had been written and flushed.
    struct stat link
    {
    };
    const bool isLink = ::lstat(paths.file.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    outcome.mountPoint = !isLink && isMountPoint(paths);
    if (!isLink && !outcome.mountPoint) {
        switch (replaceByRename(paths, in.get(), original, content, outcome.error)) {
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
    if (rewriteInPlace(paths, original, before.view(), content, outcome.error)) {
        outcome.ok = true;
        outcome.changed = true;
    }
    return outcome;
}

} // namespace

HostsFileEditor::Target HostsFileEditor::scratch(const QString &hosts)
{
    const qsizetype slash = hosts.lastIndexOf(u'/');
    Target target;
    target.hosts = hosts;
    target.lock = hosts.left(slash + 1) + u'.' + hosts.mid(slash + 1) + QStringLiteral(".quillmoor-lock");
    return target;
}

HostsFileEditor::Outcome HostsFileEditor::apply(const Target &target, QByteArrayView section)
{
    const QByteArray tag = target.owner.tag();
    return edit(
        target,
        [section, &tag, &target](QByteArrayView text) {
            NewContent content = keptOf(text, target);
            // The section's own empty line must not end the file's last line.
            if (!content.cut.endsLine())
                content.pieces.emplace_back("\n");
            for (const QByteArrayView piece : HostsSection::ownedPieces(section, tag))
                content.pieces.push_back(piece);
            return content;
        },
        true);
}

HostsFileEditor::Outcome HostsFileEditor::remove(const Target &target)
{
    return edit(
        target, [&target](QByteArrayView text) { return keptOf(text, target); }, false);
}

HostsFileEditor::Outcome HostsFileEditor::removePicked(const Target &target, const HostsSection::SectionFilter &which)
{
    return edit(
        target,
        [&which](QByteArrayView text) {
            NewContent content{{}, HostsSection::cutPicked(text, which)};
            content.pieces = content.cut.kept;
            return content;
        },
        false);
}

QByteArray HostsFileEditor::journalOf(QByteArrayView before, QByteArrayView after)
{
    return journalHeader(after.size(), before.size()) + after.toByteArray() + before.toByteArray();
}

HostsFileEditor::Outcome HostsFileEditor::recover(const Target &target)
{
    const Paths paths(target);
    Outcome outcome;
    const UniqueFd lock(takeLock(paths, target.lockWait, outcome.error));
    outcome.ok = lock.get() >= 0 && prepare(paths, outcome);
    return outcome;
}

} // namespace qm
