#include "Hosts/HostsFileCheck.h"

#include "Hosts/HostsSection.h"
#include "Hosts/LargeBuffer.h"
#include "Hosts/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Reads [offset, offset + size) whole; false when the file ends first.
bool readAt(int fd, char *into, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size_t(size), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= got;
        offset += got;
    }
    return true;
}

// The longest marker line text a start position must see.
constexpr qsizetype kMarkerReach = std::max(sizeof HostsSection::marker, sizeof HostsSection::markerEnd) - 1;

// The usual case, decided while reading: the file is some text without any
// marker, ending a line (or empty), then the section without its empty line,
// and nothing after it.
bool endsWithWrittenSection(int fd, qsizetype fileSize, QByteArrayView section)
{
    const QByteArrayView written = section.isEmpty() ? section : section.sliced(1); // without its empty line
    if (written.isEmpty() || fileSize < written.size())
        return false;
    const qsizetype before = fileSize - written.size();

    // A marker may stand across the edge of two blocks: each block is read
    // with the reach of a marker beyond it, and only the marker starts inside
    // it are looked at.
    // On the stack: its pages stay in place from one check to the next.
    std::array<char, HostsFileCheck::kBlockBytes + kMarkerReach> buffer;
    char *const block = buffer.data();
    for (qsizetype offset = 0; offset < before; offset += HostsFileCheck::kBlockBytes) {
        const qsizetype starts = std::min(HostsFileCheck::kBlockBytes, before - offset);
        const qsizetype size = std::min(starts + kMarkerReach, before - offset);
        if (!readAt(fd, block, size, off_t(offset)))
            return false;
        if (offset + starts == before && block[size - 1] != '\n')
            return false;
        if (HostsSection::hasMarkers(QByteArrayView(block, size), starts))
            return false;
    }

    // The section itself, byte for byte, and then the end of the file.
    for (qsizetype done = 0; done < written.size(); done += HostsFileCheck::kBlockBytes) {
        const qsizetype size = std::min(HostsFileCheck::kBlockBytes, written.size() - done);
        if (!readAt(fd, block, size, off_t(before + done))
            || std::memcmp(block, written.data() + done, size_t(size)) != 0)
            return false;
    }
    char more;
    ssize_t got;
    do
        got = ::pread(fd, &more, 1, off_t(fileSize));
    while (got < 0 && errno == EINTR);
    return got == 0;
}

} // namespace

bool HostsFileCheck::holdsSameHosts(const QString &path, QByteArrayView section)
{
    // Without waiting: a FIFO in the file's place would hold an open for
    // reading until someone writes to it.
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > HostsSection::kMaxHostsFileBytes)
        return false;
    if (endsWithWrittenSection(fd.get(), qsizetype(st.st_size), section))
        return true;

    LargeBuffer text;
    if (::lseek(fd.get(), 0, SEEK_SET) != 0
        || !text.readAll(fd.get(), qsizetype(st.st_size), HostsSection::kMaxHostsFileBytes))
        return false;
    return HostsSection::holdsSameHosts(text.view(), section);
}

} // namespace qm
