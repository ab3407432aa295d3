/*
 * Binds KDE's Plasma window-management global on a Wayland connection, watches the windows it
 * announces, and passes each window's title, app id, process, active and minimized state to the
 * inherited grouping. Each window is a heap Window, kept in m_windows under a local id; its
 * listener callbacks change its state and forward it once the window is complete, and unmapping
 * removes it from both. Requests to minimize, activate or close go out through the window's proxy,
 * followed by noteRequestSent and a flush. The bound protocol version chooses how windows are
 * announced, when they count as complete and how their proxies are destroyed.
 */
#include "Platform/PlasmaWorkspace.h"

#include "Platform/WaylandConnection.h"

#include "plasma-window-management-client-protocol.h"

#include <QCoreApplication>

#include <wayland-client.h>

#include <limits>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// The highest version bound; a compositor offering less is bound at its own version, in the
// constructor.
constexpr quint32 kProtocolVersion = 16;
// window_with_uuid (and get_window_by_uuid) since version 13.
constexpr quint32 kUuidVersion = 13;
// initial_state since version 4: before it, a window is complete at once.
constexpr quint32 kInitialStateVersion = 4;
} // namespace

// Static C callbacks for libwayland: a window's data pointer is its Window, the manager's is the
// PlasmaWorkspace.
struct PlasmaWorkspace::Listeners
{
    static Window *windowOf(void *data) { return static_cast<Window *>(data); }

    // A change after the first complete state is told at once: the protocol
    // has no "done" of its own.
    static void changed(Window *window)
    {
        // Before the window is complete, changes only gather in window->state; initialState then
        // reports them all at once.
        if (window->complete)
            window->owner->grouping().update(window->id, window->state);
    }

    static void titleChanged(void *data, org_kde_plasma_window *, const char *title)
    {
        Window *window = windowOf(data);
        window->state.title = QString::fromUtf8(title);
        changed(window);
    }

    static void appIdChanged(void *data, org_kde_plasma_window *, const char *appId)
    {
        Window *window = windowOf(data);
        window->state.appId = QString::fromUtf8(appId);
        changed(window);
    }

    static void stateChanged(void *data, org_kde_plasma_window *, uint32_t flags)
    {
        Window *window = windowOf(data);
        const bool active = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
        const bool minimized = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
        // keptAbove is stored without a report; only a change of activated or minimized reaches
        // the grouping, and unchanged flags send nothing.
        window->keptAbove = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_KEEP_ABOVE;
        if (active == window->state.activated && minimized == window->state.minimized)
            return;
        window->state.activated = active;
        window->state.minimized = minimized;
        changed(window);
    }

    static void pidChanged(void *data, org_kde_plasma_window *, uint32_t pid)
    {
        Window *window = windowOf(data);
        // A pid beyond pid_t's range is stored as 0; on a 32-bit pid_t, 4294967295 exceeds
        // 2147483647 and becomes 0.
        window->state.pid = pid <= uint32_t(std::numeric_limits<pid_t>::max()) ? qint64(pid) : 0;
        changed(window);
    }

    static void unmapped(void *data, org_kde_plasma_window *)
    {
        Window *window = windowOf(data);
        PlasmaWorkspace *owner = window->owner;
        // Taken out of the map and the grouping before the proxy and the Window go, so nothing
        // reaches the Window after its delete.
        owner->m_windows.remove(window->id);
        owner->grouping().remove(window->id);
        // From version 4 the destroy request is sent; before it, wl_proxy_destroy frees only the
        // local proxy.
        if (owner->m_version >= kInitialStateVersion)
            org_kde_plasma_window_destroy(window->proxy);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(window->proxy));
        delete window;
    }

    static void initialState(void *data, org_kde_plasma_window *)
    {
        Window *window = windowOf(data);
        // From here on, changed() reports each change at once.
        window->complete = true;
        window->owner->grouping().update(window->id, window->state);
    }

    // Events this workspace ignores: the listener still needs a function in every slot it fills.
    static void virtualDesktopChanged(void *, org_kde_plasma_window *, int32_t) { }
    static void themedIconNameChanged(void *, org_kde_plasma_window *, const char *) { }
    static void parentWindow(void *, org_kde_plasma_window *, org_kde_plasma_window *) { }
    static void geometry(void *, org_kde_plasma_window *, int32_t, int32_t, uint32_t, uint32_t) { }
    static void iconChanged(void *, org_kde_plasma_window *) { }
    static void text(void *, org_kde_plasma_window *, const char *) { }
    static void applicationMenu(void *, org_kde_plasma_window *, const char *, const char *) { }

    // Positions follow the event order of the generated listener struct; text stands in for each
    // ignored string event.
    static constexpr org_kde_plasma_window_listener windowListener{
        &titleChanged,
        &appIdChanged,
        &stateChanged,
        &virtualDesktopChanged,
        &themedIconNameChanged,
        &unmapped,
        &initialState,
        &parentWindow,
        &geometry,
        &iconChanged,
        &pidChanged,
        &text,
        &text,
        &applicationMenu,
        &text,
        &text,
        &text,
    };

    static void showDesktopChanged(void *, org_kde_plasma_window_management *, uint32_t) { }

    static void window(void *data, org_kde_plasma_window_management *management, uint32_t id)
    {
        auto *self = static_cast<PlasmaWorkspace *>(data);
        // Newer compositors announce each window twice; the uuid form counts.
        if (self->m_version >= kUuidVersion)
            return;
        // Each announcement gets a proxy and a Window of its own through watch().
        self->watch(org_kde_plasma_window_management_get_window(management, id));
    }

    static void stackingOrderChanged(void *, org_kde_plasma_window_management *, wl_array *) { }
    static void stackingOrderUuidChanged(void *, org_kde_plasma_window_management *, const char *) { }

    static void windowWithUuid(void *data, org_kde_plasma_window_management *management, uint32_t, const char *uuid)
    {
        auto *self = static_cast<PlasmaWorkspace *>(data);
        // Below version 13 the compositor does not send this form, and window() above watches
        // instead.
        self->watch(org_kde_plasma_window_management_get_window_by_uuid(management, uuid));
    }

    // Positional, in the management interface's event order.
    static constexpr org_kde_plasma_window_management_listener managementListener{
        &showDesktopChanged, &window, &stackingOrderChanged, &stackingOrderUuidChanged, &windowWithUuid,
    };
};

std::unique_ptr<PlasmaWorkspace> PlasmaWorkspace::open(const Options &options, QString *reason)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::connect(options.display, reason);
    if (!connection)
        return nullptr;
    return open(std::move(connection), options, reason);
}

std::unique_ptr<PlasmaWorkspace> PlasmaWorkspace::open(std::unique_ptr<WaylandConnection> connection,
                                                       const Options &options, QString *reason)
{
    // Checked before constructing, since the constructor binds this global and dereferences it
    // without a check.
    if (!connection->global(org_kde_plasma_window_management_interface.name)) {
        if (reason)
            *reason = u"the Wayland compositor does not offer KDE's window management to this program"_s;
        return nullptr;
    }
    std::unique_ptr<PlasmaWorkspace> workspace(new PlasmaWorkspace(std::move(connection), options));
    // When start() fails, the workspace is destroyed on return, and the caller gets only the
    // reason.
    if (!workspace->start(reason))
        return nullptr;
    return workspace;
}

// An ownProcess of 0 or less means this process's own pid, the one activateOwnWindow matches
// windows against.
PlasmaWorkspace::PlasmaWorkspace(std::unique_ptr<WaylandConnection> connection, const Options &options)
    : WaylandWorkspace(std::move(connection), options.entries)
    , m_ownProcess(options.ownProcess > 0 ? options.ownProcess : QCoreApplication::applicationPid())
{
    const auto global = this->connection().global(org_kde_plasma_window_management_interface.name);
    // The lower of the offered and supported versions: a compositor offering 18 is bound at 16,
    // and one offering 10 at 10, which then announces windows the pre-uuid way.
    m_version = qMin(global->version, kProtocolVersion);
    m_management = static_cast<org_kde_plasma_window_management *>(wl_registry_bind(
        this->connection().registry(), global->name, &org_kde_plasma_window_management_interface, m_version));
    // Passed this as data: the management callbacks cast it back to PlasmaWorkspace.
    org_kde_plasma_window_management_add_listener(m_management, &Listeners::managementListener, this);
}

PlasmaWorkspace::~PlasmaWorkspace()
{
    grouping().disconnect();
    // Destroyed the same version-dependent way as in unmapped, but without removing each one from
    // the grouping.
    for (Window *window : std::as_const(m_windows)) {
        if (m_version >= kInitialStateVersion)
            org_kde_plasma_window_destroy(window->proxy);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(window->proxy));
        delete window;
    }
    m_windows.clear();
    if (m_management)
        org_kde_plasma_window_management_destroy(m_management);
    // Flushed so that the destroy requests just queued are sent now.
    connection().flush();
}

void PlasmaWorkspace::watch(org_kde_plasma_window *proxy)
{
    // Ids grow by one per watched window. Before version 4 there is no initial_state, so a window
    // counts as complete at once.
    auto *window = new Window{this, proxy, m_nextId++, {}, m_version < kInitialStateVersion};
    m_windows.insert(window->id, window);
    org_kde_plasma_window_add_listener(proxy, &Listeners::windowListener, window);
    // True only below version 4: the window is reported now with its empty state, and each change
    // after that.
    if (window->complete)
        grouping().update(window->id, window->state);
}

void PlasmaWorkspace::hide(quint64 toplevel)
{
    // An unknown or already unmapped id finds nullptr and does nothing.
    if (Window *window = m_windows.value(toplevel)) {
        // set_state takes a mask and then values: only the minimized bit is set, and the window's
        // other state is left untouched.
        org_kde_plasma_window_set_state(window->proxy, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
                                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED);
        noteRequestSent();
        connection().flush();
    }
}

void PlasmaWorkspace::activateOwnWindow()
{
    // Our window kept above the others is the block window: it is the one.
    // Without such a window, every window of ours that is not minimized.
    QList<Window *> ours;
    bool anyKeptAbove = false;
    for (Window *window : std::as_const(m_windows)) {
        if (window->state.pid != m_ownProcess || window->state.minimized)
            continue;
        ours.append(window);
        anyKeptAbove = anyKeptAbove || window->keptAbove;
    }
    bool sent = false;
    for (Window *window : std::as_const(ours)) {
        // With three windows of ours and one kept above, only that one is activated; with none
        // kept above, all three are.
        if (anyKeptAbove && !window->keptAbove)
            continue;
        org_kde_plasma_window_set_state(window->proxy, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                        ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
        sent = true;
    }
    // When no window of ours qualified, nothing is noted or flushed.
    if (sent) {
        noteRequestSent();
        connection().flush();
    }
}

void PlasmaWorkspace::close(quint64 toplevel)
{
    if (Window *window = m_windows.value(toplevel)) {
        // Only asks the compositor to close the window: the Window stays until unmapped arrives.
        org_kde_plasma_window_close(window->proxy);
        noteRequestSent();
        connection().flush();
    }
}

qint64 PlasmaWorkspace::processOf(quint64 toplevel, const ToplevelState &state)
{
    // The protocol names the process where it knows it (state.pid); without
    // it, the grouping looks for one by scope or program.
    Q_UNUSED(toplevel);
    Q_UNUSED(state);
    return 0;
}

} // namespace qm
