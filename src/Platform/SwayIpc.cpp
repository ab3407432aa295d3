/*
 * Talks to sway over its Unix socket using the i3 IPC framing. Each message is the magic bytes,
 * then a payload length and a message type in native byte order, then the payload, and the reply
 * comes back framed the same way. request() keeps one non-blocking connection: ensureConnected()
 * opens it on first use, and disconnect() closes it whenever an exchange goes wrong. One deadline
 * bounds each exchange. findView and isInScratchpad walk the JSON tree that the tree request
 * returns, and moveToScratchpad sends a command that names a container by its id.
 */
#include "Platform/SwayIpc.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
constexpr char kMagic[] = "i3-ipc";
constexpr qsizetype kMagicSize = 6;
// The header is the six magic bytes, then two 32-bit words for length and type, 14 bytes in all.
constexpr qsizetype kHeaderSize = kMagicSize + 8;
constexpr quint32 kRunCommand = 0;
constexpr quint32 kGetTree = 4;
// sway answers in well under a millisecond; a compositor that hangs must
// not hang us.
constexpr int kTimeoutMs = 1000;
// The tree of a crowded desktop is some hundred kilobytes.
constexpr quint32 kMaximumReply = 32 * 1024 * 1024;

// Sends every byte on the non-blocking socket, waiting with poll for room until the deadline.
// MSG_NOSIGNAL makes a closed peer an error return rather than a SIGPIPE.
bool writeAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads exactly size bytes. A recv of 0 means sway closed the socket and ends the read as a
// failure, as does the deadline running out while waiting.
bool readExactly(int fd, char *into, qsizetype size, const QDeadlineTimer &deadline)
{
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into + got, size_t(size - got), 0);
        if (n > 0) {
            got += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLIN, 0};
            if (deadline.hasExpired() || ::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Calls visit on every container of the tree, with the name of the
// workspace it is on.
template <typename Visit>
void walk(const QJsonObject &node, const QString &workspace, Visit &&visit)
{
    // A workspace node's name is passed down to every container beneath it, so each visit learns
    // the workspace its container lies in.
    const QString here
        = node.value("type"_L1).toString() == "workspace"_L1 ? node.value("name"_L1).toString() : workspace;
    visit(node, here);
    // Floating containers hang off floating_nodes rather than nodes, so both lists are walked.
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1StringView(children)).toArray())
            walk(child.toObject(), here, visit);
    }
}

// sway keeps scratchpad windows under a hidden workspace of this name.
const auto kScratchpad = "__i3_scratch"_L1;
} // namespace

// An empty path falls back to $SWAYSOCK; when that is unset too, ensureConnected refuses to
// connect and every request returns a null document.
SwayIpc::SwayIpc(QString socketPath)
    : m_path(socketPath.isEmpty() ? qEnvironmentVariable("SWAYSOCK") : std::move(socketPath))
{
}

SwayIpc::~SwayIpc()
{
    disconnect();
}

void SwayIpc::disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SwayIpc::ensureConnected()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = m_path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus a terminating zero, which the zeroed address supplies, so a
    // path that fills it or is longer is refused.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // The socket is non-blocking, so writeAll and readExactly can wait with poll and give up at
    // the deadline.
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        disconnect();
        return false;
    }
    return true;
}

QJsonDocument SwayIpc::request(quint32 type, const QByteArray &payload)
{
    // A connection that broke (sway restarted) is made again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureConnected())
            return {};
        // One deadline covers the write and both reads of this attempt.
        const QDeadlineTimer deadline(kTimeoutMs);
        QByteArray message(kMagic, kMagicSize);
        // For example, a 5-byte payload of type 0 carries the words 5 and 0 after the magic.
        const quint32 header[2] = {quint32(payload.size()), type};
        message.append(reinterpret_cast<const char *>(header), sizeof header);
        message.append(payload);
        char replyHeader[kHeaderSize];
        // A failed send or a missing header is what a socket closed by a restarted sway looks
        // like. Only this path tries again, on a fresh connection.
        if (!writeAll(m_fd, message, deadline) || !readExactly(m_fd, replyHeader, kHeaderSize, deadline)) {
            disconnect();
            continue;
        }
        quint32 length = 0;
        quint32 replyType = 0;
        std::memcpy(&length, replyHeader + kMagicSize, 4);
        std::memcpy(&replyType, replyHeader + kMagicSize + 4, 4);
        // When the magic is wrong or the length is over the limit, the stream can no longer be
        // read in step, so the connection is dropped.
        if (std::memcmp(replyHeader, kMagic, kMagicSize) != 0 || length > kMaximumReply) {
            disconnect();
            return {};
        }
        QByteArray body(qsizetype(length), Qt::Uninitialized);
        if (!readExactly(m_fd, body.data(), body.size(), deadline)) {
            disconnect();
            return {};
        }
        // Events are not subscribed to, so the reply is the answer.
        if (replyType != type)
            return {};
        // Malformed JSON gives a null document, the same as no reply.
        return QJsonDocument::fromJson(body);
    }
    return {};
}

bool SwayIpc::isReachable()
{
    constexpr quint32 kGetVersion = 7;
    // The version reply is an object with a major field. A null document or any other reply counts
    // as unreachable.
    return request(kGetVersion, {}).object().contains("major"_L1);
}

SwayIpc::View SwayIpc::findView(const QString &appId, const QString &title, const QSet<qint64> &taken)
{
    const QJsonDocument tree = request(kGetTree, {});
    View found;
    View sameAppId;
    walk(tree.object(), QString(), [&](const QJsonObject &node, const QString &) {
        // An XWayland view has no app_id: the protocol reports its X11 class
        // in its place.
        const QJsonValue nodeAppId = node.value("app_id"_L1);
        const QString name = nodeAppId.isString()
            ? nodeAppId.toString()
            : node.value("window_properties"_L1).toObject().value("class"_L1).toString();
        // Once an exact match is found, the rest of the walk does nothing. Containers with no name
        // or another app_id never match.
        if (found.containerId || name.isEmpty() || name != appId)
            return;
        const qint64 id = node.value("id"_L1).toInteger();
        // taken lets callers pass over containers already matched to another window with the same
        // app_id and title.
        if (taken.contains(id))
            return;
        const View view{id, node.value("pid"_L1).toInteger()};
        // The first container, not taken, whose name equals the title wins. Otherwise the first
        // one that matched only the app_id is kept as a fallback.
        if (node.value("name"_L1).toString() == title)
            found = view;
        else if (!sameAppId.containerId)
            sameAppId = view;
    });
    // The title may have changed between the two looks.
    return found.containerId ? found : sameAppId;
}

bool SwayIpc::moveToScratchpad(qint64 containerId)
{
    // Zero, the id of no view, and negative ids are refused without asking sway.
    if (containerId <= 0)
        return false;
    // The container is named by its number only: nothing a window chose
    // (its app_id or title) ever becomes part of a command.
    const QByteArray command = "[con_id=" + QByteArray::number(containerId) + "] move scratchpad";
    const QJsonArray results = request(kRunCommand, command).array();
    // sway answers a command with an array of results, one per command. This single command
    // succeeded when the first result's success is true.
    return !results.isEmpty() && results.first().toObject().value("success"_L1).toBool();
}

bool SwayIpc::isInScratchpad(qint64 containerId)
{
    const QJsonDocument tree = request(kGetTree, {});
    bool inScratchpad = false;
    walk(tree.object(), QString(), [&](const QJsonObject &node, const QString &workspace) {
        // A container missing from the tree leaves the answer false. So does a failed request,
        // whose null document walks as an empty tree.
        if (node.value("id"_L1).toInteger() == containerId)
            inScratchpad = workspace == kScratchpad;
    });
    return inScratchpad;
}

} // namespace qm
