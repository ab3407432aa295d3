#pragma once

#include "Platform/ToplevelGrouping.h"
#include "Platform/Workspace.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

namespace qm {

class DesktopEntryIndex;
class WaylandConnection;

// What the workspaces of Wayland sessions share: a connection of their own
// to the compositor, read on the main thread through a socket notifier
// (prepare, read, dispatch; requests flushed before the loop sleeps), and
// the grouping of the toplevels a window-management protocol lists into
// applications. A backend binds its protocol's global, tells the grouping
// of each toplevel, and carries out what the applications ask of their
// toplevels.
class WaylandWorkspace : public Workspace, protected ToplevelBackend
{
    Q_OBJECT
public:
    struct Options
    {
        // The compositor to connect to (a socket name or an absolute path);
        // empty: $WAYLAND_DISPLAY.
        QByteArray display;
        // Desktop entries that identify applications; null: those of the
        // standard application folders, read again when a folder changes.
        std::shared_ptr<DesktopEntryIndex> entries;
        // sway's IPC socket; empty: $SWAYSOCK.
        QString swaySocket;
        // The process whose windows are ours (activateOwnWindow()); 0: this
        // process.
        qint64 ownProcess = 0;
    };

    ~WaylandWorkspace() override;

    bool isAvailable() const override;
    QString unavailableReason() const override;
    RunningApplicationPtr frontmostApplication() override;
    QString frontWindowTitle() override;
    QList<RunningApplicationPtr> runningApplications() override;

protected:
    WaylandWorkspace(std::unique_ptr<WaylandConnection> connection, std::shared_ptr<DesktopEntryIndex> entries);

    // Once the backend has bound its global: takes in what runs already
    // (launched before we looked) and starts reading events. False, with the
    // reason, when the compositor went away meanwhile.
    bool start(QString *reason);

    WaylandConnection &connection() const { return *m_connection; }
    ToplevelGrouping &grouping() const { return *m_grouping; }
    // Stops watching for good (the connection broke, or the compositor
    // stopped reporting windows), with the reason for the log.
    void stopWatching(const QString &reason);

    // ToplevelBackend: reads what has arrived without waiting.
    void catchUp() override;
    // A request that changes a toplevel went out (by the protocol or
    // another way): what it changed is read before the next activation is
    // told.
    void noteRequestSent() { m_requestSent = true; }

private:
    void readEvents();
    void emitEvents();
    // What was asked of the compositor has been carried out (false: the
    // connection was lost).
    bool requestsAnswered();

    std::unique_ptr<WaylandConnection> m_connection;
    std::shared_ptr<DesktopEntryIndex> m_entries;
    std::shared_ptr<ToplevelGrouping> m_grouping;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    QString m_lostReason;
    bool m_emitting = false;
    bool m_emitPosted = false;
    bool m_requestSent = false;
};

} // namespace qm
