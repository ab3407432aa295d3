#pragma once

#include "DevConnection.h"

#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <deque>

namespace qm::dev {

// Accepts the development backend's connections and hands each to a
// DevConnection. It keeps going when the process runs out of descriptors:
// accepting pauses and is tried again shortly, so the backend serves again as
// soon as descriptors come back. Past `maxConnections` open connections a new
// one is answered 503 and closed. Refusals are given little time; past a few
// at once, accepting pauses and the connections accepted meanwhile wait their
// turn, so that every client past the cap still hears why it was turned away.
class DevListener : public QTcpServer
{
    Q_OBJECT
public:
    struct Settings
    {
        QSslConfiguration tls;
        DevConnection::Limits limits;
        int maxConnections = 256;
        // What a refusal may take, the handshake and the request head
        // included: a client that is slow to say what it wants hears nothing
        // more from a server that has no room for it.
        std::chrono::milliseconds refusalTime{2000};
    };

    DevListener(Settings settings, DevConnection::Handler handler, QObject *parent = nullptr);
    ~DevListener() override;

    // Connections being served (refusals not counted).
    int openConnections() const { return m_open; }

    // A connection cap that leaves room under the process's descriptor limit
    // for the refusals and everything else the process opens.
    static int connectionCapForDescriptorLimit();
    // Raises the soft descriptor limit to the hard one; the new soft limit.
    static quint64 raiseDescriptorLimit();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void acceptFailed();
    // Serves or refuses an accepted connection, or keeps it waiting.
    void take(qintptr descriptor);
    void refuse(qintptr descriptor);
    void refusalEnded();

    Settings m_settings;
    DevConnection::Handler m_handler;
    int m_open = 0;
    int m_refusing = 0;
    bool m_acceptFailing = false;
    // Accepted past the cap while the refusals were all taken.
    std::deque<qintptr> m_waiting;
    QTimer m_retryAccept;
};

} // namespace qm::dev
