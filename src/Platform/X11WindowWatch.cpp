/*
 * Watches one of our native windows with a native event filter on Qt's xcb connection, so that
 * unmap and destroy events for it reach the given callbacks even though Qt sees no change. The
 * constructor installs the filter only when there is an X11 connection and a nonzero window. The
 * destructor clears the shared alive flag and removes the filter, so callbacks already queued then
 * do nothing. The two static helpers remap a window or read its ICCCM WM_STATE, each waiting for
 * the server's answer.
 */
#include "Platform/X11WindowWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace qm {

namespace {

// Null when there is no GUI application or it does not run on X11; the filter is then never
// installed.
xcb_connection_t *connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

X11WindowWatch::X11WindowWatch(WId window, std::function<void()> unmapped, std::function<void()> destroyed)
    : m_window(window)
    , m_unmapped(std::move(unmapped))
    , m_destroyed(std::move(destroyed))
{
    if (connection() && m_window)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowWatch::~X11WindowWatch()
{
    *m_alive = false;
    // The application may be gone by the time the watch is destroyed, and then there is no filter
    // left to remove.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    std::function<void()> *callback = nullptr;
    // The top bit marks events that another client sent with SendEvent; masking it off treats
    // those as real notifications too.
    switch (event->response_type & ~0x80) {
    case XCB_UNMAP_NOTIFY:
        if (static_cast<const xcb_unmap_notify_event_t *>(message)->window == xcb_window_t(m_window))
            callback = &m_unmapped;
        break;
    case XCB_DESTROY_NOTIFY:
        if (static_cast<const xcb_destroy_notify_event_t *>(message)->window == xcb_window_t(m_window))
            callback = &m_destroyed;
        break;
    default:
        break;
    }
    // The callback is copied into the queued lambda, so replacing the member later does not change
    // what runs; only the alive flag decides whether it runs.
    if (callback && *callback) {
        // Never inside the toolkit's own event handling: the callback may
        // replace the very window the event is about.
        QTimer::singleShot(0, QCoreApplication::instance(), [alive = m_alive, action = *callback] {
            if (*alive)
                action();
        });
    }
    // The toolkit still sees every event.
    return false;
}

bool X11WindowWatch::mapAgain(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const xcb_void_cookie_t cookie = xcb_map_window_checked(c, xcb_window_t(window));
    // Waits for the checked request's result; any X error, such as one for a destroyed window,
    // makes the call report false.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c, cookie), &std::free);
    return !error;
}

bool X11WindowWatch::isIconic(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    constexpr char kName[] = "WM_STATE";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(sizeof kName - 1), kName), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(window), atom->atom, atom->atom, 0, 1), nullptr),
        &std::free);
    constexpr uint32_t kIconicState = 3;
    // Only the first word, the state, is compared; a property shorter than one word counts as not
    // iconic.
    return reply && xcb_get_property_value_length(reply.get()) >= int(sizeof(uint32_t))
        && *static_cast<const uint32_t *>(xcb_get_property_value(reply.get())) == kIconicState;
}

} // namespace qm
