#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QSet>
#include <QString>

namespace qm {

// A client of sway's IPC socket ($SWAYSOCK), for what the wlroots toplevel
// protocol leaves out: a window's process, and hiding a window (sway
// ignores the protocol's minimize). Each question is one short, bounded
// exchange on the main thread.
class SwayIpc
{
public:
    // socketPath: the socket; empty: $SWAYSOCK.
    explicit SwayIpc(QString socketPath = {});
    ~SwayIpc();
    SwayIpc(const SwayIpc &) = delete;
    SwayIpc &operator=(const SwayIpc &) = delete;

    bool isConfigured() const { return !m_path.isEmpty(); }
    // sway answers on the socket.
    bool isReachable();

    struct View
    {
        // sway's container id; 0 when no view matched.
        qint64 containerId = 0;
        qint64 pid = 0;
    };
    // The view with this app_id (an XWayland view: this class) and title
    // that is not among `taken`: the first, in the tree's order; else the
    // first with this app_id, should the title have changed meanwhile.
    View findView(const QString &appId, const QString &title, const QSet<qint64> &taken);
    // Moves the container to the scratchpad, where it is out of view until
    // someone shows it again. False when sway refused or did not answer.
    bool moveToScratchpad(qint64 containerId);
    // The container sits in the scratchpad, out of view.
    bool isInScratchpad(qint64 containerId);

    // The reply to one message; a null document when there was none.
    QJsonDocument request(quint32 type, const QByteArray &payload);

private:
    bool ensureConnected();
    void disconnect();

    QString m_path;
    int m_fd = -1;
};

} // namespace qm
