#pragma once

#include "support/TestWindowProcess.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct xcb_connection_t;

namespace qm::test {

class PrivateSessionBus;

// A private X server (Xvfb, on a display number it picks itself), by default
// with the openbox window manager on a configuration of its own, for tests
// and benchmarks that need real windows. Nothing of the user's session is
// used or changed. Both programs are stopped when the session goes. xfwm4
// reads its settings over the session bus: it gets a bus of its own.
class X11Session
{
public:
    enum class WindowManager { Openbox, Xfwm4, None };

    // serverArguments: more of Xvfb's own ("-extension", "X-Resource" for a
    // server that cannot name a window's client).
    explicit X11Session(WindowManager windowManager = WindowManager::Openbox, QStringList serverArguments = {});
    ~X11Session();
    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    // The server runs and accepts connections and, unless the session is
    // bare, the window manager has announced itself; when not, error() says
    // why.
    bool isRunning() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // ":N".
    QByteArray display() const { return m_display; }
    // An environment for child processes that points at this display.
    QProcessEnvironment environment() const;

    // Asks the window manager to bring the window to the front, as a pager
    // would (it is de-iconified when needed).
    void activate(quint32 window);
    // Waits (up to timeoutMs) until the window manager lists all these
    // windows in _NET_CLIENT_LIST.
    bool waitUntilListed(const QList<quint32> &windows, int timeoutMs);
    // Waits (up to timeoutMs) until the window manager reports this window
    // active.
    bool waitForActiveWindow(quint32 window, int timeoutMs);
    // The window manager's _NET_ACTIVE_WINDOW.
    quint32 activeWindow();
    // ICCCM WM_STATE says the window is iconified.
    bool isIconic(quint32 window);

    // Stops the X server (the window manager follows).
    void stopServer();

private:
    bool startServer();
    bool connect();
    bool startWindowManager();
    QString windowManagerName() const;
    bool waitForWindowManager(int timeoutMs);
    bool waitUntilWindowsAreManaged(const QDeadlineTimer &deadline);
    bool waitForRoot(const std::function<bool()> &condition, int timeoutMs);

    QTemporaryDir m_dir;
    WindowManager m_kind = WindowManager::None;
    QStringList m_serverArguments;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_server;
    QProcess m_windowManager;
    QByteArray m_display;
    QString m_error;
    xcb_connection_t *m_connection = nullptr;
};

// An atom of the display, made when it does not exist yet.
quint32 internAtom(xcb_connection_t *c, const char *name);
// The first 32-bit value of a window's property; 0 when it has none.
quint32 firstWord(xcb_connection_t *c, quint32 window, quint32 property);

// One run of the test window program: windows with the properties its
// arguments ask for, in a process of their own. Ready once the windows are
// mapped and listed by the window manager.
class TestWindow : public TestWindowProcess
{
public:
    TestWindow(X11Session &session, const QString &program, const QStringList &arguments);
    // The same, with the environment given (a client that reaches the
    // server another way: DISPLAY over TCP).
    TestWindow(X11Session &session, const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment);

    const QList<quint32> &windows() const { return m_windows; }

private:
    QList<quint32> m_windows;
};

} // namespace qm::test
