/*
 * Binds its own Wayland connection to KWin's plasma window management at version 16 and tracks
 * each window KWin announces in a hash keyed by uuid. Listener callbacks fill in app_id and active
 * or minimized state, and free a window when it is unmapped. Events are dispatched from a socket
 * notifier on the Qt event loop, or by the roundtrips that activate() and restore() perform after
 * sending a set_state request. Lookups by app_id return the first match in hash iteration order.
 */
#include "support/PlasmaWindowDriver.h"

#if QM_HAVE_WAYLAND

#include "Platform/WaylandConnection.h"

#include "plasma-window-management-client-protocol.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <wayland-client.h>

namespace qm::test {

using namespace Qt::StringLiterals;

namespace {
// window_with_uuid, get_window_by_uuid and initial_state are all there.
constexpr quint32 kProtocolVersion = 16;
// State bits from the protocol, used both to read state events and as mask and value in set_state
// requests.
constexpr quint32 kActive = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
constexpr quint32 kMinimized = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
} // namespace

struct PlasmaWindowDriver::Listeners
{
    static Window *windowOf(void *data) { return static_cast<Window *>(data); }

    static void appIdChanged(void *data, org_kde_plasma_window *, const char *appId)
    {
        windowOf(data)->appId = QString::fromUtf8(appId);
    }

    // activations grows only on a change from inactive to active. Flags 0 then active counts 1; a
    // second active event while already active counts nothing.
    static void stateChanged(void *data, org_kde_plasma_window *, uint32_t flags)
    {
        Window *window = windowOf(data);
        if ((flags & kActive) && !window->active)
            ++window->activations;
        window->active = flags & kActive;
        window->minimized = flags & kMinimized;
    }

    // Runs when KWin unmaps the window: the window leaves the hash before its proxy and memory go,
    // so later lookups never see a freed pointer.
    static void unmapped(void *data, org_kde_plasma_window *)
    {
        Window *window = windowOf(data);
        PlasmaWindowDriver *owner = window->owner;
        for (auto it = owner->m_windows.begin(); it != owner->m_windows.end(); ++it) {
            if (it.value() == window) {
                owner->m_windows.erase(it);
                break;
            }
        }
        org_kde_plasma_window_destroy(window->proxy);
        delete window;
    }

    static void ignoreText(void *, org_kde_plasma_window *, const char *) { }
    static void ignoreInt(void *, org_kde_plasma_window *, int32_t) { }
    static void ignoreUint(void *, org_kde_plasma_window *, uint32_t) { }
    static void ignore(void *, org_kde_plasma_window *) { }
    static void ignoreParent(void *, org_kde_plasma_window *, org_kde_plasma_window *) { }
    static void ignoreGeometry(void *, org_kde_plasma_window *, int32_t, int32_t, uint32_t, uint32_t) { }
    static void ignoreMenu(void *, org_kde_plasma_window *, const char *, const char *) { }

    // The entries follow the order of the window listener's events in the protocol header; moving
    // one would route an event to the wrong handler.
    static constexpr org_kde_plasma_window_listener windowListener{
        &ignoreText, &appIdChanged, &stateChanged,   &ignoreInt,  &ignoreText, &unmapped,
        &ignore,     &ignoreParent, &ignoreGeometry, &ignore,     &ignoreUint, &ignoreText,
        &ignoreText, &ignoreMenu,   &ignoreText,     &ignoreText, &ignoreText,
    };

    static void showDesktopChanged(void *, org_kde_plasma_window_management *, uint32_t) { }
    // The same windows come again under their uuid, which is the form used.
    static void window(void *, org_kde_plasma_window_management *, uint32_t) { }
    static void stackingOrder(void *, org_kde_plasma_window_management *, wl_array *) { }
    static void stackingOrderUuid(void *, org_kde_plasma_window_management *, const char *) { }

    // Each announced uuid gets a Window owned by the hash, with a proxy from get_window_by_uuid
    // whose events carry that Window as their data.
    static void windowWithUuid(void *data, org_kde_plasma_window_management *management, uint32_t, const char *uuid)
    {
        auto *owner = static_cast<PlasmaWindowDriver *>(data);
        auto *window = new Window;
        window->owner = owner;
        window->proxy = org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
        owner->m_windows.insert(QByteArray(uuid), window);
        org_kde_plasma_window_add_listener(window->proxy, &windowListener, window);
    }

    // The entries follow the order of the management listener's events; only windowWithUuid does
    // anything.
    static constexpr org_kde_plasma_window_management_listener managementListener{
        &showDesktopChanged, &window, &stackingOrder, &stackingOrderUuid, &windowWithUuid,
    };
};

// Fails, with a reason when one is asked for, if the display cannot be reached, KWin lacks the
// global or offers a lower version, or either roundtrip fails.
std::unique_ptr<PlasmaWindowDriver> PlasmaWindowDriver::open(const QByteArray &display, QString *reason)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::connect(display, reason);
    if (!connection)
        return nullptr;
    // The global is checked here, before the constructor binds it without checking.
    const auto global = connection->global(org_kde_plasma_window_management_interface.name);
    if (!global || global->version < kProtocolVersion) {
        if (reason)
            *reason = u"KWin does not offer its window management (version 16) to this program"_s;
        return nullptr;
    }
    std::unique_ptr<PlasmaWindowDriver> driver(new PlasmaWindowDriver(std::move(connection)));
    // The windows there already, and then their first states.
    if (!driver->m_connection->roundtrip() || !driver->m_connection->roundtrip()) {
        // The reason is only filled in when the caller passed a place for it.
        if (reason)
            *reason = u"the connection to KWin was lost"_s;
        return nullptr;
    }
    return driver;
}

PlasmaWindowDriver::PlasmaWindowDriver(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
{
    const auto global = m_connection->global(org_kde_plasma_window_management_interface.name);
    // Binds at exactly kProtocolVersion, not at the version KWin offers, so the listener tables
    // above match the events KWin sends.
    m_management = static_cast<org_kde_plasma_window_management *>(wl_registry_bind(
        m_connection->registry(), global->name, &org_kde_plasma_window_management_interface, kProtocolVersion));
    org_kde_plasma_window_management_add_listener(m_management, &Listeners::managementListener, this);
    // Watches the connection's socket so that events arriving while a test spins the event loop
    // are dispatched without any call here.
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    // The notifier is the context object, so the connection ends with it and the lambda never runs
    // on a destroyed driver.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { read(); });
}

PlasmaWindowDriver::~PlasmaWindowDriver()
{
    // The notifier goes first so that no read() runs while proxies are being destroyed.
    m_notifier.reset();
    for (Window *window : std::as_const(m_windows)) {
        org_kde_plasma_window_destroy(window->proxy);
        delete window;
    }
    m_windows.clear();
    org_kde_plasma_window_management_destroy(m_management);
    // Flushes so that the destroy requests reach KWin before the connection itself is closed.
    m_connection->flush();
}

// The notifier is switched off once dispatching fails, so a broken connection does not keep waking
// the event loop.
void PlasmaWindowDriver::read()
{
    if (!m_connection->dispatchAvailable())
        m_notifier->setEnabled(false);
}

const PlasmaWindowDriver::Window *PlasmaWindowDriver::find(const QString &appId) const
{
    for (const Window *window : m_windows) {
        if (window->appId == appId)
            return window;
    }
    return nullptr;
}

bool PlasmaWindowDriver::activate(const QString &appId, int timeoutMs)
{
    // Dispatches pending events first so that windows announced since the last read can be found.
    read();
    const Window *window = find(appId);
    if (!window)
        return false;
    const int before = window->activations;
    // Mask and value are both kActive, which asks only that the active bit be set and leaves the
    // other states alone.
    org_kde_plasma_window_set_state(window->proxy, kActive, kActive);
    // KWin answers a roundtrip after it has handled the request, and tells
    // the new state before that answer.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (!m_connection->roundtrip())
            return false;
        // The window is looked up again after each roundtrip, because an unmap during dispatch
        // frees the old pointer.
        window = find(appId);
        if (!window)
            return false;
        // A higher count also counts, since the workspace may already have hidden the window
        // again.
        if (window->active || window->activations > before)
            return true;
        // The deadline is checked only after a roundtrip, so at least one answer from KWin is
        // always seen, even with a timeout of 0.
        if (deadline.hasExpired())
            return false;
    }
}

bool PlasmaWindowDriver::restore(const QString &appId)
{
    read();
    const Window *window = find(appId);
    if (!window)
        return false;
    // Mask kMinimized with value 0 clears only the minimized bit and asks for nothing else.
    org_kde_plasma_window_set_state(window->proxy, kMinimized, 0);
    // Answered once KWin has handled the request.
    return m_connection->roundtrip();
}

// These queries read only the state already dispatched; they do not contact KWin.
bool PlasmaWindowDriver::isActive(const QString &appId) const
{
    const Window *window = find(appId);
    return window && window->active;
}

bool PlasmaWindowDriver::isMinimized(const QString &appId) const
{
    const Window *window = find(appId);
    return window && window->minimized;
}

bool PlasmaWindowDriver::hasWindow(const QString &appId) const
{
    return find(appId) != nullptr;
}

} // namespace qm::test

#endif
