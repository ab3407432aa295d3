#include "Platform/AtSpiBusClient.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

void append32(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToLittleEndian(value, word);
    bytes.append(word, 4);
}

// A method return to the call of this serial, with a body of one string;
// its header may claim a body length of its own.
QByteArray methodReturn(quint32 replySerial, const QByteArray &text, std::optional<quint32> claimedLength = {})
{
    QByteArray body;
    append32(body, quint32(text.size()));
    body += text + '\0';
    QByteArray fields;
    fields += QByteArray("\x05\x01u\x00", 4);
    append32(fields, replySerial);
    fields += QByteArray("\x08\x01g\x00\x01s\x00", 7);
    QByteArray message("l\x02\x00\x01", 4);
    append32(message, claimedLength.value_or(quint32(body.size())));
    append32(message, 1000 + replySerial);
    append32(message, quint32(fields.size()));
    message += fields;
    message.append((8 - message.size() % 8) % 8, '\0');
    return claimedLength ? message : message + body;
}

// A peer on a socket of the test's own that speaks just enough of the bus's
// protocol to greet one client, then answers its first call as told and
// keeps the connection until the client leaves.
class ScriptedPeer
{
public:
    explicit ScriptedPeer(QByteArray answer)
    {
        m_path = m_folder.filePath(u"bus"_s).toUtf8();
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.constData(), sizeof(address.sun_path) - 1);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::listen(m_listener, 1);
        m_thread = std::thread([this, answer = std::move(answer)] { serve(answer); });
    }
    ~ScriptedPeer()
    {
        m_thread.join();
        ::close(m_listener);
    }

    QString address() const { return u"unix:path="_s + QString::fromUtf8(m_path); }

private:
    void serve(const QByteArray &answer)
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        QByteArray received;
        const auto readUntil = [&](qsizetype size) {
            char chunk[4096];
            while (received.size() < size) {
                const ssize_t got = ::read(client, chunk, sizeof(chunk));
                if (got <= 0)
                    return false;
                received.append(chunk, got);
            }
            return true;
        };
        const auto readMessage = [&] {
            if (!readUntil(16))
                return false;
            const qsizetype fields = qFromLittleEndian<quint32>(received.constData() + 12);
            const qsizetype size = ((16 + fields + 7) & ~7) + qFromLittleEndian<quint32>(received.constData() + 4);
            if (!readUntil(size))
                return false;
            received.remove(0, size);
            return true;
        };
        while (!received.contains("\r\n") && readUntil(received.size() + 1)) { }
        ::write(client, "OK 0123456789abcdef0123456789abcdef\r\n", 37);
        while (!received.contains("BEGIN\r\n") && readUntil(received.size() + 1)) { }
        received.remove(0, received.indexOf("BEGIN\r\n") + 7);
        if (readMessage()) {
            const QByteArray hello = methodReturn(1, ":1.42");
            ::write(client, hello.constData(), size_t(hello.size()));
        }
        if (readMessage())
            ::write(client, answer.constData(), size_t(answer.size()));
        while (readUntil(received.size() + 1)) { }
        ::close(client);
    }

    QTemporaryDir m_folder;
    QByteArray m_path;
    int m_listener = -1;
    std::thread m_thread;
};

} // namespace

// What one answer may cost is known from its header before its body is
// read: a peer that announces more than any message may hold is left at
// once, without waiting for, or keeping, what it would send.
TEST(AtSpiBusClient, AnAnswerPastTheSizeLimitIsLeftUnread)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
        std::optional<QString> text;
        bool staysOpen;
    };
    const Case cases[] = {
        {"an ordinary answer", methodReturn(2, "org.a11y.atspi.Registry"), u"org.a11y.atspi.Registry"_s, true},
        {"an answer past the limit", methodReturn(2, {}, quint32(AtSpiBusClient::kMaxMessageBytes) + 1), std::nullopt,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(c.answer);
        AtSpiBusClient client;
        ASSERT_TRUE(client.open(peer.address(), QDeadlineTimer(30'000)));
        std::optional<AtSpiBusClient::Body> body
            = client.call(u":1.1"_s, u"/"_s, u"org.example.Peer"_s, u"Name"_s, {}, QDeadlineTimer(30'000));
        EXPECT_EQ(body && body->signature() == "s" ? body->string() : std::nullopt, c.text);
        EXPECT_EQ(client.isOpen(), c.staysOpen);
        client.close();
    }
}
