#pragma once

#include "Platform/Workspace.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSocketNotifier;
class QFileSystemWatcher;

namespace qm {

class DesktopEntryIndex;

// The workspace of an X11 session, seen through the window manager's EWMH
// properties: the front application is the owner of _NET_ACTIVE_WINDOW, the
// running ones those of _NET_CLIENT_LIST, and changes of either property on
// the root window are the activation and launch events. A window's process
// is the one the server names for the window's client (X-Resource), or
// where it names none, _NET_WM_PID; only for windows of this machine. /proc
// tells the rest; a window without a process and a desktop entry goes by its
// class. Its application is identified once, when the window is first seen.
// Hiding iconifies every window of the application and watches each until
// it is back in view (restored by a task bar, or mapped again by its own
// client), which is told as applicationShownAgain: only those windows'
// changes of state are asked for. Terminating signals its process through a
// pidfd, so a process that has since taken over the id is never touched,
// nor is our own process.
//
// Events are read from the X connection on the main thread as they arrive.
class X11Workspace final : public Workspace
{
    Q_OBJECT
public:
    struct Options
    {
        // The display to connect to; empty: $DISPLAY.
        QByteArray display;
        // Desktop entries that identify applications; null: those of the
        // standard application folders, read again when a folder changes.
        std::shared_ptr<DesktopEntryIndex> entries;
    };

    // Connects to the display. Null, with the reason in *reason, when there
    // is no display to connect to.
    static std::unique_ptr<X11Workspace> open(const Options &options, QString *reason);
    ~X11Workspace() override;

    bool isAvailable() const override;
    QString unavailableReason() const override;
    RunningApplicationPtr frontmostApplication() override;
    QString frontWindowTitle() override;
    QList<RunningApplicationPtr> runningApplications() override;

    struct State;

private:
    explicit X11Workspace(std::shared_ptr<State> state);
    void readEvents();
    void handleClientListChange();
    void handleActiveWindowChange();
    void handleWindowsBackInView();
    void connectionLost();

    std::shared_ptr<State> d;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    bool m_readingEvents = false;
    bool m_readPosted = false;
};

} // namespace qm
