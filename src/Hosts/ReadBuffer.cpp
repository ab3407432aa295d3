#include "Hosts/ReadBuffer.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace qm {

bool ReadBuffer::readAll(int fd, qsizetype expected, qsizetype limit)
{
    // Room for what is expected and one byte more, so that the end is seen
    // without growing; a source that gives more grows it, up to the limit.
    m_bytes.resize(std::clamp<qsizetype>(expected + 1, 1, limit + 1));
    qsizetype size = 0;
    for (;;) {
        if (size == m_bytes.size()) {
            if (size > limit) {
                m_bytes.clear();
                errno = EFBIG;
                return false;
            }
            m_bytes.resize(std::min(size * 2, limit + 1));
        }
        const ssize_t got = ::read(fd, m_bytes.data() + size, size_t(m_bytes.size() - size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            m_bytes.clear();
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        size += got;
    }
    m_bytes.truncate(size);
    if (size > limit) {
        m_bytes.clear();
        errno = EFBIG;
        return false;
    }
    return true;
}

} // namespace qm
