#pragma once

#include "DevReply.h"
#include "DevRequest.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

#include <chrono>
#include <functional>

class QSslSocket;

namespace qm::dev {

// One client connection of the development backend: TLS over an accepted
// descriptor, then HTTP/1.1 requests read one at a time, each answered with
// exactly one reply (a HEAD reply without its body; an upgrade request is
// answered like any other, the protocol stays). The connection closes after
// the reply when the client asks for it ("Connection: close", or HTTP/1.0),
// after a request it cannot read, when a request head takes too long to come
// whole, and once it has been idle too long, the TLS handshake included. It
// deletes itself when it is gone.
class DevConnection : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        // The request line and headers together.
        qsizetype maxHeadBytes = 64 * 1024;
        // Larger bodies are read and dropped, then refused with 413.
        qsizetype maxBodyBytes = 1024 * 1024;
        // No traffic for this long closes the connection, unless a reply to
        // it is still being made.
        std::chrono::milliseconds idleTimeout{30000};
        // A request head must be whole this long after its first byte, however
        // its bytes trickle in: otherwise it is answered 408 and the connection
        // ends, so that clients sending a byte now and then cannot keep their
        // connections (and the connection cap) for ever.
        std::chrono::milliseconds headTimeout{10000};
    };
    // Gets each whole request; its reply comes through respond(), at once or
    // later.
    using Handler = std::function<void(DevConnection &, DevRequest)>;

    DevConnection(qintptr descriptor, const QSslConfiguration &tls, Limits limits, Handler handler,
                  QObject *parent = nullptr);
    ~DevConnection() override;

    // Answers the request in hand (none: ignored); `thenClose` ends the
    // connection after it whatever the client asked.
    void respond(const DevReply &reply, bool thenClose = false);
    // Ends the connection without answering the request in hand.
    void hangUp();

signals:
    // The connection is closed; it is deleted right after.
    void closed();

private:
    enum class Stage { head, body, chunkSize, chunkData, chunkEnd, trailer };
    enum class Step { needMore, again, stop };

    void processInput();
    Step parseStep();
    Step parseHead(const QByteArray &head);
    Step takeBody();
    Step takeChunkSize();
    Step takeChunkData();
    Step takeTrailer();
    Step complete();
    // A request that cannot be read: the error reply, then the end.
    Step refuse(int status, const QString &message);
    void writeReply(const DevReply &reply, bool close);
    void closeGracefully();
    void finish();
    void idle();
    void headTooSlow();

    QSslSocket *m_socket = nullptr;
    Limits m_limits;
    Handler m_handler;
    QTimer m_idleTimer;
    // Runs from the first byte of a request head until the head is whole.
    QTimer m_headTimer;

    QByteArray m_buffer;
    Stage m_stage = Stage::head;
    DevRequest m_request;
    bool m_headOnly = false;
    bool m_closeAfter = false;
    // Body bytes still to come (a fixed length or the current chunk).
    qint64 m_bodyLeft = 0;
    // The body is too large: its bytes are dropped as they come.
    bool m_dropBody = false;
    qsizetype m_trailerBytes = 0;

    bool m_inHand = false;
    bool m_processing = false;
    bool m_closing = false;
    bool m_finished = false;
};

} // namespace qm::dev
