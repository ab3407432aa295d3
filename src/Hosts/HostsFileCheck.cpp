#include "Hosts/HostsFileCheck.h"

#include "Hosts/HostsSection.h"
#include "Hosts/ReadBuffer.h"
#include "Hosts/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Reads up to `size` bytes at `offset`: fewer only where the file ends. -1
// when reading fails.
qsizetype readAt(int fd, char *into, qsizetype size, off_t offset)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// The longest marker line text a start position must see.
constexpr qsizetype kMarkerReach = std::max(sizeof HostsSection::marker, sizeof HostsSection::markerEnd) - 1;

// Whether `size` bytes of the pieces laid end to end, from `at` on, equal
// `bytes`: the section as its owner's markers name it, compared without
// copying it together.
bool piecesEqual(const std::vector<QByteArrayView> &pieces, qsizetype at, const char *bytes, qsizetype size)
{
    for (const QByteArrayView piece : pieces) {
        if (size == 0)
            break;
        if (at >= piece.size()) {
            at -= piece.size();
            continue;
        }
        const qsizetype n = std::min(size, piece.size() - at);
        if (std::memcmp(piece.data() + at, bytes, size_t(n)) != 0)
            return false;
        bytes += n;
        size -= n;
        at = 0;
    }
    return size == 0;
}

// The usual case, decided while reading: the file is some text without any
// marker, ending a line (or empty), then the section (given in pieces)
// without its empty line, and nothing after it.
bool endsWithWrittenSection(int fd, qsizetype fileSize, const std::vector<QByteArrayView> &section)
{
    qsizetype sectionSize = 0;
    for (const QByteArrayView piece : section)
        sectionSize += piece.size();
    // Without its empty line.
    const qsizetype written = std::max<qsizetype>(0, sectionSize - 1);
    if (written == 0 || fileSize < written)
        return false;
    const qsizetype before = fileSize - written;

    // One pass of blocks over the whole file, as few reads as can be: each
    // read costs much more than copying a page. A block is read with the
    // reach of a marker beyond it, so that a marker across the edge of two
    // blocks is seen, and the last one with a byte more, which must not come.
    // On the stack: its pages stay in place from one check to the next.
    std::array<char, HostsFileCheck::kBlockBytes + kMarkerReach> buffer;
    char *const block = buffer.data();
    for (qsizetype offset = 0; offset < fileSize; offset += HostsFileCheck::kBlockBytes) {
        const qsizetype inBlock = std::min(HostsFileCheck::kBlockBytes, fileSize - offset);
        const qsizetype wanted = std::min<qsizetype>(qsizetype(buffer.size()), fileSize - offset + 1);
        const qsizetype got = readAt(fd, block, wanted, off_t(offset));
        if (got != std::min(wanted, fileSize - offset))
            return false; // unreadable, shorter or longer than it was
        // The text before the section: no marker starts in it, and it ends
        // a line.
        if (offset < before) {
            const qsizetype starts = std::min(inBlock, before - offset);
            if (HostsSection::hasMarkers(QByteArrayView(block, std::min(got, before - offset)), starts))
                return false;
            if (offset + starts == before && block[starts - 1] != '\n')
                return false;
        }
        // The section, byte for byte.
        const qsizetype from = std::clamp<qsizetype>(before - offset, 0, inBlock);
        if (from < inBlock && !piecesEqual(section, 1 + offset + from - before, block + from, inBlock - from))
            return false;
    }
    return true;
}

// The file opened for reading when it is a regular file within the limit,
// its size in `size`; without waiting: a FIFO in its place would hold an open
// for reading until someone writes to it.
int openRegular(const QString &path, qsizetype &size)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > HostsSection::kMaxHostsFileBytes)
        return -1;
    size = qsizetype(st.st_size);
    return fd.release();
}

std::optional<ReadBuffer> readWhole(int fd, qsizetype size)
{
    ReadBuffer text;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !text.readAll(fd, size, HostsSection::kMaxHostsFileBytes))
        return std::nullopt;
    return text;
}

} // namespace

bool HostsFileCheck::holdsSameHosts(const QString &path, QByteArrayView section, const HostsSection::Owner &owner)
{
    qsizetype size = 0;
    const UniqueFd fd(openRegular(path, size));
    if (fd.get() < 0)
        return false;
    // Another owner's section in the file takes the way of the whole read.
    const QByteArray tag = owner.tag();
    if (endsWithWrittenSection(fd.get(), size, HostsSection::ownedPieces(section, tag)))
        return true;
    const std::optional<ReadBuffer> text = readWhole(fd.get(), size);
    return text && HostsSection::holdsSameHosts(text->view(), section, owner);
}

std::optional<ReadBuffer> HostsFileCheck::readText(const QString &path)
{
    qsizetype size = 0;
    const UniqueFd fd(openRegular(path, size));
    if (fd.get() < 0)
        return std::nullopt;
    return readWhole(fd.get(), size);
}

} // namespace qm
