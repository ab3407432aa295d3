#include "Platform/WaylandConnection.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <poll.h>

namespace qm {

using namespace Qt::StringLiterals;

struct WaylandRegistryListener
{
    static void global(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
    {
        auto *self = static_cast<WaylandConnection *>(data);
        self->m_globals << WaylandConnection::Global{name, QByteArray(interface), version};
    }

    static void globalRemove(void *data, wl_registry *, uint32_t name)
    {
        auto *self = static_cast<WaylandConnection *>(data);
        self->m_globals.removeIf([name](const WaylandConnection::Global &g) { return g.name == name; });
    }

    static constexpr wl_registry_listener listener{&global, &globalRemove};
};

std::unique_ptr<WaylandConnection> WaylandConnection::connect(const QByteArray &display, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::unique_ptr<WaylandConnection>();
    };
    const QByteArray name = display.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : display;
    if (name.isEmpty())
        return fail(u"no Wayland display (WAYLAND_DISPLAY is not set)"_s);

    std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
    connection->m_display = wl_display_connect(name.constData());
    if (!connection->m_display)
        return fail(u"cannot connect to the Wayland display \""_s + QString::fromLocal8Bit(name) + u'"');
    connection->m_registry = wl_display_get_registry(connection->m_display);
    wl_registry_add_listener(connection->m_registry, &WaylandRegistryListener::listener, connection.get());
    if (wl_display_roundtrip(connection->m_display) < 0)
        return fail(u"the Wayland compositor did not answer"_s);
    return connection;
}

WaylandConnection::~WaylandConnection()
{
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

int WaylandConnection::fileDescriptor() const
{
    return wl_display_get_fd(m_display);
}

std::optional<WaylandConnection::Global> WaylandConnection::global(const char *interface) const
{
    for (const Global &g : m_globals) {
        if (g.interface == interface)
            return g;
    }
    return std::nullopt;
}

bool WaylandConnection::dispatchAvailable()
{
    if (hasFailed())
        return false;
    // libwayland's reading protocol: events already queued are dispatched
    // first, then the socket is read only once nothing else is queued.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
    }
    // Requests leave before we look for their answers; a full socket buffer
    // (EAGAIN) is sent on the next turn.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        return false;
    }
    pollfd fd{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0) {
        if (wl_display_read_events(m_display) < 0)
            return false;
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0)
        return false;
    // Listeners ask for more as they hear of new objects (KDE's protocol
    // needs a request per window before it tells anything of it): those
    // requests leave now, not whenever something else is sent.
    return flush();
}

bool WaylandConnection::flush()
{
    if (hasFailed())
        return false;
    return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
}

bool WaylandConnection::roundtrip()
{
    if (hasFailed())
        return false;
    return wl_display_roundtrip(m_display) >= 0;
}

bool WaylandConnection::hasFailed() const
{
    return !m_display || wl_display_get_error(m_display) != 0;
}

} // namespace qm
