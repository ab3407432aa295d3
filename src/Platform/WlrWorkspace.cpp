/*
 * Binds the wlroots foreign-toplevel manager on the workspace's own connection and keeps one
 * heap-allocated Handle for each toplevel the compositor announces, keyed by an id counted up from
 * 1. Title, app_id and state events fill the handle's pending state, which reaches the grouping
 * only at done; closed drops the handle and destroys its proxy. When sway's IPC answers, hiding
 * tries the scratchpad before the protocol's minimize, and a toplevel's process comes from the
 * sway view matched by its app_id and title.
 */
#include "Platform/WlrWorkspace.h"

#include "Platform/SwayIpc.h"
#include "Platform/WaylandConnection.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QSet>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// The highest version asked for; the constructor binds the lower of this and the version the
// compositor offers.
constexpr quint32 kProtocolVersion = 3;
} // namespace

struct WlrWorkspace::Listeners
{
    static Handle *handleOf(void *data) { return static_cast<Handle *>(data); }

    static void title(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *title)
    {
        handleOf(data)->pending.title = QString::fromUtf8(title);
    }

    static void appId(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *appId)
    {
        handleOf(data)->pending.appId = QString::fromUtf8(appId);
    }

    static void outputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) { }
    static void outputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) { }

    // Each state event carries the whole set, so both flags are reset first and a state missing
    // now is cleared. The array's size is in bytes, hence the division by the width of one value.
    static void state(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *states)
    {
        Handle *handle = handleOf(data);
        handle->pending.activated = false;
        handle->pending.minimized = false;
        const auto *values = static_cast<const uint32_t *>(states->data);
        for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                handle->pending.activated = true;
            else if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED)
                handle->pending.minimized = true;
        }
    }

    static void done(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        Handle *handle = handleOf(data);
        // Pending is not cleared after done, so later events change only what they name and the
        // rest carries over.
        handle->owner->grouping().update(handle->id, handle->pending);
    }

    static void closed(void *data, zwlr_foreign_toplevel_handle_v1 *)
    {
        // The table and the grouping drop the id before the proxy is destroyed and the handle
        // freed, so nothing can find a freed handle.
        Handle *handle = handleOf(data);
        WlrWorkspace *owner = handle->owner;
        owner->m_handles.remove(handle->id);
        owner->grouping().remove(handle->id);
        zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
        delete handle;
    }

    static void parent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) { }

    static constexpr zwlr_foreign_toplevel_handle_v1_listener handleListener{
        &title, &appId, &outputEnter, &outputLeave, &state, &done, &closed, &parent,
    };

    static void toplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *proxy)
    {
        auto *self = static_cast<WlrWorkspace *>(data);
        // Ids are never reused because the counter only grows, so a closed toplevel's id cannot
        // name a new one; container 0 means not yet known.
        auto *handle = new Handle{self, proxy, self->m_nextId++, {}, 0};
        self->m_handles.insert(handle->id, handle);
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &handleListener, handle);
    }

    static void finished(void *data, zwlr_foreign_toplevel_manager_v1 *)
    {
        auto *self = static_cast<WlrWorkspace *>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(self->m_manager);
        // Nulled so that the destructor does not destroy the manager a second time.
        self->m_manager = nullptr;
        self->stopWatching(u"the Wayland compositor stopped reporting windows"_s);
    }

    static constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener{&toplevel, &finished};
};

std::unique_ptr<WlrWorkspace> WlrWorkspace::open(const Options &options, QString *reason)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::connect(options.display, reason);
    if (!connection)
        return nullptr;
    return open(std::move(connection), options, reason);
}

std::unique_ptr<WlrWorkspace> WlrWorkspace::open(std::unique_ptr<WaylandConnection> connection, const Options &options,
                                                 QString *reason)
{
    // Checked before the workspace is made, since the constructor binds this global without
    // looking again.
    if (!connection->global(zwlr_foreign_toplevel_manager_v1_interface.name)) {
        if (reason)
            *reason = u"the Wayland compositor does not offer wlroots' toplevel management"_s;
        return nullptr;
    }
    std::unique_ptr<WlrWorkspace> workspace(new WlrWorkspace(std::move(connection), options));
    if (!workspace->start(reason))
        return nullptr;
    return workspace;
}

WlrWorkspace::WlrWorkspace(std::unique_ptr<WaylandConnection> connection, const Options &options)
    : WaylandWorkspace(std::move(connection), options.entries)
{
    const auto global = this->connection().global(zwlr_foreign_toplevel_manager_v1_interface.name);
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        wl_registry_bind(this->connection().registry(), global->name, &zwlr_foreign_toplevel_manager_v1_interface,
                         qMin(global->version, kProtocolVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &Listeners::managerListener, this);
    // sway is used only when its socket is configured and answers now; otherwise hide minimizes
    // and processOf returns 0.
    auto sway = std::make_unique<SwayIpc>(options.swaySocket);
    if (sway->isConfigured() && sway->isReachable())
        m_sway = std::move(sway);
}

WlrWorkspace::~WlrWorkspace()
{
    // The grouping is cut off before the handles go, and the destroy requests are flushed so they
    // are sent before the connection is closed.
    grouping().disconnect();
    for (Handle *handle : std::as_const(m_handles)) {
        zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
        delete handle;
    }
    m_handles.clear();
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    m_manager = nullptr;
    connection().flush();
}

bool WlrWorkspace::usesSwayIpc() const
{
    return m_sway != nullptr;
}

void WlrWorkspace::hide(quint64 toplevel)
{
    Handle *handle = m_handles.value(toplevel);
    if (!handle)
        return;
    // Marked before either path, so the next activation is told only after the compositor has
    // carried this out.
    noteRequestSent();
    if (m_sway) {
        // A container not known yet is looked up now; if the scratchpad move still fails, the
        // protocol's minimize is sent instead.
        if (!handle->container)
            processOf(toplevel, handle->pending);
        if (m_sway->moveToScratchpad(handle->container))
            return;
    }
    zwlr_foreign_toplevel_handle_v1_set_minimized(handle->proxy);
    connection().flush();
}

void WlrWorkspace::close(quint64 toplevel)
{
    if (Handle *handle = m_handles.value(toplevel)) {
        zwlr_foreign_toplevel_handle_v1_close(handle->proxy);
        noteRequestSent();
        connection().flush();
    }
}

bool WlrWorkspace::isHiddenElsewhere(quint64 toplevel)
{
    Handle *handle = m_handles.value(toplevel);
    // False without sway or without a known container: only sway's scratchpad counts as hidden
    // elsewhere.
    return handle && m_sway && handle->container && m_sway->isInScratchpad(handle->container);
}

qint64 WlrWorkspace::processOf(quint64 toplevel, const ToplevelState &state)
{
    Handle *handle = m_handles.value(toplevel);
    if (!handle || !m_sway)
        return 0;
    // Each toplevel takes a container of its own: two windows of one
    // application with one title are told apart.
    QSet<qint64> taken;
    // Example: if handles 1 and 2 hold containers 10 and 11, looking up handle 1 passes only {11},
    // so its own container stays open to it.
    for (const Handle *other : std::as_const(m_handles)) {
        if (other != handle && other->container)
            taken.insert(other->container);
    }
    const SwayIpc::View view = m_sway->findView(state.appId, state.title, taken);
    // Stored for hide and isHiddenElsewhere; when it is 0 the container stays unknown, and hide
    // looks it up again.
    handle->container = view.containerId;
    return view.pid;
}

} // namespace qm
