#include "Platform/AtSpiBusClient.h"
#include "support/WirePeer.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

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
        : m_thread([this, answer = std::move(answer)] { serve(answer); })
    {
    }
    ~ScriptedPeer() { m_thread.join(); }

    QString address() const { return QString::fromUtf8(m_listener.address()); }

private:
    void serve(const QByteArray &answer)
    {
        test::WireConnection client(m_listener.accept());
        client.greet();
        if (client.readMessage())
            client.write(methodReturn(1, ":1.42"));
        if (client.readMessage())
            client.write(answer);
        client.drain();
    }

    test::WireListener m_listener;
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
