#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace qm {

// A connection of its own to the accessibility bus: the little of the D-Bus
// wire protocol the address walk needs (method calls out, their replies in),
// over a plain socket on the calling thread, every step bounded by a
// deadline.
//
// Qt D-Bus is not used for this bus: Qt connects every bus on its one D-Bus
// thread and waits there for the bus's greeting, so a bus that accepts the
// connection and never answers would stall the program's every D-Bus
// exchange (the session bus included), not only the read.
//
// One thread at a time.
class AtSpiBusClient
{
public:
    // No one message may cost more than this: a peer that sends more is
    // left (the connection is closed).
    static constexpr qsizetype kMaxMessageBytes = 4 * 1024 * 1024;

    using Argument = std::variant<QString, qint32>;

    // A reply's body (or a message's header), read piece by piece in the
    // order of its signature, each piece aligned from the message's start.
    // Every read checks the bounds: a short or malformed body gives nothing.
    class Body
    {
    public:
        Body(QByteArray data, QByteArray signature, bool bigEndian, qsizetype position = 0);

        const QByteArray &signature() const { return m_signature; }
        std::optional<quint8> u8();
        std::optional<quint32> u32();
        // A string or an object path.
        std::optional<QString> string();
        std::optional<QByteArray> signatureValue();
        // Passes over one value of a basic type; false for any other type.
        bool skip(char type);
        // Opens an array whose elements align to elementAlignment; the
        // offset where it ends, for atEnd().
        std::optional<qsizetype> beginArray(int elementAlignment);
        bool atEnd(qsizetype arrayEnd) const { return m_position >= arrayEnd; }
        bool align(int alignment);

    private:
        QByteArray m_data;
        QByteArray m_signature;
        bool m_bigEndian = false;
        qsizetype m_position = 0;
    };

    AtSpiBusClient() = default;
    ~AtSpiBusClient();
    AtSpiBusClient(const AtSpiBusClient &) = delete;
    AtSpiBusClient &operator=(const AtSpiBusClient &) = delete;

    // Connects to the bus at a D-Bus address ("unix:path=…" or
    // "unix:abstract=…", several separated by ';'), authenticates and greets
    // it, all before the deadline. False when none of that came through.
    bool open(const QString &address, QDeadlineTimer deadline);
    bool isOpen() const { return m_socket >= 0; }
    void close();

    // Calls a method and waits for its reply until the deadline. Nothing
    // for an error reply, no reply in time or a broken connection; the
    // connection is closed when it can no longer be trusted to be in step
    // (a message cut off, too large or malformed).
    //
    // With bytesLeft, every message taken in while waiting (the reply and
    // whatever comes before it) is paid for from it, each before it is read:
    // a message larger than what is left is not read, and the connection is
    // closed, since the message cannot be passed over unread.
    std::optional<Body> call(const QString &service, const QString &path, const QString &interface,
                             const QString &method, const QList<Argument> &arguments, QDeadlineTimer deadline,
                             qsizetype *bytesLeft = nullptr);

private:
    bool connectTo(const QString &address, QDeadlineTimer deadline);
    bool authenticate(QDeadlineTimer deadline);
    bool writeAll(const QByteArray &bytes, QDeadlineTimer deadline);
    // Waits until at least `size` bytes are buffered.
    bool fill(qsizetype size, QDeadlineTimer deadline);

    int m_socket = -1;
    QByteArray m_buffer;
    quint32 m_serial = 0;
};

} // namespace qm
