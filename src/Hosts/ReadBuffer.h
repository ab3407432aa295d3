#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace qm {

// The whole of a hosts file, or of the section the helper is given, read
// into plain memory. The files are small (a few hundred kilobytes with a
// large ad-blocking list), so plain heap memory serves them best: memory
// mapped for them costs more in faults than the copy it might save.
//
// Plain POSIX and Qt Core, shared by the helper and the application.
class ReadBuffer
{
public:
    const char *data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }
    QByteArrayView view() const { return m_bytes; }

    // Reads `fd` from where it stands to its end, up to `limit` bytes: the one
    // read loop of the editor (the hosts file, `expected` from fstat) and of
    // the helper (its standard input). False with errno set when reading
    // fails, EFBIG when more than `limit` bytes come.
    bool readAll(int fd, qsizetype expected, qsizetype limit);

private:
    QByteArray m_bytes;
};

} // namespace qm
