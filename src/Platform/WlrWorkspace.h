#pragma once

#include "Platform/WaylandWorkspace.h"

#include <QHash>

#include <memory>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace qm {

class SwayIpc;

// The workspace of a wlroots compositor (sway and its kin), seen through
// zwlr_foreign_toplevel_manager_v1: every toplevel's app_id, title and
// activated and minimized states. The protocol names no process: sway's IPC
// does, when $SWAYSOCK (or the given socket) is there; else a process of our
// own user is looked for by the application's scope or program. sway
// ignores the protocol's minimize: through its IPC, hiding moves the window
// to the scratchpad instead.
class WlrWorkspace final : public WaylandWorkspace
{
    Q_OBJECT
public:
    // Binds the protocol on a connection whose compositor offers it. Null,
    // with the reason, when it does not.
    static std::unique_ptr<WlrWorkspace> open(std::unique_ptr<WaylandConnection> connection, const Options &options,
                                              QString *reason);
    // Connects to the compositor of the options and binds the protocol.
    static std::unique_ptr<WlrWorkspace> open(const Options &options, QString *reason);
    ~WlrWorkspace() override;

    // Hiding and processes go through sway's IPC.
    bool usesSwayIpc() const;

    struct Listeners;

protected:
    void hide(quint64 toplevel) override;
    void close(quint64 toplevel) override;
    bool isHiddenElsewhere(quint64 toplevel) override;
    qint64 processOf(quint64 toplevel, const ToplevelState &state) override;

private:
    WlrWorkspace(std::unique_ptr<WaylandConnection> connection, const Options &options);

    struct Handle
    {
        WlrWorkspace *owner = nullptr;
        zwlr_foreign_toplevel_handle_v1 *proxy = nullptr;
        quint64 id = 0;
        // The state as the events so far tell it; complete at "done".
        ToplevelState pending;
        // sway's container for it; 0 when not known.
        qint64 container = 0;
    };

    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    QHash<quint64, Handle *> m_handles;
    quint64 m_nextId = 1;
    std::unique_ptr<SwayIpc> m_sway;
};

} // namespace qm
