// The backend's connections under careless clients and heavy use: one reply
// per request as HTTP frames it, connections closed when asked, when idle and
// past the cap, serving again after the process ran out of descriptors, and
// memory that does not grow with the requests served.
#include "DevBackendFixture.h"

#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using test::HttpReply;

// Waits while `count()` keeps growing towards `target` and gives what it
// reached: it gives up only once the count has stood still for `stall`. A
// loaded machine (or a sanitizer's allocator) slows every step, which a fixed
// bound on the whole would take for a failure.
int countWhileItGrows(const std::function<int()> &count, int target, std::chrono::milliseconds stall)
{
    int reached = count();
    while (reached < target && test::spinUntil([&] { return count() != reached; }, stall))
        reached = count();
    return reached;
}

// A client that writes its request bytes as they stand and keeps every byte
// of the answer. Without TLS it never starts the handshake at all.
class RawClient
{
public:
    explicit RawClient(quint16 port, bool tls = true)
    {
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        if (tls)
            socket.connectToHostEncrypted(u"127.0.0.1"_s, port);
        else
            socket.connectToHost(u"127.0.0.1"_s, port);
    }
    bool waitEncrypted()
    {
        return test::spinUntil([&] { return socket.isEncrypted(); }, 10s);
    }
    bool waitClosedByServer(std::chrono::milliseconds limit = 10s)
    {
        const bool closed = test::spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, limit);
        received += socket.readAll();
        return closed;
    }

    QSslSocket socket;
    QByteArray received;
};

// A client that sends a request head a byte at a time and never finishes it.
class TrickleClient : public RawClient
{
public:
    explicit TrickleClient(quint16 port, std::chrono::milliseconds gap = 50ms)
        : RawClient(port)
    {
        QObject::connect(&socket, &QSslSocket::encrypted, &socket, [this] { shookHands = true; });
        QObject::connect(&timer, &QTimer::timeout, &socket, [this] {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                timer.stop();
                return;
            }
            if (socket.isEncrypted())
                socket.write(QByteArray(1, kHead[sent++ % kHead.size()]));
        });
        timer.start(gap);
    }

    static inline const QByteArray kHead = "GET /v1/app-config HTTP/1.1\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaa";
    QTimer timer;
    qsizetype sent = 0;
    bool shookHands = false;
};

struct RawReply
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// The replies in a stream of bytes; those at `headOnly` positions answer a
// HEAD and carry no body whatever their length says. Bytes that make no
// whole reply end the list with a status of -1.
QList<RawReply> splitReplies(QByteArray bytes, const QList<int> &headOnly = {})
{
    QList<RawReply> replies;
    while (!bytes.isEmpty()) {
        RawReply reply;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        if (end < 0 || !lines.first().startsWith("HTTP/1.1 ")) {
            replies.append(RawReply{-1, {}, bytes});
            break;
        }
        reply.status = lines.first().mid(9, 3).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            reply.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        bytes.remove(0, end + 4);
        const qsizetype length = headOnly.contains(replies.size()) ? 0 : reply.header("Content-Length").toLongLong();
        if (bytes.size() < length) {
            replies.append(RawReply{-1, {}, bytes});
            break;
        }
        reply.body = bytes.left(length);
        bytes.remove(0, length);
        replies.append(reply);
    }
    return replies;
}

QList<int> statuses(const QList<RawReply> &replies)
{
    QList<int> list;
    for (const RawReply &reply : replies)
        list.append(reply.status);
    return list;
}

// The process's soft descriptor limit, lowered for a while.
class LoweredDescriptorLimit
{
public:
    explicit LoweredDescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_ok = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~LoweredDescriptorLimit() { restore(); }
    void restore() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

int highestOpenDescriptor()
{
    int highest = 0;
    for (const QString &name : QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
        highest = qMax(highest, name.toInt());
    return highest;
}

qint64 residentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

class ConnectionTest : public test::DevBackendTest
{
public:
    // The answer to a plain GET, or status 0 when none came in time.
    HttpReply getWithin(const QString &url, std::chrono::milliseconds limit)
    {
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(QDir(dev::DevBackend::pkiDir()).filePath(u"root.pem"_s));
        request.setSslConfiguration(ssl);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        test::spinUntil([&] { return reply->isFinished(); }, limit);
        HttpReply result;
        if (reply->isFinished()) {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.body = reply->readAll();
        }
        return result;
    }
};

// After each request in the table comes this one: one more reply than the
// row expects would show up before it; an answered close would end the
// connection before it.
const QByteArray kLastRequest = "GET /v1/app-config HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

TEST_F(ConnectionTest, EachRequestGetsOneReplyFramedAsHttpSays)
{
    backend.recordRequests();
    const QByteArray appConfig = get(u"/app-config"_s, QString()).body;
    const QByteArray twoMiB(2 * 1024 * 1024, 'x');
    const struct
    {
        const char *name;
        QByteArray request;
        QList<int> statuses; // of this request and the one after it
        QList<int> headOnly;
    } cases[] = {
        {"HEAD gets the head without the body", "HEAD /v1/app-config HTTP/1.1\r\nHost: x\r\n\r\n", {200, 200}, {0}},
        {"HEAD of an unknown path", "HEAD /v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n", {404, 200}, {0}},
        {"websocket upgrade is answered once",
         "GET /v1/app-config HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         {200, 200},
         {}},
        {"h2c upgrade is answered once",
         "GET /v1/app-config HTTP/1.1\r\nHost: x\r\nConnection: Upgrade, HTTP2-Settings\r\nUpgrade: h2c\r\n"
         "HTTP2-Settings: AAMAAABkAARAAAAAAAIAAAAA\r\n\r\n",
         {200, 200},
         {}},
        {"keep-alive carries on", "GET /v1/app-config HTTP/1.1\r\nHost: x\r\n\r\n", {200, 200}, {}},
        {"Connection: close ends it after the reply",
         "GET /v1/app-config HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, close\r\n\r\n",
         {200},
         {}},
        {"HTTP/1.0 ends it after the reply", "GET /v1/app-config HTTP/1.0\r\n\r\n", {200}, {}},
        {"a chunked body is read",
         "POST /v1/auth/refresh HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
         "7\r\n{\"refre\r\n10;ext=1\r\nshToken\":\"nope\"}\r\n0\r\n\r\n",
         {401, 200},
         {}},
        {"an oversized body is refused and the connection ended",
         "POST /v1/auth/refresh HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(twoMiB.size())
             + "\r\n\r\n" + twoMiB,
         {413},
         {}},
        {"a client that waits to send its body is told to go on",
         "POST /v1/auth/refresh HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n{}",
         {100, 400, 200},
         {}},
        {"a client that waits to send too large a body is refused at once",
         "POST /v1/auth/refresh HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 2097152\r\n\r\n",
         {413},
         {}},
        {"no request line", "GARBAGE\r\n\r\n", {400}, {}},
        {"another HTTP version", "GET /v1/app-config HTTP/2.0\r\n\r\n", {505}, {}},
        {"a target that is no path", "GET app-config HTTP/1.1\r\n\r\n", {400}, {}},
        {"two framings at once",
         "POST /v1/auth/refresh HTTP/1.1\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         {400},
         {}},
        {"two different lengths",
         "POST /v1/auth/refresh HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
         {400},
         {}},
        {"a folded header", "GET /v1/app-config HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", {400}, {}},
        {"a bare line feed", "GET /v1/app-config HTTP/1.1\nHost: x\r\n\r\n", {400}, {}},
        {"a head without end", "GET /v1/app-config HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'), {431}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        RawClient client(backend.port());
        client.socket.write(c.request + kLastRequest);
        ASSERT_TRUE(client.waitClosedByServer());
        const QList<RawReply> replies = splitReplies(client.received, c.headOnly);
        EXPECT_EQ(statuses(replies), c.statuses);
        if (replies.isEmpty())
            continue;
        const RawReply &first = replies.first();
        // The server says when it ends the connection.
        EXPECT_EQ(replies.last().header("Connection"), "close");
        EXPECT_EQ(first.header("Connection") == "close", c.statuses.size() == 1);
        if (c.headOnly.contains(0) && first.status == 200) {
            EXPECT_EQ(first.header("Content-Length"), QByteArray::number(appConfig.size()));
            EXPECT_EQ(replies.value(1).body, appConfig);
        }
        if (first.status >= 400 && !c.headOnly.contains(0)) {
            EXPECT_FALSE(QJsonDocument::fromJson(first.body).object().value(u"error"_s).toString().isEmpty());
        }
        // A refused body never reaches the routes or the log.
        for (const dev::DevRequest &request : backend.requests())
            EXPECT_LE(request.body.size(), 64);
    }
}

TEST_F(ConnectionTest, IdleConnectionsAreClosed)
{
    dev::DevBackend::Options options;
    options.idleTimeout = 200ms;
    dev::DevBackend quick(dev::DevBackend::developmentIdentity(), options);
    ASSERT_TRUE(quick.listen());

    RawClient silentAfterHandshake(quick.port());
    ASSERT_TRUE(silentAfterHandshake.waitEncrypted());
    RawClient neverShakesHands(quick.port(), false);
    RawClient halfARequest(quick.port());
    halfARequest.socket.write("GET /v1/app-config HTTP/1.1\r\n");
    RawClient afterAReply(quick.port());
    afterAReply.socket.write("GET /v1/app-config HTTP/1.1\r\n\r\n");

    for (RawClient *client : {&silentAfterHandshake, &neverShakesHands, &halfARequest, &afterAReply})
        EXPECT_TRUE(client->waitClosedByServer());
    EXPECT_EQ(statuses(splitReplies(afterAReply.received)), QList<int>{200});
    EXPECT_TRUE(test::spinUntil([&] { return quick.openConnections() == 0; }, 5s));

    // A reply held back keeps its connection past the idle time.
    quick.script("GET", u"/app-config"_s, dev::DevReply::json(QJsonObject{}).heldBack());
    RawClient waiting(quick.port());
    waiting.socket.write("GET /v1/app-config HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(test::spinUntil([&] { return quick.openConnections() == 1 && waiting.socket.isEncrypted(); }, 5s));
    EXPECT_FALSE(waiting.waitClosedByServer(600ms));
    quick.releaseHeld();
    EXPECT_TRUE(waiting.waitClosedByServer());
    EXPECT_EQ(statuses(splitReplies(waiting.received)), QList<int>{200});
}

TEST_F(ConnectionTest, ConnectionsPastTheCapAreRefusedPolitely)
{
    dev::DevBackend::Options options;
    options.maxConnections = 2;
    dev::DevBackend capped(dev::DevBackend::developmentIdentity(), options);
    ASSERT_TRUE(capped.listen());

    auto first = std::make_unique<RawClient>(capped.port());
    RawClient second(capped.port());
    ASSERT_TRUE(first->waitEncrypted());
    ASSERT_TRUE(second.waitEncrypted());
    ASSERT_TRUE(test::spinUntil([&] { return capped.openConnections() == 2; }, 5s));

    RawClient third(capped.port());
    third.socket.write("GET /v1/app-config HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(third.waitClosedByServer());
    const QList<RawReply> refused = splitReplies(third.received);
    ASSERT_EQ(statuses(refused), QList<int>{503});
    EXPECT_EQ(QJsonDocument::fromJson(refused.first().body).object().value(u"error"_s).toString(),
              u"Too many connections"_s);
    EXPECT_EQ(refused.first().header("Connection"), "close");

    // Room again once one goes.
    first.reset();
    ASSERT_TRUE(test::spinUntil([&] { return capped.openConnections() == 1; }, 5s));
    RawClient fourth(capped.port());
    fourth.socket.write(kLastRequest);
    ASSERT_TRUE(fourth.waitClosedByServer());
    EXPECT_EQ(statuses(splitReplies(fourth.received)), QList<int>{200});
}

TEST_F(ConnectionTest, SlowHeadsLoseTheirPlaceToWholeRequests)
{
    // Every connection the cap allows is taken by a client that trickles a
    // head in, a byte well within the idle time: each byte used to keep it.
    dev::DevBackend::Options options;
    options.maxConnections = 2;
    options.idleTimeout = 5s;
    options.headTimeout = 400ms;
    dev::DevBackend capped(dev::DevBackend::developmentIdentity(), options);
    ASSERT_TRUE(capped.listen());
    TrickleClient first(capped.port());
    TrickleClient second(capped.port());
    ASSERT_TRUE(first.waitEncrypted());
    ASSERT_TRUE(second.waitEncrypted());

    for (TrickleClient *slow : {&first, &second}) {
        ASSERT_TRUE(slow->waitClosedByServer(4s));
        const QList<RawReply> replies = splitReplies(slow->received);
        EXPECT_EQ(statuses(replies), QList<int>{408});
    }
    RawClient whole(capped.port());
    whole.socket.write(kLastRequest);
    ASSERT_TRUE(whole.waitClosedByServer());
    EXPECT_EQ(statuses(splitReplies(whole.received)), QList<int>{200});
}

TEST_F(ConnectionTest, EveryClientPastTheCapIsAnswered)
{
    // The one connection allowed waits for a reply held back; more clients
    // than the refusals served at once trickle their heads in.
    dev::DevBackend::Options options;
    options.maxConnections = 1;
    options.headTimeout = 300ms;
    // This thread makes every handshake, the clients' and the server's: on
    // a busy computer forty of them take longer than a refusal's two seconds,
    // and a client cut off in its handshake is no proof of a client left
    // unanswered. The refusals still end at their head limit.
    options.refusalTime = 60s;
    dev::DevBackend capped(dev::DevBackend::developmentIdentity(), options);
    ASSERT_TRUE(capped.listen());
    capped.script("GET", u"/app-config"_s, dev::DevReply::json(QJsonObject{}).heldBack());
    RawClient served(capped.port());
    served.socket.write("GET /v1/app-config HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(test::spinUntil([&] { return capped.openConnections() == 1 && served.socket.isEncrypted(); }, 5s));

    std::vector<std::unique_ptr<TrickleClient>> slow;
    for (int i = 0; i < 40; ++i)
        slow.push_back(std::make_unique<TrickleClient>(capped.port()));
    // Every one of them accepted (the first refusals may be over already).
    const auto shookHands
        = [&] { return int(std::count_if(slow.begin(), slow.end(), [](const auto &c) { return c->shookHands; })); };
    ASSERT_EQ(countWhileItGrows(shookHands, 40, 10s), 40);

    // Told why, not cut off without a word.
    RawClient late(capped.port());
    late.socket.write(kLastRequest);
    ASSERT_TRUE(late.waitClosedByServer());
    const QList<RawReply> refused = splitReplies(late.received);
    ASSERT_EQ(statuses(refused), QList<int>{503});
    EXPECT_EQ(refused.first().header("Retry-After"), "1");

    capped.releaseHeld();
}

TEST_F(ConnectionTest, ServesAgainOnceDescriptorsComeBack)
{
    // A few hundred connections wait to be accepted while the process has
    // room for only a handful more descriptors.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(backend.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> clients;
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        clients.push_back(fd);
    }
    LoweredDescriptorLimit limit(rlim_t(highestOpenDescriptor() + 8));
    ASSERT_TRUE(limit.ok());
    test::spinUntil([] { return false; }, 500ms);
    EXPECT_LE(backend.openConnections(), 16);

    for (const int fd : clients)
        ::close(fd);
    // Still under the lowered limit: the descriptors the clients held are
    // enough.
    const HttpReply reply = getWithin(backend.baseUrl() + u"/app-config"_s, 20s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.body.isEmpty());
}

TEST_F(ConnectionTest, MemoryStaysBoundedOverManyRequests)
{
    const QByteArray accepted(900 * 1024, ' ');
    const QByteArray refused(2 * 1024 * 1024, ' ');
    const auto round = [&](int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(send("POST", u"/auth/refresh"_s, accepted).status, 400);
            if (i % 4 == 0) {
                EXPECT_EQ(send("POST", u"/auth/refresh"_s, refused).status, 413);
            }
        }
    };
    round(6);
    const qint64 before = residentBytes();
    // Kept, these bodies would come to over 20 MiB.
    round(16);
    const qint64 grown = residentBytes() - before;
    EXPECT_LT(grown, 12 * 1024 * 1024) << grown;
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ConnectionTest, RequestLogIsKeptOnlyWhenAskedAndBounded)
{
    ASSERT_EQ(get(u"/app-config"_s, QString()).status, 200);
    EXPECT_TRUE(backend.requests().isEmpty());

    backend.recordRequests(3);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(get(u"/app-config?n=%1"_s.arg(i), QString()).status, 200);
    EXPECT_EQ(send("POST", u"/auth/refresh"_s, QByteArray(2 * 1024 * 1024, ' ')).status, 413);
    QStringList queries;
    for (const dev::DevRequest &request : backend.requests())
        queries.append(request.query);
    EXPECT_EQ(queries, (QStringList{u"n=2"_s, u"n=3"_s, u"n=4"_s}));
}

// --- the program --------------------------------------------------------------

// The descriptor limits of a running process, as /proc shows them.
struct ProcessLimit
{
    QByteArray soft;
    QByteArray hard;
};

ProcessLimit descriptorLimitOf(qint64 pid)
{
    QFile limits(u"/proc/%1/limits"_s.arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files")) {
            const QList<QByteArray> fields = line.mid(14).simplified().split(' ');
            return {fields.value(0), fields.value(1)};
        }
    }
    return {};
}

TEST_F(ConnectionTest, ProgramRaisesItsDescriptorLimitAndMergesTheGivenAppConfig)
{
    const QJsonObject config{
        {u"maintenanceMode"_s, true}, {u"maintenanceMessage"_s, u"Back soon"_s}, {u"minVersion"_s, u"99.0.0"_s}};
    QProcess program;
    program.setProgram(QStringLiteral(QM_DEVBACKEND_BINARY));
    program.setArguments({u"--app-config"_s, QString::fromUtf8(QJsonDocument(config).toJson())});
    {
        // Started with a low soft limit, which it raises to the hard one.
        LoweredDescriptorLimit limit(256);
        ASSERT_TRUE(limit.ok());
        program.start();
        ASSERT_TRUE(program.waitForStarted());
    }
    ASSERT_TRUE(program.waitForReadyRead(20000));
    const QString baseUrl = QString::fromUtf8(program.readLine().trimmed());
    ASSERT_TRUE(baseUrl.startsWith(u"https://127.0.0.1:"_s)) << baseUrl.toStdString();

    const ProcessLimit theirs = descriptorLimitOf(program.processId());
    EXPECT_EQ(theirs.soft, theirs.hard);
    EXPECT_NE(theirs.soft, "256");

    const HttpReply reply = getWithin(baseUrl + u"/app-config"_s, 20s);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(reply.body).object(), config);
    program.kill();
    program.waitForFinished();

    // Only some fields given: the rest keep their defaults, so the answer is
    // still one the client takes (it refuses one without maintenanceMode).
    QProcess partial;
    partial.start(QStringLiteral(QM_DEVBACKEND_BINARY), {u"--app-config"_s, u"{\"minVersion\":\"99.0.0\"}"_s});
    ASSERT_TRUE(partial.waitForReadyRead(20000));
    const QString partialUrl = QString::fromUtf8(partial.readLine().trimmed());
    const HttpReply merged = getWithin(partialUrl + u"/app-config"_s, 20s);
    EXPECT_EQ(QJsonDocument::fromJson(merged.body).object(),
              (QJsonObject{{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"99.0.0"_s}}));
    partial.kill();
    partial.waitForFinished();

    for (const QString &bad : {u"[1, 2]"_s, u"{not json"_s, u""_s}) {
        SCOPED_TRACE(bad.toStdString());
        QProcess refused;
        refused.setProcessChannelMode(QProcess::MergedChannels);
        refused.start(QStringLiteral(QM_DEVBACKEND_BINARY), {u"--app-config"_s, bad});
        ASSERT_TRUE(refused.waitForFinished(20000));
        EXPECT_EQ(refused.exitCode(), 2);
        EXPECT_TRUE(refused.readAll().contains("--app-config"));
    }
}

} // namespace
} // namespace qm
