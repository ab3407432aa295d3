#include "Platform/AtSpiBrowserTabReader.h"
#include "Platform/AtSpiAddressWalk.h"
#include "Platform/AtSpiBusClient.h"

#include "support/AtSpiObjectRef.h"
#include "support/Eventually.h"
#include "support/FakeWorkspace.h"
#include "support/PrivateSessionBus.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/WirePeer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::ObjectRef;

// A browser on an accessibility bus of the test's own: this process serves
// the registry's desktop and one application's objects (a window, its tool
// bar and address field), so the bus sees this process as the browser. It
// can be told to stop answering, as a hung browser would.
class FakeAccessibleApplication : public QDBusVirtualObject
{
public:
    struct Node
    {
        quint32 role = 0;
        quint64 states = 0;
        QString text;
        QStringList children;
    };

    explicit FakeAccessibleApplication(QDBusConnection connection)
        : m_connection(connection)
    {
        qDBusRegisterMetaType<ObjectRef>();
        qDBusRegisterMetaType<QList<ObjectRef>>();
        const quint64 showing = quint64(1) << AtSpiTree::showing;
        const quint64 active = quint64(1) << AtSpiTree::active;
        nodes[u"/app/root"_s] = {75, 0, {}, {u"/app/frame"_s}};
        nodes[u"/app/frame"_s] = {AtSpiTree::frame, active | showing, {}, {u"/app/toolbar"_s}};
        nodes[u"/app/toolbar"_s] = {AtSpiTree::toolBar, showing, {}, {u"/app/button"_s, u"/app/field"_s}};
        nodes[u"/app/button"_s] = {43, showing, {}, {}};
        nodes[u"/app/field"_s] = {AtSpiTree::entry, showing, u"blocked.test/some/Path?q=1"_s, {}};
        m_connection.registerService(u"org.a11y.atspi.Registry"_s);
        m_connection.registerVirtualObject(u"/"_s, this, QDBusConnection::SubPath);
    }
    ~FakeAccessibleApplication() override { m_connection.unregisterObject(u"/"_s, QDBusConnection::UnregisterTree); }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++questions;
        if (hangs)
            return true; // never answered
        const QString path = message.path();
        const QString method = message.member();
        QDBusMessage reply;
        if (path == "/org/a11y/atspi/accessible/root"_L1 && method == "GetChildren"_L1) {
            reply = message.createReply(
                QVariant::fromValue(QList<ObjectRef>{{m_connection.baseService(), QDBusObjectPath(u"/app/root"_s)}}));
        } else if (auto node = nodes.constFind(path); node != nodes.constEnd()) {
            if (method == "GetChildren"_L1) {
                QList<ObjectRef> children;
                for (const QString &child : node->children)
                    children.append({m_connection.baseService(), QDBusObjectPath(child)});
                reply = message.createReply(QVariant::fromValue(children));
            } else if (method == "GetRole"_L1) {
                reply = message.createReply(QVariant::fromValue(node->role));
            } else if (method == "GetState"_L1) {
                reply = message.createReply(
                    QVariant::fromValue(QList<uint>{uint(node->states), uint(node->states >> 32)}));
            } else if (method == "GetText"_L1) {
                reply = message.createReply(node->text);
            }
        }
        if (reply.type() != QDBusMessage::ReplyMessage)
            reply = message.createErrorReply(u"org.freedesktop.DBus.Error.UnknownObject"_s, path);
        connection.send(reply);
        return true;
    }

    QMap<QString, Node> nodes;
    bool hangs = false;
    int questions = 0;

private:
    QDBusConnection m_connection;
};

// A socket that takes connections as a bus would, then stops answering:
// at once, or once it has accepted the client's credentials (the client
// then waits for the answer to its greeting).
class StalledBus
{
public:
    explicit StalledBus(bool acceptsCredentials)
    {
        m_server.listen(m_folder.filePath(u"bus"_s));
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, acceptsCredentials] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                if (!acceptsCredentials) {
                    ++stalled;
                    continue;
                }
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    QByteArray &received = m_received[socket];
                    const bool credentialsSeen = received.contains("\r\n");
                    received += socket->readAll();
                    if (!credentialsSeen && received.contains("\r\n"))
                        socket->write("OK 0123456789abcdef0123456789abcdef\r\n");
                    // The greeting follows "BEGIN": never answered.
                    const qsizetype begin = received.indexOf("BEGIN\r\n");
                    if (begin >= 0 && received.size() > begin + 7 && !m_greeted.contains(socket)) {
                        m_greeted.insert(socket);
                        ++stalled;
                    }
                });
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QByteArray address() const { return "unix:path=" + QFile::encodeName(m_server.fullServerName()); }

    // Clients left waiting for an answer.
    int stalled = 0;

private:
    QTemporaryDir m_folder;
    QLocalServer m_server;
    QHash<QLocalSocket *, QByteArray> m_received;
    QSet<QLocalSocket *> m_greeted;
};

// A peer that lies in the way the message format allows: it stands in for
// the bus and a browser at once, and answers every question with a message
// whose body begins with a valid answer and is padded with zeros to a size
// of its choosing. The tree it describes never ends: every object has one
// more below it, and no tool bar anywhere.
class PaddingPeer
{
public:
    explicit PaddingPeer(qsizetype bodySize)
        : m_bodySize(bodySize)
        , m_thread([this] { serve(); })
    {
    }
    ~PaddingPeer()
    {
        m_listener.stop();
        m_thread.join();
    }

    QByteArray address() const { return m_listener.address(); }

    // Questions answered, the greeting left out.
    std::atomic<int> answered{0};

private:
    static void put32(QByteArray &bytes, quint32 value)
    {
        bytes.append((4 - bytes.size() % 4) % 4, '\0');
        char word[4];
        qToLittleEndian(value, word);
        bytes.append(word, 4);
    }
    static void putString(QByteArray &bytes, const QByteArray &text)
    {
        put32(bytes, quint32(text.size()));
        bytes += text + '\0';
    }

    // The member a call names, from its header fields.
    static QByteArray memberOf(const QByteArray &message)
    {
        const qsizetype end = 16 + qFromLittleEndian<quint32>(message.constData() + 12);
        qsizetype at = 16;
        while (at < end) {
            at = (at + 7) & ~qsizetype(7);
            const char code = message[at];
            const char type = message[at + 2];
            at += 4;
            if (type == 'g') {
                at += 1 + quint8(message[at]) + 1;
                continue;
            }
            at = (at + 3) & ~qsizetype(3);
            const quint32 length = qFromLittleEndian<quint32>(message.constData() + at);
            if (type == 'u') {
                at += 4;
                continue;
            }
            if (code == 3)
                return message.mid(at + 4, length);
            at += 4 + length + 1;
        }
        return {};
    }

    // A valid answer to the call, then the padding.
    QByteArray answerTo(const QByteArray &call, quint32 serial)
    {
        const QByteArray member = memberOf(call);
        QByteArray signature;
        QByteArray body;
        if (member == "Hello") {
            signature = "s";
            putString(body, ":1.42");
        } else if (member == "GetChildren") {
            signature = "a(so)";
            QByteArray element;
            putString(element, ":1.7");
            putString(element, "/o/" + QByteArray::number(++m_objects));
            put32(body, quint32(element.size()));
            body.append(4, '\0'); // the array's elements align to eight
            body += element;
        } else if (member == "GetConnectionUnixProcessID") {
            signature = "u";
            put32(body, quint32(getpid()));
        } else if (member == "GetRole") {
            // The application's one child is a window; everything below it
            // a panel.
            signature = "u";
            put32(body, m_objects <= 2 ? quint32(AtSpiTree::frame) : 39U);
        } else if (member == "GetState") {
            signature = "au";
            put32(body, 4);
            put32(body, (1U << AtSpiTree::active) | (1U << AtSpiTree::showing));
        } else {
            signature = "s";
            putString(body, "");
        }
        if (body.size() < m_bodySize)
            body.append(m_bodySize - body.size(), '\0');

        QByteArray fields;
        fields += QByteArray("\x05\x01u\x00", 4);
        put32(fields, serial);
        fields += QByteArray("\x08\x01g\x00", 4) + char(signature.size()) + signature + '\0';
        QByteArray message("l\x02\x00\x01", 4);
        put32(message, quint32(body.size()));
        put32(message, serial + 1000);
        put32(message, quint32(fields.size()));
        message += fields;
        message.append((8 - message.size() % 8) % 8, '\0');
        return message + body;
    }

    void serve()
    {
        test::WireConnection client(m_listener.accept());
        if (!client.isOpen())
            return;
        client.greet();
        bool greeted = false;
        while (const std::optional<QByteArray> call = client.readMessage()) {
            const QByteArray answer = answerTo(*call, qFromLittleEndian<quint32>(call->constData() + 8));
            if (std::exchange(greeted, true))
                ++answered;
            // Written whole or not at all: a client that left ends the loop.
            if (!client.write(answer))
                break;
        }
    }

    test::WireListener m_listener;
    const qsizetype m_bodySize;
    int m_objects = 0;
    std::thread m_thread;
};

std::shared_ptr<test::FakeApplication> browserWithPid(qint64 pid)
{
    return test::FakeApplication::make(u"chromium"_s, u"Chromium"_s, u"chromium"_s, pid);
}

class AtSpiBrowserTabReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        qputenv("AT_SPI_BUS_ADDRESS", bus.address().toUtf8());
        connection = std::make_unique<QDBusConnection>(bus.connect(u"fake-browser"_s));
        ASSERT_TRUE(connection->isConnected());
        browser = std::make_unique<FakeAccessibleApplication>(*connection);
    }
    void TearDown() override
    {
        reader.reset();
        browser.reset();
        QDBusConnection::disconnectFromBus(u"fake-browser"_s);
    }

    // Asks, and records the answer when it comes.
    struct Answer
    {
        bool answered = false;
        std::optional<QString> address;
    };
    std::shared_ptr<Answer> ask(bool anyWindow = false)
    {
        auto answer = std::make_shared<Answer>();
        BrowserTabQuery query{app, u"Chromium"_s, u"-"_s, anyWindow};
        reader->readFrontTabAddress(query, [answer](BrowserTabReading reading) {
            answer->answered = true;
            answer->address = std::move(reading.address);
        });
        return answer;
    }

    qm::test::SavedEnvironmentVariable savedBus{"AT_SPI_BUS_ADDRESS"};
    qm::test::PrivateSessionBus bus;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<FakeAccessibleApplication> browser;
    // Stands for the browser's process: the bus knows it by this process's id.
    std::shared_ptr<test::FakeApplication> app = browserWithPid(getpid());
    std::unique_ptr<AtSpiBrowserTabReader> reader = std::make_unique<AtSpiBrowserTabReader>();
};

const int kLimitMs = int(std::chrono::milliseconds(AtSpiBrowserTabReader::kTimeLimit).count());

// The time limit of a reader whose reads must come through: the program's
// own two seconds are plenty for a browser, but a peer of the test on a busy
// computer may take longer, and a read that gave up early would fail the
// test or show nothing of what it took in. Only a hung read reaches this.
constexpr std::chrono::milliseconds kPatientLimit{30000};
const int kPatientMs = int(kPatientLimit.count());

} // namespace

TEST_F(AtSpiBrowserTabReaderTest, ReadsTheFieldOverTheBusAndAnswersOnTheMainThread)
{
    reader = std::make_unique<AtSpiBrowserTabReader>(kPatientLimit);
    const auto answer = ask();
    // Never before the question returns: the bus is asked on another thread.
    EXPECT_FALSE(answer->answered);
    QM_ASSERT_EVENTUALLY(answer->answered, kPatientMs + 5000);
    EXPECT_EQ(answer->address, u"https://blocked.test/some/Path?q=1"_s);

    // Another process is not this browser.
    app = browserWithPid(getpid() + 100000);
    const auto other = ask();
    QM_ASSERT_EVENTUALLY(other->answered, kPatientMs + 5000);
    EXPECT_EQ(other->address, std::nullopt);

    // A new tab (an empty field): no address in front, but readable.
    app = browserWithPid(getpid());
    browser->nodes[u"/app/field"_s].text.clear();
    const auto front = ask();
    QM_ASSERT_EVENTUALLY(front->answered, kPatientMs + 5000);
    EXPECT_EQ(front->address, std::nullopt);
    const auto any = ask(true);
    QM_ASSERT_EVENTUALLY(any->answered, kPatientMs + 5000);
    EXPECT_EQ(any->address, QString());
}

TEST_F(AtSpiBrowserTabReaderTest, AHungBrowserCostsOneReadInProgressAndOneWaiting)
{
    // The read after the hang must come through: a reader as patient as a
    // busy computer needs.
    reader = std::make_unique<AtSpiBrowserTabReader>(kPatientLimit);
    browser->hangs = true;
    QElapsedTimer clock;
    clock.start();
    const auto first = ask();
    const auto second = ask();
    const auto third = ask();
    // The second question gave its place to the third at once.
    EXPECT_TRUE(second->answered);
    EXPECT_EQ(second->address, std::nullopt);
    EXPECT_FALSE(first->answered);
    EXPECT_FALSE(third->answered);

    // The first gives up after the time limit, then the third has its turn.
    QM_ASSERT_EVENTUALLY(first->answered, kPatientMs + 5000);
    EXPECT_EQ(first->address, std::nullopt);
    // The bus library's timeouts run on Qt's coarse timers, which may fire
    // up to 5 % early.
    EXPECT_GE(clock.elapsed(), kPatientMs * 95 / 100 - 50);
    QM_ASSERT_EVENTUALLY(third->answered, kPatientMs + 5000);
    EXPECT_EQ(third->address, std::nullopt);
    // One question each reached the hung browser: nothing piled up there.
    EXPECT_EQ(browser->questions, 2);

    // Once the browser answers again, so does the reader.
    browser->hangs = false;
    const auto later = ask();
    QM_ASSERT_EVENTUALLY(later->answered, kPatientMs + 5000);
    EXPECT_EQ(later->address, u"https://blocked.test/some/Path?q=1"_s);
}

TEST_F(AtSpiBrowserTabReaderTest, WithoutAnAccessibilityBusItAnswersNothing)
{
    reader.reset();
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/quillmoor-no-bus");
    reader = std::make_unique<AtSpiBrowserTabReader>();
    const auto answer = ask();
    QM_ASSERT_EVENTUALLY(answer->answered, kLimitMs + 5000);
    EXPECT_EQ(answer->address, std::nullopt);
}

// A bus that takes the connection and never answers holds up the read in
// progress and nothing else: the program's other D-Bus exchanges go on, the
// read gives up within its time limit, and stopping waits no longer than that.
TEST_F(AtSpiBrowserTabReaderTest, ABusThatStopsAnsweringHoldsUpOnlyTheRead)
{
    for (const bool acceptsCredentials : {false, true}) {
        SCOPED_TRACE(acceptsCredentials ? "answers the credentials, not the greeting" : "answers nothing");
        StalledBus stalled(acceptsCredentials);
        ASSERT_TRUE(stalled.isListening());
        qputenv("AT_SPI_BUS_ADDRESS", stalled.address());

        // A patient reader: its read reaches the stalled step and is still
        // held there however slowly this computer lets the bus answer the
        // program's other call.
        reader = std::make_unique<AtSpiBrowserTabReader>(kPatientLimit);
        const auto held = ask();
        QM_ASSERT_EVENTUALLY(stalled.stalled == 1, 30000);
        QDBusPendingCallWatcher other(connection->asyncCall(QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"GetId"_s)));
        QM_ASSERT_EVENTUALLY(other.isFinished(), 30000);
        EXPECT_FALSE(other.isError()) << other.error().message().toStdString();
        EXPECT_FALSE(held->answered);

        // Stopped while the bus holds the read: it waits for the read to give
        // up, no longer. The margin stands for a busy computer; a stop that
        // waited a second time limit would pass it.
        QElapsedTimer clock;
        clock.start();
        reader->stop();
        EXPECT_LT(clock.elapsed(), kPatientMs + kPatientMs / 2);
        QM_ASSERT_EVENTUALLY(held->answered, 30000);
        EXPECT_EQ(held->address, std::nullopt);

        // With the program's own limit, a held read gives up by itself.
        reader = std::make_unique<AtSpiBrowserTabReader>();
        const auto answer = ask();
        QM_ASSERT_EVENTUALLY(answer->answered, kLimitMs + 30000);
        EXPECT_EQ(answer->address, std::nullopt);
        reader.reset();
    }
}

TEST_F(AtSpiBrowserTabReaderTest, AReaderGoneDuringAReadNeverAnswers)
{
    browser->hangs = true;
    const auto answer = ask();
    QTest::qWait(100);
    // Waits for the read in progress to give up, then goes.
    reader.reset();
    QTest::qWait(100);
    EXPECT_FALSE(answer->answered);
}

// Every answer of a lying peer is as large as it likes, up to the message
// size limit, and begins with a valid answer: a read takes in no more than
// its byte budget all together, then ends without an address. The read is
// given all the time it needs, so that the budget alone ends it.
TEST_F(AtSpiBrowserTabReaderTest, AReadTakesInNoMoreThanItsByteBudget)
{
    const struct
    {
        const char *name;
        qsizetype bodySize;
    } cases[] = {
        {"answers at the message size limit", AtSpiBusClient::kMaxMessageBytes - 64},
        {"answers of 64 KiB", 64 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaddingPeer peer(c.bodySize);
        reader.reset();
        qputenv("AT_SPI_BUS_ADDRESS", peer.address());
        reader = std::make_unique<AtSpiBrowserTabReader>(kPatientLimit);

        const auto answer = ask();
        QM_ASSERT_EVENTUALLY(answer->answered, kPatientMs + 5000);
        EXPECT_EQ(answer->address, std::nullopt);
        // What the peer offered after its greeting: the answers the read took
        // in and the one it refused. Together they pass the budget, so the
        // budget ended the read (not its time limit or the walk's own
        // bounds); the answer that would pass the budget is the last one
        // asked for.
        const qsizetype offered = qsizetype(peer.answered) * c.bodySize;
        EXPECT_GE(offered, AtSpiBrowserTabReader::kByteLimit);
        EXPECT_LE(offered, AtSpiBrowserTabReader::kByteLimit + c.bodySize);
        reader.reset();
    }
}
