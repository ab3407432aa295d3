#pragma once

#include "support/TestWindowProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qm::test {

class PrivateSessionBus;

// A private headless Wayland compositor for tests and benchmarks that need
// real toplevels: sway (wlroots, with its IPC socket) or kwin_wayland
// --virtual (on a session bus of its own). Each runs in a 0700 runtime
// folder of its own; sway, which refuses to run as root, runs as an
// unprivileged user ("nobody") when we are root. Nothing of the user's
// session is used. The compositor stops when the session goes.
class WaylandSession
{
public:
    enum class Compositor { Sway, KWin };

    // kwinEntryFor: the KDE desktop entry that gives this program KWin's
    // window-management global (empty: none is written).
    explicit WaylandSession(Compositor compositor, const QString &kwinEntryFor = {});
    ~WaylandSession();
    WaylandSession(const WaylandSession &) = delete;
    WaylandSession &operator=(const WaylandSession &) = delete;

    // The compositor is not installed: the tests of it are skipped.
    bool isMissing() const { return m_missing; }
    bool isRunning() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // The compositor's socket, an absolute path (for WAYLAND_DISPLAY).
    QByteArray display() const { return m_display; }
    // sway's IPC socket; empty for KWin.
    QString swaySocket() const { return m_swaySocket; }
    // An environment for clients of this compositor.
    QProcessEnvironment environment() const;

    // sway: the container of the first view with this app_id; 0 when none.
    qint64 containerOf(const QString &appId);
    // sway: focuses the container; false when sway refused.
    bool focus(qint64 container);
    // sway: the focused view's app_id; empty when none.
    QString focusedAppId();
    // sway: the container sits in the scratchpad.
    bool isInScratchpad(qint64 container);

private:
    bool startSway();
    bool startKWin(const QString &entryFor);
    bool waitForSockets(bool needSwaySocket);

    Compositor m_compositor;
    QTemporaryDir m_dir;
    QTemporaryDir m_clientRuntime;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_process;
    QByteArray m_display;
    QString m_swaySocket;
    QString m_error;
    bool m_missing = false;
};

// One run of the Wayland test window program, ready once it says so.
class WaylandTestWindow : public TestWindowProcess
{
public:
    WaylandTestWindow(WaylandSession &session, const QString &program, const QStringList &arguments);
};

} // namespace qm::test
