#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace qm {

// Memory for a whole hosts file or a whole section (up to hundreds of
// megabytes) that is filled once and read: mapped straight from the kernel,
// aligned to 2 MiB and marked for transparent huge pages. Each fresh 4 KiB page
// costs a fault when it is first touched, and on a virtual machine that fault
// is dearer than copying the page; a huge page takes one fault for 512 pages.
// Address space that is reserved but never touched costs nothing, so a buffer
// may reserve its limit at once and never grow.
//
// Plain POSIX and Qt Core, shared by the helper and the application.
class LargeBuffer
{
public:
    LargeBuffer() = default;
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return m_capacity; }
    QByteArrayView view() const { return {m_data, m_size}; }

    // Room for at least `capacity` bytes; the bytes held are kept. False (and
    // nothing changed) when the memory cannot be had.
    bool reserve(qsizetype capacity);
    // Within the capacity only.
    void resize(qsizetype size);

    // Reads `fd` from where it stands to its end, up to `limit` bytes: the one
    // read loop of the editor (the hosts file, `expected` from fstat) and of
    // the helper (its standard input). False with errno set when reading
    // fails, EFBIG when more than `limit` bytes come.
    bool readAll(int fd, qsizetype expected, qsizetype limit);

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    void *m_mapping = nullptr;
    size_t m_mappingSize = 0;
};

} // namespace qm
