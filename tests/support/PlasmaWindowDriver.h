#pragma once

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QSocketNotifier;
struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace qm {
class WaylandConnection;
}

namespace qm::test {

// Moves KWin's focus the way a task bar does, and sees what KWin has done:
// a connection of its own to KWin's window management (the program must be
// one KWin offers it to), kept apart from the workspace under test. Its
// events are read on the Qt event loop, so a loop that waits for the
// workspace also keeps this view current.
class PlasmaWindowDriver
{
public:
    // Null, with the reason, when KWin does not offer its window management.
    static std::unique_ptr<PlasmaWindowDriver> open(const QByteArray &display, QString *reason);
    ~PlasmaWindowDriver();
    PlasmaWindowDriver(const PlasmaWindowDriver &) = delete;
    PlasmaWindowDriver &operator=(const PlasmaWindowDriver &) = delete;

    // Asks KWin to activate the first window with this app_id and waits
    // (up to timeoutMs) until KWin says it has made it active (it may have
    // been hidden again since): that answer is KWin's own change. False when
    // there is no such window or KWin did not.
    bool activate(const QString &appId, int timeoutMs);
    // Asks KWin to take the first window with this app_id out of the
    // minimized state, and nothing more (it does not ask for the focus);
    // true once KWin has handled the request.
    bool restore(const QString &appId);
    // What KWin has said so far of the first window with this app_id.
    bool isActive(const QString &appId) const;
    bool isMinimized(const QString &appId) const;
    bool hasWindow(const QString &appId) const;

    struct Window
    {
        PlasmaWindowDriver *owner = nullptr;
        org_kde_plasma_window *proxy = nullptr;
        QString appId;
        bool active = false;
        bool minimized = false;
        // How often KWin has made it active: a window that a workspace
        // hides again at once may be inactive by the time we look.
        int activations = 0;
    };
    struct Listeners;

private:
    explicit PlasmaWindowDriver(std::unique_ptr<WaylandConnection> connection);
    const Window *find(const QString &appId) const;
    void read();

    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    org_kde_plasma_window_management *m_management = nullptr;
    QHash<QByteArray, Window *> m_windows;
};

} // namespace qm::test

#endif
