/*
 * Acts as a minimal D-Bus peer for tests, over a Unix socket in a temporary folder. WireListener
 * binds and listens, and each fd from accept() goes into a WireConnection. Its calls follow the
 * protocol's order: greet() for the authentication lines, answerHello() for the first message,
 * then readMessage() per call or drain() until the client leaves. Every read goes through
 * m_received, so bytes read past one step stay for the next.
 */
#include "support/WirePeer.h"

#include <QtEndian>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm::test {

WireListener::WireListener()
{
    m_path = m_folder.filePath(QStringLiteral("bus")).toUtf8();
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-initialized and at most sun_path minus one bytes are copied, so the path
    // stays terminated.
    std::strncpy(address.sun_path, m_path.constData(), sizeof(address.sun_path) - 1);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::listen(m_listener, 4);
}

WireListener::~WireListener()
{
    ::close(m_listener);
}

int WireListener::accept()
{
    return ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void WireListener::stop()
{
    ::shutdown(m_listener, SHUT_RDWR);
}

WireConnection::~WireConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WireConnection::readUntil(qsizetype size)
{
    char chunk[4096];
    // Whole chunks are read, so m_received can hold more than size bytes; the surplus stays for
    // the next call. End of stream or an error gives false.
    while (m_received.size() < size) {
        const ssize_t got = ::read(m_fd, chunk, sizeof(chunk));
        if (got <= 0)
            return false;
        m_received.append(chunk, got);
    }
    return true;
}

void WireConnection::greet()
{
    // Asking for one byte more than held makes each pass block for new data, until a full line
    // arrives or the client goes.
    while (!m_received.contains("\r\n") && readUntil(m_received.size() + 1)) { }
    write(QByteArrayLiteral("OK 0123456789abcdef0123456789abcdef\r\n"));
    while (!m_received.contains("BEGIN\r\n") && readUntil(m_received.size() + 1)) { }
    const qsizetype begin = m_received.indexOf("BEGIN\r\n");
    if (begin >= 0)
        m_received.remove(0, begin + 7);
}

std::optional<QByteArray> WireConnection::readMessage()
{
    if (!readUntil(16))
        return std::nullopt;
    const qsizetype fields = qFromLittleEndian<quint32>(m_received.constData() + 12);
    // Offset 12 holds the header fields' length and offset 4 the body's; the fields are padded to
    // 8. With fields of 110: (16 + 110 + 7) & ~7 = 128, plus the body.
    const qsizetype size = ((16 + fields + 7) & ~7) + qFromLittleEndian<quint32>(m_received.constData() + 4);
    if (!readUntil(size))
        return std::nullopt;
    QByteArray message = m_received.left(size);
    m_received.remove(0, size);
    return message;
}

bool WireConnection::answerHello()
{
    const std::optional<QByteArray> hello = readMessage();
    if (!hello)
        return false;
    const quint32 serial = qFromLittleEndian<quint32>(hello->constData() + 8);
    const auto append32 = [](QByteArray &bytes, quint32 value) {
        char word[4];
        qToLittleEndian(value, word);
        bytes.append(word, 4);
    };
    const QByteArray name = ":1.42";
    QByteArray body;
    append32(body, quint32(name.size()));
    body += name + '\0';
    // The reply serial and the body's signature, "s".
    QByteArray fields("\x05\x01u\x00", 4);
    append32(fields, serial);
    fields += QByteArray("\x08\x01g\x00\x01s\x00", 7);
    // Little-endian, type 2 (a method return), no flags, version 1; then the body's length, serial
    // 1 and the fields' length, 15.
    QByteArray message("l\x02\x00\x01", 4);
    append32(message, quint32(body.size()));
    append32(message, 1);
    append32(message, quint32(fields.size()));
    message += fields;
    // Pads the 31-byte header to 32, so the body starts on an 8-byte boundary.
    message.append((8 - message.size() % 8) % 8, '\0');
    return write(message + body);
}

bool WireConnection::write(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // With MSG_NOSIGNAL a closed peer gives an error return rather than SIGPIPE.
        const ssize_t sent = ::send(m_fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        written += sent;
    }
    return true;
}

void WireConnection::drain()
{
    while (readUntil(m_received.size() + 1)) { }
}

} // namespace qm::test
