#pragma once

#include "Platform/WaylandWorkspace.h"

#include <QHash>

#include <memory>

struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace qm {

// The workspace of a KDE Plasma session, seen through KWin's
// org_kde_plasma_window_management: every window's app_id, process, and
// active and minimized states; hiding minimizes, and a window without a
// process is closed through the protocol. KWin offers the global only to a
// program whose desktop entry has an absolute Exec and lists the interface
// in X-KDE-Wayland-Interfaces (the installed entry does).
class PlasmaWorkspace final : public WaylandWorkspace
{
    Q_OBJECT
public:
    // Binds the protocol on a connection whose compositor offers it. Null,
    // with the reason, when it does not.
    static std::unique_ptr<PlasmaWorkspace> open(std::unique_ptr<WaylandConnection> connection, const Options &options,
                                                 QString *reason);
    // Connects to the compositor of the options and binds the protocol.
    static std::unique_ptr<PlasmaWorkspace> open(const Options &options, QString *reason);
    ~PlasmaWorkspace() override;

    // KWin does not let a window that raises itself take the keyboard from
    // the window that has it; a task bar's activation, which this is, it
    // carries out.
    void activateOwnWindow() override;

    struct Listeners;

protected:
    void hide(quint64 toplevel) override;
    void close(quint64 toplevel) override;
    qint64 processOf(quint64 toplevel, const ToplevelState &state) override;

private:
    PlasmaWorkspace(std::unique_ptr<WaylandConnection> connection, const Options &options);

    struct Window
    {
        PlasmaWorkspace *owner = nullptr;
        org_kde_plasma_window *proxy = nullptr;
        quint64 id = 0;
        ToplevelState state;
        // The compositor has sent the window's first complete state.
        bool complete = false;
        bool keptAbove = false;
    };
    void watch(org_kde_plasma_window *proxy);

    org_kde_plasma_window_management *m_management = nullptr;
    quint32 m_version = 0;
    qint64 m_ownProcess = 0;
    QHash<quint64, Window *> m_windows;
    quint64 m_nextId = 1;
};

} // namespace qm
