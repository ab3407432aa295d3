#include "Hosts/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

uintptr_t alignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}

} // namespace

LargeBuffer::~LargeBuffer()
{
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mappingSize(std::exchange(other.m_mappingSize, 0))
{
}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingSize = std::exchange(other.m_mappingSize, 0);
    }
    return *this;
}

void LargeBuffer::release()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

bool LargeBuffer::reserve(qsizetype capacity)
{
    if (capacity <= m_capacity)
        return true;
    // Whole huge pages, and one more to align the start on: the slack is
    // address space only, never touched.
    const size_t wanted = alignUp(size_t(capacity), kHugePage);
    const size_t mappingSize = wanted + kHugePage;
    void *mapping
        = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    char *data = reinterpret_cast<char *>(alignUp(reinterpret_cast<uintptr_t>(mapping), kHugePage));
    (void)::madvise(data, wanted, MADV_HUGEPAGE);
    if (m_size > 0)
        std::memcpy(data, m_data, size_t(m_size));
    const qsizetype size = m_size;
    release();
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    m_data = data;
    m_size = size;
    m_capacity = qsizetype(wanted);
    return true;
}

void LargeBuffer::resize(qsizetype size)
{
    m_size = std::clamp<qsizetype>(size, 0, m_capacity);
}

bool LargeBuffer::readAll(int fd, qsizetype expected, qsizetype limit)
{
    // Room for what is expected and one byte more, so that the end is seen
    // without growing; a source that gives more grows it, up to the limit.
    m_size = 0;
    if (!reserve(std::clamp<qsizetype>(expected + 1, 1, limit + 1))) {
        errno = ENOMEM;
        return false;
    }
    for (;;) {
        if (m_size == m_capacity) {
            if (m_size > limit) {
                errno = EFBIG;
                return false;
            }
            if (!reserve(std::min(m_capacity * 2, limit + 1))) {
                errno = ENOMEM;
                return false;
            }
        }
        const ssize_t got = ::read(fd, m_data + m_size, size_t(m_capacity - m_size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        m_size += got;
    }
    if (m_size > limit) {
        errno = EFBIG;
        return false;
    }
    return true;
}

} // namespace qm
