/*
 * Sets and reads the EWMH states that keep one of our top-level windows above the others and on
 * every desktop, using Qt's own xcb connection. Each public call first looks up that connection
 * through Qt's X11 native interface. It returns false, an empty list or nullopt when there is no
 * connection or the window id is zero. Atoms are interned again on every call, so nothing is kept
 * between calls. Before the window is mapped its properties are rewritten directly; once it is
 * mapped, client messages to its root ask the window manager to add the states.
 */
#include "Platform/X11WindowState.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qm {

namespace {

// xcb hands out replies allocated with malloc that the caller owns; this deleter lets Reply
// release them with free when it goes out of scope.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Qt's own connection to the X server, when the application runs on X11.
xcb_connection_t *connection()
{
    // Null when no Qt application exists or it is a core-only application; every operation then
    // reports nothing.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    // Null under a platform plugin other than X11, such as Wayland, so the calls here do nothing
    // there.
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Interns with only_if_exists 0, so the server creates the atom when it is absent. XCB_ATOM_NONE
// comes back only when no reply arrives. The call blocks for the reply.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms
{
    xcb_atom_t state, above, sticky, desktop;

    explicit Atoms(xcb_connection_t *c)
        : state(atom(c, "_NET_WM_STATE"))
        , above(atom(c, "_NET_WM_STATE_ABOVE"))
        , sticky(atom(c, "_NET_WM_STATE_STICKY"))
        , desktop(atom(c, "_NET_WM_DESKTOP"))
    {
    }
    // An atom left at none (zero) makes the whole set unusable, and the callers then give up and
    // report false.
    bool valid() const { return state && above && sticky && desktop; }
};

// _NET_WM_DESKTOP's value for "every desktop".
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Reads at most 1024 atoms of the window's state property. A property that is unset, or has the
// wrong type or format, gives an empty list instead of an error.
QList<xcb_atom_t> stateAtoms(xcb_connection_t *c, xcb_window_t window, xcb_atom_t state)
{
    QList<xcb_atom_t> atoms;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return atoms;
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by the atom size gives the number of atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        atoms << data[i];
    return atoms;
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Builds an EWMH client message about the given window and sends it to the root. The two
// substructure masks are the ones a window manager selects on the root, so the message reaches it.
// Data words beyond those given stay zero from the memset.
void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

bool X11WindowState::setAboveOnAllDesktopsBeforeMap(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const Atoms atoms(c);
    if (!atoms.valid())
        return false;
    const auto w = xcb_window_t(window);
    // Keep whatever states the toolkit has put there already.
    QList<xcb_atom_t> states = stateAtoms(c, w, atoms.state);
    // Each wanted atom is added only when it is missing, so a repeated call leaves no duplicates
    // in the list.
    for (xcb_atom_t wanted : {atoms.above, atoms.sticky}) {
        if (!states.contains(wanted))
            states << wanted;
    }
    // Replace mode with the merged list adds our states and keeps the earlier ones; the window
    // manager reads this property when it maps the window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    // Without the flush the requests could sit in xcb's output buffer until Qt next writes to the
    // connection.
    xcb_flush(c);
    return true;
}

bool X11WindowState::requestAboveOnAllDesktops(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const Atoms atoms(c);
    const auto w = xcb_window_t(window);
    // This costs a round trip; the root comes back as none when the window has gone, and the call
    // then reports false.
    const xcb_window_t root = rootOf(c, w);
    if (!atoms.valid() || root == XCB_WINDOW_NONE)
        return false;
    // 1 = add; the last 1 says the request comes from an application.
    constexpr uint32_t kAdd = 1;
    constexpr uint32_t kFromApplication = 1;
    // One message adds both states at once (its words are the action, the first state, the second
    // state and the source); the next one puts the window on every desktop.
    sendToRoot(c, root, w, atoms.state, {kAdd, atoms.above, atoms.sticky, kFromApplication});
    sendToRoot(c, root, w, atoms.desktop, {kAllDesktops, kFromApplication});
    xcb_flush(c);
    return true;
}

QStringList X11WindowState::netWmState(WId window)
{
    QStringList names;
    xcb_connection_t *c = connection();
    if (!c || !window)
        return names;
    // The state atom is interned anew here; if that fails, the read below finds nothing and the
    // list stays empty.
    for (xcb_atom_t a : stateAtoms(c, xcb_window_t(window), atom(c, "_NET_WM_STATE"))) {
        // Each name costs its own round trip; an atom whose name cannot be read is left out.
        Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
        if (reply) {
            names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                         xcb_get_atom_name_name_length(reply.get()));
        }
    }
    return names;
}

std::optional<quint32> X11WindowState::desktop(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return std::nullopt;
    // Asks for one 32-bit CARDINAL word. A property that is unset, of another type, or shorter
    // than one word gives nullopt.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window), atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL
        || xcb_get_property_value_length(reply.get()) < int(sizeof(uint32_t)))
        return std::nullopt;
    return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
}

} // namespace qm
