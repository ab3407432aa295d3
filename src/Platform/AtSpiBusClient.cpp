#include "Platform/AtSpiBusClient.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

enum MessageType : char { methodCall = 1, methodReturn = 2, error = 3 };
enum HeaderField : quint8 {
    fieldPath = 1,
    fieldInterface = 2,
    fieldMember = 3,
    fieldReplySerial = 5,
    fieldDestination = 6,
    fieldSignature = 8
};

// The bus's greeting line is short; a peer that sends a longer one is not a
// bus.
constexpr qsizetype kMaxAuthLine = 512;
constexpr qsizetype kFixedHeader = 16;
constexpr qsizetype kReadChunk = 64 * 1024;

constexpr qsizetype alignedTo(qsizetype offset, int alignment)
{
    return (offset + alignment - 1) & ~qsizetype(alignment - 1);
}

void pad(QByteArray &message, int alignment)
{
    message.append(alignedTo(message.size(), alignment) - message.size(), '\0');
}

void putU32(QByteArray &message, quint32 value)
{
    pad(message, 4);
    char bytes[4];
    qToLittleEndian(value, bytes);
    message.append(bytes, 4);
}

void putString(QByteArray &message, const QByteArray &text)
{
    putU32(message, quint32(text.size()));
    message.append(text);
    message.append('\0');
}

void putSignature(QByteArray &message, const QByteArray &signature)
{
    message.append(char(signature.size()));
    message.append(signature);
    message.append('\0');
}

void putField(QByteArray &message, HeaderField field, char type, const QByteArray &value)
{
    pad(message, 8);
    message.append(char(field));
    putSignature(message, QByteArray(1, type));
    if (type == 'g')
        putSignature(message, value);
    else
        putString(message, value);
}

QByteArray methodCallMessage(quint32 serial, const QString &service, const QString &path, const QString &interface,
                             const QString &method, const QList<AtSpiBusClient::Argument> &arguments)
{
    QByteArray signature;
    QByteArray body;
    for (const AtSpiBusClient::Argument &argument : arguments) {
        if (const auto *text = std::get_if<QString>(&argument)) {
            signature += 's';
            putString(body, text->toUtf8());
        } else {
            signature += 'i';
            putU32(body, quint32(std::get<qint32>(argument)));
        }
    }
    // Little-endian, a method call, no flags, protocol version 1.
    QByteArray message("l\x01\x00\x01", 4);
    putU32(message, quint32(body.size()));
    putU32(message, serial);
    putU32(message, 0); // the header fields' length, filled in below
    putField(message, fieldPath, 'o', path.toUtf8());
    putField(message, fieldInterface, 's', interface.toUtf8());
    putField(message, fieldMember, 's', method.toUtf8());
    putField(message, fieldDestination, 's', service.toUtf8());
    if (!signature.isEmpty())
        putField(message, fieldSignature, 'g', signature);
    qToLittleEndian(quint32(message.size() - kFixedHeader), message.data() + 12);
    // The body starts 8-aligned, so its own alignment holds in the message.
    pad(message, 8);
    return message + body;
}

// A D-Bus address's values escape bytes as %XX.
QByteArray unescaped(const QString &value)
{
    return QByteArray::fromPercentEncoding(value.toUtf8());
}

} // namespace

AtSpiBusClient::Body::Body(QByteArray data, QByteArray signature, bool bigEndian, qsizetype position)
    : m_data(std::move(data))
    , m_signature(std::move(signature))
    , m_bigEndian(bigEndian)
    , m_position(position)
{
}

bool AtSpiBusClient::Body::align(int alignment)
{
    const qsizetype aligned = alignedTo(m_position, alignment);
    if (aligned > m_data.size())
        return false;
    m_position = aligned;
    return true;
}

std::optional<quint8> AtSpiBusClient::Body::u8()
{
    if (m_position + 1 > m_data.size())
        return std::nullopt;
    return quint8(m_data[m_position++]);
}

std::optional<quint32> AtSpiBusClient::Body::u32()
{
    if (!align(4) || m_position + 4 > m_data.size())
        return std::nullopt;
    const char *bytes = m_data.constData() + m_position;
    m_position += 4;
    return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}

std::optional<QString> AtSpiBusClient::Body::string()
{
    const std::optional<quint32> length = u32();
    if (!length || qsizetype(*length) >= m_data.size() - m_position || m_data[m_position + *length] != '\0')
        return std::nullopt;
    const QString text = QString::fromUtf8(m_data.constData() + m_position, *length);
    m_position += qsizetype(*length) + 1;
    return text;
}

std::optional<QByteArray> AtSpiBusClient::Body::signatureValue()
{
    const std::optional<quint8> length = u8();
    if (!length || qsizetype(*length) >= m_data.size() - m_position || m_data[m_position + *length] != '\0')
        return std::nullopt;
    QByteArray value(m_data.constData() + m_position, *length);
    m_position += qsizetype(*length) + 1;
    return value;
}

std::optional<qsizetype> AtSpiBusClient::Body::beginArray(int elementAlignment)
{
    const std::optional<quint32> length = u32();
    // The padding to the first element is there even in an empty array.
    if (!length || !align(elementAlignment) || qsizetype(*length) > m_data.size() - m_position)
        return std::nullopt;
    return m_position + qsizetype(*length);
}

bool AtSpiBusClient::Body::skip(char type)
{
    switch (type) {
    case 'y':
        return u8().has_value();
    case 'n':
    case 'q':
        if (!align(2) || m_position + 2 > m_data.size())
            return false;
        m_position += 2;
        return true;
    case 'b':
    case 'i':
    case 'u':
    case 'h':
        return u32().has_value();
    case 'x':
    case 't':
    case 'd':
        if (!align(8) || m_position + 8 > m_data.size())
            return false;
        m_position += 8;
        return true;
    case 's':
    case 'o':
        return string().has_value();
    case 'g':
        return signatureValue().has_value();
    default:
        return false;
    }
}

AtSpiBusClient::~AtSpiBusClient()
{
    close();
}

void AtSpiBusClient::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_buffer.clear();
    m_serial = 0;
}

bool AtSpiBusClient::open(const QString &address, QDeadlineTimer deadline)
{
    close();
    // Several addresses are tried in turn, as any D-Bus client does.
    for (const QString &one : address.split(u';', Qt::SkipEmptyParts)) {
        if (deadline.hasExpired())
            break;
        if (!connectTo(one, deadline))
            continue;
        if (authenticate(deadline)
            && call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"Hello"_s, {},
                    deadline))
            return true;
        close();
    }
    return false;
}

bool AtSpiBusClient::connectTo(const QString &address, QDeadlineTimer deadline)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0 || QStringView(address).left(colon) != "unix"_L1)
        return false; // the accessibility bus is always a local socket
    QByteArray path;
    bool abstract = false;
    for (const QString &pair : address.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = QStringView(pair).left(equals);
        if (key == "path"_L1 || key == "abstract"_L1) {
            path = unescaped(pair.mid(equals + 1));
            abstract = key == "abstract"_L1;
        }
    }
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // One byte for the terminating nul, or the leading nul of an abstract
    // name.
    if (path.isEmpty() || path.size() + 1 > qsizetype(sizeof(socketAddress.sun_path)))
        return false;
    std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), path.constData(), size_t(path.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);

    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&socketAddress), length) == 0)
        return true;
    if (errno == EINPROGRESS || errno == EINTR) {
        pollfd waiting{m_socket, POLLOUT, 0};
        const int remaining = int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
        int failure = 0;
        socklen_t size = sizeof(failure);
        if (::poll(&waiting, 1, remaining) == 1 && ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &failure, &size) == 0
            && failure == 0)
            return true;
    }
    close();
    return false;
}

bool AtSpiBusClient::authenticate(QDeadlineTimer deadline)
{
    // The credentials travel with the socket; the uid named must be ours.
    QByteArray greeting("\0AUTH EXTERNAL ", 15);
    greeting += QByteArray::number(::geteuid()).toHex() + "\r\n";
    if (!writeAll(greeting, deadline))
        return false;
    qsizetype end = -1;
    while ((end = m_buffer.indexOf("\r\n")) < 0) {
        if (m_buffer.size() > kMaxAuthLine || !fill(m_buffer.size() + 1, deadline))
            return false;
    }
    const bool accepted = m_buffer.startsWith("OK ");
    m_buffer.remove(0, end + 2);
    return accepted && m_buffer.isEmpty() && writeAll("BEGIN\r\n", deadline);
}

bool AtSpiBusClient::writeAll(const QByteArray &bytes, QDeadlineTimer deadline)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::send(m_socket, bytes.constData() + written, size_t(bytes.size() - written),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        pollfd waiting{m_socket, POLLOUT, 0};
        const int remaining = int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && remaining != 0
            && ::poll(&waiting, 1, remaining) >= 0)
            continue;
        // Half a message on the wire: the connection is out of step.
        close();
        return false;
    }
    return true;
}

bool AtSpiBusClient::fill(qsizetype size, QDeadlineTimer deadline)
{
    while (m_buffer.size() < size) {
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + std::max(kReadChunk, size - old));
        const ssize_t received = ::recv(m_socket, m_buffer.data() + old, size_t(m_buffer.size() - old), MSG_DONTWAIT);
        m_buffer.resize(old + std::max<ssize_t>(received, 0));
        if (received > 0)
            continue;
        if (received == 0) {
            close(); // the bus went
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            close();
            return false;
        }
        pollfd waiting{m_socket, POLLIN, 0};
        const int remaining = int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
        if (remaining == 0 || ::poll(&waiting, 1, remaining) == 0)
            return false; // out of time; what arrived so far stays for the next call
    }
    return true;
}

std::optional<AtSpiBusClient::Body> AtSpiBusClient::call(const QString &service, const QString &path,
                                                         const QString &interface, const QString &method,
                                                         const QList<Argument> &arguments, QDeadlineTimer deadline,
                                                         qsizetype *bytesLeft)
{
    if (!isOpen() || deadline.hasExpired())
        return std::nullopt;
    if (++m_serial == 0)
        ++m_serial;
    const quint32 serial = m_serial;
    if (!writeAll(methodCallMessage(serial, service, path, interface, method, arguments), deadline))
        return std::nullopt;

    // Replies to calls given up on earlier, and the bus's signals, come
    // before ours: each is read and passed over.
    for (;;) {
        if (!fill(kFixedHeader, deadline))
            return std::nullopt;
        const char order = m_buffer[0];
        const auto number = [&](qsizetype offset) {
            return order == 'B' ? qFromBigEndian<quint32>(m_buffer.constData() + offset)
                                : qFromLittleEndian<quint32>(m_buffer.constData() + offset);
        };
        const qsizetype bodyLength = number(4);
        const qsizetype fieldsLength = number(12);
        const qsizetype bodyStart = alignedTo(kFixedHeader + fieldsLength, 8);
        // Lengths are checked before anything of that size is read: a
        // message past the limit is never taken in.
        if ((order != 'l' && order != 'B') || m_buffer[3] != 1 || fieldsLength > kMaxMessageBytes
            || bodyLength > kMaxMessageBytes || bodyStart + bodyLength > kMaxMessageBytes) {
            close();
            return std::nullopt;
        }
        const qsizetype size = bodyStart + bodyLength;
        if (bytesLeft && size > *bytesLeft) {
            close();
            return std::nullopt;
        }
        if (!fill(size, deadline))
            return std::nullopt;
        if (bytesLeft)
            *bytesLeft -= size;

        Body header(m_buffer.left(kFixedHeader + fieldsLength), {}, order == 'B', kFixedHeader);
        std::optional<quint32> replySerial;
        QByteArray signature;
        bool wellFormed = true;
        while (wellFormed && !header.atEnd(kFixedHeader + fieldsLength)) {
            std::optional<quint8> field;
            std::optional<QByteArray> type;
            wellFormed
                = header.align(8) && (field = header.u8()) && (type = header.signatureValue()) && type->size() == 1;
            if (!wellFormed)
                break;
            if (*field == fieldReplySerial && type->front() == 'u') {
                replySerial = header.u32();
                wellFormed = replySerial.has_value();
            } else if (*field == fieldSignature && type->front() == 'g') {
                const std::optional<QByteArray> value = header.signatureValue();
                wellFormed = value.has_value();
                signature = value.value_or(QByteArray());
            } else {
                wellFormed = header.skip(type->front());
            }
        }
        if (!wellFormed) {
            close();
            return std::nullopt;
        }
        const char type = m_buffer[1];
        QByteArray body = m_buffer.mid(bodyStart, bodyLength);
        m_buffer.remove(0, size);
        if (replySerial == serial && type == methodReturn)
            return Body(std::move(body), std::move(signature), order == 'B');
        if (replySerial == serial && type == error)
            return std::nullopt;
    }
}

} // namespace qm
