/*
 * Reads HTTP/1.1 requests off a TLS socket and writes their replies, one request at a time.
 * Incoming bytes collect in m_buffer. processInput loops over parseStep, which dispatches on
 * m_stage through the head, a fixed-length body or the chunk stages, until a whole request reaches
 * complete() and the handler. While m_inHand is set, a request awaits respond() or hangUp() and
 * reading stops, so pipelined requests wait in the buffer until respond() resumes reading.
 * Unreadable input goes through refuse(), which answers and closes gracefully; finish() is the one
 * end point, emitting closed() once and scheduling deletion.
 */
#include "DevConnection.h"

#include <QRegularExpression>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Bytes the socket keeps decrypted ahead of us; more waits in the kernel.
constexpr qint64 kSocketBufferBytes = 256 * 1024;
// How long a closing connection may take to hand over its last reply.
constexpr std::chrono::seconds kClosingGrace{5};

// Any code not listed still yields a well-formed status line, with the placeholder phrase
// "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// A token as HTTP defines it (method names, header names).
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// A header value may hold visible characters, blanks and bytes above ASCII;
// no control characters.
bool isFieldValue(QByteArrayView text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab is the only control byte let through and DEL is refused too; bytes from 0x80 up pass
        // because they are compared unsigned.
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

// The comma-separated items of a header value, trimmed and lower-cased.
QList<QByteArray> listItems(const QByteArray &value)
{
    QList<QByteArray> items;
    // A value without commas gives one item; "a, ,b" gives three, the middle one empty.
    for (const QByteArray &item : value.split(','))
        items.append(item.trimmed().toLower());
    return items;
}

} // namespace

DevConnection::DevConnection(qintptr descriptor, const QSslConfiguration &tls, Limits limits, Handler handler,
                             QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
    , m_limits(limits)
    , m_handler(std::move(handler))
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &DevConnection::idle);
    m_headTimer.setSingleShot(true);
    connect(&m_headTimer, &QTimer::timeout, this, &DevConnection::headTooSlow);
    // The socket never took the descriptor, so it is closed here; finish is queued so that
    // closed() is emitted only after the constructor has returned.
    if (!m_socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        QTimer::singleShot(0, this, &DevConnection::finish);
        return;
    }
    m_socket->setReadBufferSize(kSocketBufferBytes);
    m_socket->setSslConfiguration(tls);
    connect(m_socket, &QSslSocket::readyRead, this, &DevConnection::processInput);
    // Each write that reaches the peer counts as traffic and restarts the idle clock, except while
    // closing, when the grace deadline set by closeGracefully must not be pushed back.
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this] {
        if (!m_closing)
            m_idleTimer.start(m_limits.idleTimeout);
    });
    connect(m_socket, &QSslSocket::disconnected, this, &DevConnection::finish);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] {
        // A failed handshake, a reset, a peer gone: nothing more can be said.
        m_socket->abort();
        finish();
    });
    connect(m_socket, &QSslSocket::sslErrors, this, [this] { m_socket->abort(); });
    // The idle clock runs from the start, so a handshake that stalls is cut as well.
    m_idleTimer.start(m_limits.idleTimeout);
    m_socket->startServerEncryption();
}

DevConnection::~DevConnection() = default;

void DevConnection::idle()
{
    // A reply still being made (delayed or held back by a test) keeps the
    // connection; a connection that was told to close and has not managed
    // to is cut.
    if (m_inHand && !m_closing) {
        m_idleTimer.start(m_limits.idleTimeout);
        return;
    }
    // Nothing is pending, or the closing grace ran out.
    m_socket->abort();
    finish();
}

void DevConnection::headTooSlow()
{
    // A late timeout is ignored once a request is in hand, a close is under way, or parsing has
    // moved past the head.
    if (m_inHand || m_closing || m_finished || m_stage != Stage::head)
        return;
    refuse(408, u"Request header took too long"_s);
}

void DevConnection::finish()
{
    // finish can be reached more than once (disconnected, errorOccurred, idle); the flag makes
    // closed() fire once.
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    m_headTimer.stop();
    emit closed();
    deleteLater();
}

void DevConnection::closeGracefully()
{
    m_closing = true;
    // The idle timer now serves as the closing deadline: when it fires, idle() aborts, since
    // m_closing skips the in-hand exemption.
    m_idleTimer.start(kClosingGrace);
    // Writes what is still buffered, then closes.
    m_socket->disconnectFromHost();
}

// --- reading ------------------------------------------------------------------

void DevConnection::processInput()
{
    // Re-entry guard: a respond() from inside the handler must not start a second loop; respond()
    // queues processInput only when this flag is clear.
    if (m_processing || m_finished)
        return;
    m_processing = true;
    if (!m_closing)
        m_idleTimer.start(m_limits.idleTimeout);
    while (!m_inHand && !m_closing && !m_finished) {
        if (m_socket->bytesAvailable() > 0)
            m_buffer += m_socket->readAll();
        // Every byte restarts the idle timer; the head's own clock does not
        // start again until the next head.
        if (m_stage == Stage::head && !m_buffer.isEmpty() && !m_headTimer.isActive())
            m_headTimer.start(m_limits.headTimeout);
        const Step step = parseStep();
        // The socket's read buffer is capped at kSocketBufferBytes, so bytes may still be waiting:
        // needMore loops to read them, and again loops without reading.
        if (step == Step::needMore && m_socket->bytesAvailable() == 0)
            break;
        if (step == Step::stop)
            break;
    }
    m_processing = false;
}

DevConnection::Step DevConnection::parseStep()
{
    switch (m_stage) {
    case Stage::head: {
        // Blank lines before a request are allowed.
        qsizetype start = 0;
        // Only CR LF pairs are skipped; a lone LF stays and makes the request line malformed.
        while (m_buffer.mid(start, 2) == "\r\n")
            start += 2;
        m_buffer.remove(0, start);
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // Without the blank line yet, a buffer already past maxHeadBytes can never become an
            // acceptable head.
            if (m_buffer.size() > m_limits.maxHeadBytes)
                return refuse(431, u"Request header too large"_s);
            return Step::needMore;
        }
        m_headTimer.stop();
        // A long head and its terminator can arrive in one read, so the head that was found is
        // checked as well.
        if (end > m_limits.maxHeadBytes)
            return refuse(431, u"Request header too large"_s);
        const QByteArray head = m_buffer.left(end);
        // The four terminator bytes go with the head; what follows is the body or the next
        // request.
        m_buffer.remove(0, end + 4);
        return parseHead(head);
    }
    case Stage::body:
        return takeBody();
    case Stage::chunkSize:
        return takeChunkSize();
    case Stage::chunkData:
        return takeChunkData();
    case Stage::chunkEnd:
        if (m_buffer.size() < 2)
            return Step::needMore;
        if (!m_buffer.startsWith("\r\n"))
            return refuse(400, u"Malformed chunked body"_s);
        m_buffer.remove(0, 2);
        m_stage = Stage::chunkSize;
        return Step::again;
    case Stage::trailer:
        return takeTrailer();
    }
    return Step::stop;
}

DevConnection::Step DevConnection::parseHead(const QByteArray &head)
{
    m_request = DevRequest{};
    m_dropBody = false;
    m_bodyLeft = 0;
    // Lines end in CR LF; the head was cut before the last one's.
    QList<QByteArray> fields = head.split('\n');
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        if (!fields[i].endsWith('\r'))
            return refuse(400, u"Malformed request"_s);
        fields[i].chop(1);
    }

    // The request line: method, target, version, one space apart.
    const QList<QByteArray> parts = fields.first().split(' ');
    // Exactly single spaces: a doubled space yields an empty part and more than three pieces.
    if (parts.size() != 3 || !isToken(parts[0]))
        return refuse(400, u"Malformed request line"_s);
    const QByteArray &target = parts[1];
    const QByteArray &version = parts[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        // A well-formed version other than 1.0 or 1.1, such as HTTP/2.0, gets 505; anything else
        // is a malformed line.
        static const QRegularExpression anyVersion(u"^HTTP/[0-9]\\.[0-9]$"_s);
        if (anyVersion.match(QString::fromLatin1(version)).hasMatch())
            return refuse(505, u"HTTP version not supported"_s);
        return refuse(400, u"Malformed request line"_s);
    }
    const bool http10 = version == "HTTP/1.0";
    // Only targets starting with a slash are accepted; absolute URLs and "*" are refused.
    if (!target.startsWith('/'))
        return refuse(400, u"Malformed request target"_s);
    // A fixed scheme and host let QUrl split path from query; the host is never used.
    const QUrl url = QUrl::fromEncoded("https://127.0.0.1" + target, QUrl::TolerantMode);
    if (!url.isValid())
        return refuse(400, u"Malformed request target"_s);
    // Upper-cased, so "get" compares equal to "GET".
    m_request.method = parts[0].toUpper();
    m_request.path = url.path(QUrl::FullyEncoded);
    m_request.query = url.query(QUrl::FullyEncoded);

    std::optional<QByteArray> contentLength;
    std::optional<QByteArray> transferEncoding;
    // HTTP/1.0 closes by default; no header can make it stay open.
    bool closeAsked = http10;
    bool expectsContinue = false;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QByteArray &field = fields[i];
        const qsizetype colon = field.indexOf(':');
        // No name, blanks before the colon, or a folded line: refused, as
        // a proxy in front could read it differently.
        if (colon <= 0 || !isToken(field.left(colon)))
            return refuse(400, u"Malformed header"_s);
        const QByteArray name = field.left(colon);
        // Blanks around the value are trimmed before it is checked and stored.
        const QByteArray value = field.mid(colon + 1).trimmed();
        if (!isFieldValue(value))
            return refuse(400, u"Malformed header"_s);
        m_request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Repeated identical Content-Length headers are accepted; differing values are
            // refused.
            if (contentLength && *contentLength != value)
                return refuse(400, u"Conflicting Content-Length"_s);
            contentLength = value;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // Several Transfer-Encoding headers join into one list, so "gzip" then "chunked"
            // becomes "gzip,chunked" and is refused below.
            transferEncoding = transferEncoding ? *transferEncoding + ',' + value : value;
        } else if (name.compare("Connection", Qt::CaseInsensitive) == 0) {
            if (listItems(value).contains("close"))
                closeAsked = true;
        } else if (name.compare("Expect", Qt::CaseInsensitive) == 0) {
            // Only the exact value 100-continue counts, never for HTTP/1.0, and a later Expect
            // header overrides an earlier one.
            expectsContinue = !http10 && value.compare("100-continue", Qt::CaseInsensitive) == 0;
        }
    }
    m_closeAfter = closeAsked;
    m_headOnly = m_request.method == "HEAD";

    if (transferEncoding) {
        // Both framings at once is how requests get smuggled past a proxy.
        if (contentLength || http10)
            return refuse(400, u"Malformed body framing"_s);
        // The list must be exactly one item, "chunked", case and blanks aside.
        if (listItems(*transferEncoding) != QList<QByteArray>{"chunked"})
            return refuse(501, u"Transfer-Encoding not supported"_s);
        m_stage = Stage::chunkSize;
        // A chunked body's size is unknown up front, so the client is told to continue whatever it
        // sends.
        if (expectsContinue)
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return Step::again;
    }
    if (contentLength) {
        bool ok = false;
        const qint64 length = contentLength->toLongLong(&ok);
        const bool digitsOnly
            = std::all_of(contentLength->begin(), contentLength->end(), [](char c) { return c >= '0' && c <= '9'; });
        // toLongLong alone would accept a sign such as "+5"; the digit check allows only 0-9, and
        // ok fails for values beyond qint64.
        if (!ok || !digitsOnly || contentLength->isEmpty() || length < 0)
            return refuse(400, u"Malformed Content-Length"_s);
        m_bodyLeft = length;
        // An oversize body is still read, so that the 413 reaches a client that is listening;
        // takeBody drains it without keeping it.
        m_dropBody = length > m_limits.maxBodyBytes;
        if (expectsContinue) {
            // The client waits with its body: a refusal needs none of it.
            if (m_dropBody)
                return refuse(413, u"Request body too large"_s);
            // A zero-length body has nothing to send, so no 100 Continue.
            if (length > 0)
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        m_stage = Stage::body;
        return Step::again;
    }
    // No framing header means no body, so the request is whole now.
    return complete();
}

DevConnection::Step DevConnection::takeBody()
{
    // Takes what is buffered but no more than the body needs, so bytes of a pipelined next request
    // stay in m_buffer.
    const qsizetype take = qsizetype(qMin<qint64>(m_bodyLeft, m_buffer.size()));
    if (!m_dropBody)
        m_request.body += m_buffer.left(take);
    m_buffer.remove(0, take);
    m_bodyLeft -= take;
    if (m_bodyLeft > 0)
        return Step::needMore;
    if (m_dropBody) {
        // Read to its end so that the client is there to hear the answer;
        // nothing of it is kept.
        m_inHand = true;
        // thenClose is set, so the connection ends after the 413.
        respond(DevReply::error(413, u"Request body too large"_s), true);
        return Step::stop;
    }
    return complete();
}

DevConnection::Step DevConnection::takeChunkSize()
{
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0) {
        // A size line running past 1024 bytes without CR LF is refused rather than buffered.
        if (m_buffer.size() > 1024)
            return refuse(400, u"Malformed chunked body"_s);
        return Step::needMore;
    }
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 2);
    // Chunk extensions after ';' are dropped.
    if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
        line.truncate(semicolon);
    line = line.trimmed();
    bool ok = false;
    // At most 15 hex digits keeps the value below 2^60, so it cannot overflow; longer lines become
    // -1 and an empty line fails ok. Example: "1a;name=x" becomes "1a", 26 bytes.
    const qint64 size = line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
    if (!ok || size < 0 || line.startsWith('+') || line.startsWith('-'))
        return refuse(400, u"Malformed chunked body"_s);
    // The zero-size last chunk is followed by optional trailer fields and an empty line.
    if (size == 0) {
        m_stage = Stage::trailer;
        m_trailerBytes = 0;
        return Step::again;
    }
    // Checked against the body so far before any of the chunk's data is read, so an oversize
    // chunked body is refused at once, not drained.
    if (m_request.body.size() + size > m_limits.maxBodyBytes)
        return refuse(413, u"Request body too large"_s);
    m_bodyLeft = size;
    m_stage = Stage::chunkData;
    return Step::again;
}

DevConnection::Step DevConnection::takeChunkData()
{
    const qsizetype take = qsizetype(qMin<qint64>(m_bodyLeft, m_buffer.size()));
    m_request.body += m_buffer.left(take);
    m_buffer.remove(0, take);
    m_bodyLeft -= take;
    if (m_bodyLeft > 0)
        return Step::needMore;
    m_stage = Stage::chunkEnd;
    return Step::again;
}

DevConnection::Step DevConnection::takeTrailer()
{
    // Trailer fields are read past and dropped.
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) {
            // Trailer fields share the head's byte limit, counted across all of their lines.
            if (m_trailerBytes + m_buffer.size() > m_limits.maxHeadBytes)
                return refuse(431, u"Request header too large"_s);
            return Step::needMore;
        }
        m_trailerBytes += end + 2;
        m_buffer.remove(0, end + 2);
        // An empty line ends the trailer and with it the request.
        if (end == 0)
            return complete();
        if (m_trailerBytes > m_limits.maxHeadBytes)
            return refuse(431, u"Request header too large"_s);
    }
}

DevConnection::Step DevConnection::complete()
{
    // The stage resets before the handler runs, so the next head can be parsed; exchange hands the
    // request over and leaves m_request empty.
    m_stage = Stage::head;
    m_inHand = true;
    m_handler(*this, std::exchange(m_request, DevRequest{}));
    // A handler that answered at once has cleared m_inHand through respond(), so the loop goes on
    // to a pipelined request; otherwise reading waits for respond().
    return m_inHand ? Step::stop : Step::again;
}

DevConnection::Step DevConnection::refuse(int status, const QString &message)
{
    m_headTimer.stop();
    // Buffered input is dropped, since the connection closes after this reply.
    m_buffer.clear();
    m_inHand = true;
    // The error reply carries its body even when the request was HEAD.
    m_headOnly = false;
    respond(DevReply::error(status, message), true);
    return Step::stop;
}

// --- writing ------------------------------------------------------------------

void DevConnection::respond(const DevReply &reply, bool thenClose)
{
    // One answer per request: a call with nothing in hand, or once closing has begun, does
    // nothing.
    if (!m_inHand || m_closing || m_finished)
        return;
    m_inHand = false;
    // A body without a length ends with the connection.
    const bool close = thenClose || m_closeAfter || reply.lengthUnannounced;
    writeReply(reply, close);
    if (close) {
        closeGracefully();
        return;
    }
    // The connection stays open, and the idle clock restarts from this reply.
    m_idleTimer.start(m_limits.idleTimeout);
    // Requests that came in behind this one are read now.
    if (!m_processing)
        QTimer::singleShot(0, this, &DevConnection::processInput);
}

void DevConnection::hangUp()
{
    if (!m_inHand || m_closing || m_finished)
        return;
    m_inHand = false;
    closeGracefully();
}

void DevConnection::writeReply(const DevReply &reply, bool close)
{
    // Informational answers, 204 and 304 never carry a body; HEAD is told
    // the length GET would send, without the body.
    const bool bodyless = (reply.status >= 100 && reply.status < 200) || reply.status == 204 || reply.status == 304;
    // Always answered as HTTP/1.1, whatever version the request had.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (reply.contentType)
        out += "Content-Type: " + *reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // Example: announcing(100) on a 10-byte body writes "Content-Length: 100", then only the 10
    // bytes.
    if (!bodyless && !reply.lengthUnannounced)
        out += "Content-Length: " + QByteArray::number(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    // For HEAD the length is still announced, but no body follows.
    if (!bodyless && !m_headOnly)
        out += reply.body;
    m_socket->write(out);
}

} // namespace qm::dev
