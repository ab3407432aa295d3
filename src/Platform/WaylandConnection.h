#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct wl_display;
struct wl_registry;

namespace qm {

// A Wayland connection of our own, apart from the toolkit's: the workspace
// binds the compositor's window-management globals on it and reads its
// events on the main thread. Knows the globals the compositor offers.
class WaylandConnection
{
public:
    struct Global
    {
        quint32 name = 0;
        QByteArray interface;
        quint32 version = 0;
    };

    // Connects to the compositor (display: a socket name or an absolute
    // path; empty: $WAYLAND_DISPLAY) and learns its globals. Null, with the
    // reason in *reason, when there is none to connect to.
    static std::unique_ptr<WaylandConnection> connect(const QByteArray &display, QString *reason);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    wl_display *display() const { return m_display; }
    wl_registry *registry() const { return m_registry; }
    int fileDescriptor() const;

    const QList<Global> &globals() const { return m_globals; }
    std::optional<Global> global(const char *interface) const;

    // Reads whatever has arrived, without waiting, and dispatches it; sends
    // what is queued. False once the connection is lost.
    bool dispatchAvailable();
    // Sends what is queued. False once the connection is lost.
    bool flush();
    // Waits until the compositor has handled everything sent so far (and
    // dispatches what came meanwhile). False once the connection is lost.
    bool roundtrip();
    bool hasFailed() const;

private:
    WaylandConnection() = default;

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    QList<Global> m_globals;

    friend struct WaylandRegistryListener;
};

} // namespace qm
