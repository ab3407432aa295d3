#include "Platform/X11Workspace.h"

#include "Platform/ApplicationIdentityResolver.h"
#include "Platform/DesktopEntry.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/LaunchActivationRule.h"
#include "Platform/Log.h"
#include "Platform/ProcessHandle.h"
#include "Platform/WindowedApplication.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// ICCCM WM_STATE values.
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;
// Text properties are read up to 4 KiB; no real class or id comes near it.
constexpr uint32_t kTextPropertyWords = 1024;
constexpr uint32_t kListPropertyWords = 64 * 1024;

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;
using PropertyReply = Reply<xcb_get_property_reply_t>;

PropertyReply takeProperty(xcb_connection_t *connection, xcb_get_property_cookie_t cookie, bool *failed = nullptr)
{
    xcb_generic_error_t *error = nullptr;
    PropertyReply reply(xcb_get_property_reply(connection, cookie, &error));
    if (failed)
        *failed = error != nullptr || !reply;
    std::free(error);
    return reply;
}

QByteArray bytesOf(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
}

QList<uint32_t> wordsOf(const xcb_get_property_reply_t *reply)
{
    QList<uint32_t> words;
    if (!reply || reply->format != 32)
        return words;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    words.reserve(count);
    for (int i = 0; i < count; ++i)
        words << values[i];
    return words;
}

// Text properties may hold several NUL-terminated strings; the first counts.
QByteArray untilNul(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

// STRING properties are Latin-1.
QString latin1Text(const QByteArray &bytes)
{
    return QString::fromLatin1(untilNul(bytes));
}

QString utf8Text(const QByteArray &bytes)
{
    return QString::fromUtf8(untilNul(bytes));
}

QByteArray localHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QByteArray(name);
}

// WM_CLIENT_MACHINE may carry the short or the qualified name of the host.
bool isLocalMachine(const QByteArray &machine, const QByteArray &local)
{
    if (machine.isEmpty() || machine == local || machine == "localhost")
        return true;
    if (local.isEmpty())
        return false;
    return machine.startsWith(local + '.') || local.startsWith(machine + '.');
}

// Whether the server can name the client of a window (X-Resource 1.2's
// QueryClientIds), which Xorg, Xvfb and Xwayland can.
bool canNameClients(xcb_connection_t *connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return false;
    Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    return version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

// The process of the client that made the window, as the server knows it
// from the client's socket; 0 when the server does not know it (a client
// connected over the network).
qint64 clientPidOf(xcb_connection_t *connection, xcb_res_query_client_ids_cookie_t cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(connection, cookie, &error));
    std::free(error);
    if (!reply)
        return 0;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
            && xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

// Ids 0 and 1 are never an application's.
bool isApplicationPid(qint64 pid)
{
    return pid > 1 && pid <= std::numeric_limits<pid_t>::max();
}

// What one window's own properties say of it. ICCCM's WM_STATE is the
// authority on iconified windows; _NET_WM_STATE_HIDDEN stands in where a
// window manager sets no WM_STATE. A withdrawn window (unmapped, or let go by
// the window manager as its client ends) is neither in view nor hidden.
WindowVisibility windowStateOf(const QList<uint32_t> &wmStateWords, const QList<uint32_t> &netStateWords,
                               xcb_atom_t hiddenState)
{
    if (!wmStateWords.isEmpty()) {
        if (wmStateWords.first() == kNormalState)
            return WindowVisibility::Shown;
        return wmStateWords.first() == kIconicState ? WindowVisibility::Hidden : WindowVisibility::Unknown;
    }
    return netStateWords.contains(hiddenState) ? WindowVisibility::Hidden : WindowVisibility::Shown;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}
} // namespace

class X11Application;

struct X11Workspace::State : std::enable_shared_from_this<X11Workspace::State>
{
    ~State()
    {
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        if (connection)
            xcb_disconnect(connection);
    }

    bool connected() const { return lostReason.isEmpty(); }

    // Takes what the connection has brought so far. A destroyed window leaves
    // the cache at once: the server may hand its id to a new window of
    // another client right away. Changes of the root window's properties are
    // noted for the workspace to act on.
    void takeEvents();
    // Reads _NET_CLIENT_LIST again and identifies the windows new to it.
    void refreshClientList();
    // Brings the windows and applications up to what the server has told so
    // far, for a question asked between two turns of the event loop.
    void catchUp();

    DesktopEntryIndex &index();
    xcb_window_t readActiveWindow();
    QList<xcb_window_t> readClientList();
    void resolveWindows(const QList<xcb_window_t> &windows);
    std::shared_ptr<X11Application> applicationOf(xcb_window_t window);
    QList<xcb_window_t> windowsOf(const X11Application *application) const;
    void forgetWindowsNotIn(const QList<xcb_window_t> &clientList);
    // Watches the windows until each is back in view (see returnWatches).
    void watchForReturn(const QList<xcb_window_t> &list);
    // The watched windows that have come back into view since they were
    // last looked at; their watch ends.
    QList<xcb_window_t> takeWindowsBackInView();
    // Whether each window is in view now: mapped, and its window manager
    // holds it neither iconified nor withdrawn. One round trip; a window
    // that has gone is left out.
    QHash<xcb_window_t, bool> readInView(const QList<xcb_window_t> &list);
    // The events we ask of a client window: its structure always (its end,
    // its unmapping and mapping); its properties too while it names no
    // process (its evidence may come later) or is watched for its return.
    void selectEvents(xcb_window_t window, bool namesProcess);
    // A window property that identifies its application.
    bool isEvidence(xcb_atom_t atom) const
    {
        return atom == ewmh._NET_WM_PID || atom == XCB_ATOM_WM_CLIENT_MACHINE || atom == XCB_ATOM_WM_CLASS
            || atom == gtkApplicationId || atom == kdeDesktopFile;
    }

    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t gtkApplicationId = XCB_NONE;
    xcb_atom_t kdeDesktopFile = XCB_NONE;
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t wmChangeState = XCB_NONE;
    QByteArray localHost;
    bool serverNamesClients = false;

    std::shared_ptr<DesktopEntryIndex> entries;
    QStringList entryFolders;
    QString entryLocale;
    bool entriesStale = false;

    // Empty while the display is there.
    QString lostReason;
    // _NET_CLIENT_LIST changed: launches are to be told.
    bool clientListChanged = false;
    // _NET_CLIENT_LIST changed since it was last read.
    bool clientListStale = false;
    bool activeWindowChanged = false;
    // _NET_ACTIVE_WINDOW as last read, and whether it changed since: the
    // question is asked on every check of the front application, and the
    // property-change event makes asking the server again needless until it
    // has changed.
    xcb_window_t activeWindow = XCB_NONE;
    bool activeWindowStale = true;
    // The active window as last read, when it was gone by the time it was
    // looked at (a window destroyed while the window manager still names it
    // active, as a closed window of ours can be). Asked about again only
    // once either root property has changed: a window id given out anew
    // becomes active, or listed, only through such a change.
    xcb_window_t goneActiveWindow = XCB_NONE;
    // Called when takeEvents() notes a change, for the workspace to act on
    // it soon (changes noted inside a query would otherwise wait for the
    // next event on the socket).
    std::function<void()> changesNoted;

    struct Window
    {
        std::shared_ptr<X11Application> application;
    };
    // Every window identified so far, by id.
    QHash<xcb_window_t, Window> windows;
    // _NET_CLIENT_LIST as last read.
    QList<xcb_window_t> clientList;
    // Applications by process ("pid:…") or, for windows without one, by
    // identity ("id:…") or window ("window:…").
    QHash<QString, std::shared_ptr<X11Application>> applications;
    LaunchActivationRule rule;

    // The windows of applications we hid, each watched from the hide until
    // it is back in view: one that never takes the focus comes back without
    // becoming the active window, so no activation tells of it. Only these
    // windows have their changes of state sent to us: the idle program is
    // not woken by every window's. The value: whether the window was in view
    // when last looked at; coming back is going from out of view to in view.
    QHash<xcb_window_t, bool> returnWatches;
    // Watched windows mapped, or whose window-manager state changed, since
    // they were last looked at.
    QList<xcb_window_t> returnsToCheck;
};

// One application of the display: the windows of one process (or, for
// windows that name no process, of one identity).
class X11Application final : public WindowedApplication
{
public:
    X11Application(std::weak_ptr<X11Workspace::State> state, ApplicationIdentity identity, qint64 pid,
                   ProcessHandle process)
        : WindowedApplication(std::move(identity), pid, std::move(process))
        , m_state(std::move(state))
    {
    }

    bool isRegular() const override { return regular; }

    WindowVisibility visibility() const override
    {
        auto state = m_state.lock();
        if (!state || !state->connected())
            return WindowVisibility::Unknown;
        state->catchUp();
        const QList<xcb_window_t> windows = state->windowsOf(this);
        // Between a window's end and the window manager's next client list,
        // or before its windows are identified, an application has none:
        // that says nothing of whether it is in view.
        if (windows.isEmpty())
            return WindowVisibility::Unknown;
        // The active window is in view (see below). Where it is one of ours
        // as _NET_ACTIVE_WINDOW's change events have followed it, nothing
        // needs asking: the application in front, checked at every poll,
        // costs no round trip to the server.
        if (!state->activeWindowStale && state->activeWindow != XCB_NONE && windows.contains(state->activeWindow))
            return WindowVisibility::Shown;
        xcb_connection_t *c = state->connection;
        struct Pending
        {
            xcb_window_t window;
            xcb_get_property_cookie_t wmState;
            xcb_get_property_cookie_t netState;
        };
        // One round trip for everything.
        const xcb_get_property_cookie_t activeCookie
            = xcb_get_property(c, 0, state->root, state->ewmh._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 0, 1);
        QList<Pending> pending;
        for (xcb_window_t window : windows) {
            pending << Pending{
                window,
                xcb_get_property(c, 0, window, state->wmState, state->wmState, 0, 2),
                xcb_get_property(c, 0, window, state->ewmh._NET_WM_STATE, XCB_ATOM_ATOM, 0, kTextPropertyWords),
            };
        }
        const QList<uint32_t> activeWords = wordsOf(takeProperty(c, activeCookie).get());
        const xcb_window_t active = activeWords.isEmpty() ? xcb_window_t(XCB_NONE) : activeWords.first();
        // Every reply is taken, also once the answer is clear: xcb keeps
        // those not taken.
        bool anyShown = false;
        bool anyHidden = false;
        for (const Pending &p : std::as_const(pending)) {
            bool gone = false;
            const PropertyReply wm = takeProperty(c, p.wmState, &gone);
            const PropertyReply net = takeProperty(c, p.netState);
            if (gone)
                continue;
            const WindowVisibility seen
                = windowStateOf(wordsOf(wm.get()), wordsOf(net.get()), state->ewmh._NET_WM_STATE_HIDDEN);
            // The active window is in view whatever its other properties
            // say: a window manager bringing an iconified window back may
            // focus it before it has updated them, and the application must
            // not be taken for hidden (and terminated) then.
            anyShown = anyShown || p.window == active || seen == WindowVisibility::Shown;
            anyHidden = anyHidden || seen == WindowVisibility::Hidden;
        }
        if (anyShown)
            return WindowVisibility::Shown;
        return anyHidden ? WindowVisibility::Hidden : WindowVisibility::Unknown;
    }

    void hide() override
    {
        auto state = m_state.lock();
        if (!state || !state->connected())
            return;
        // Windows the application opened a moment ago are hidden too.
        state->catchUp();
        const QList<xcb_window_t> windows = state->windowsOf(this);
        // Watched before they are asked to go, so that their going and
        // coming back are both seen.
        state->watchForReturn(windows);
        // ICCCM's request to iconify, which every window manager honours:
        // WM_CHANGE_STATE to IconicState, sent to the root window.
        for (xcb_window_t window : windows) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = state->wmChangeState;
            message.data.data32[0] = kIconicState;
            xcb_send_event(state->connection, 0, state->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        }
        xcb_flush(state->connection);
    }

    bool regular = false;

private:
    bool hasWindows() const override
    {
        auto state = m_state.lock();
        if (!state)
            return false;
        state->catchUp();
        return !state->windowsOf(this).isEmpty();
    }

    std::weak_ptr<X11Workspace::State> m_state;
};

void X11Workspace::State::takeEvents()
{
    if (!connected())
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window == root) {
                if (notify->atom == ewmh._NET_CLIENT_LIST) {
                    clientListChanged = clientListStale = true;
                    goneActiveWindow = XCB_NONE;
                }
                if (notify->atom == ewmh._NET_ACTIVE_WINDOW) {
                    activeWindowChanged = activeWindowStale = true;
                    goneActiveWindow = XCB_NONE;
                }
                break;
            }
            if ((notify->atom == wmState || notify->atom == ewmh._NET_WM_STATE)
                && returnWatches.contains(notify->window) && !returnsToCheck.contains(notify->window))
                returnsToCheck << notify->window;
            if (isEvidence(notify->atom) && windows.remove(notify->window)) {
                // A window manager may list a window before its client has
                // named its process (xfwm4 lists at once, openbox reads the
                // window first): identified then, the window would stay
                // without a process for good, or join an application already
                // told, and its launch would never be told. A window read
                // without a process is identified again when its evidence
                // changes, and told as a launch when that makes it new.
                clientListChanged = clientListStale = true;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
            if (returnWatches.contains(window) && !returnsToCheck.contains(window))
                returnsToCheck << window;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            // Out of view, however briefly: a window iconified and brought
            // back between two looks has still come back.
            auto watch = returnWatches.find(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window);
            if (watch != returnWatches.end())
                *watch = false;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window;
            windows.remove(window);
            returnWatches.remove(window);
            returnsToCheck.removeAll(window);
            break;
        }
        default:
            // Errors of requests we did not wait for (a window destroyed
            // under us) arrive here too and need nothing.
            break;
        }
        std::free(event);
    }
    if ((clientListChanged || activeWindowChanged || !returnsToCheck.isEmpty()) && changesNoted)
        changesNoted();
}

void X11Workspace::State::catchUp()
{
    takeEvents();
    if (clientListStale)
        refreshClientList();
}

void X11Workspace::State::refreshClientList()
{
    clientListStale = false;
    const QList<xcb_window_t> list = readClientList();
    takeEvents();
    QList<xcb_window_t> unknown;
    for (xcb_window_t window : list) {
        if (!windows.contains(window))
            unknown << window;
    }
    resolveWindows(unknown);
    clientList = list;
    forgetWindowsNotIn(list);
}

DesktopEntryIndex &X11Workspace::State::index()
{
    if (!entries) {
        entries = std::make_shared<DesktopEntryIndex>(entryFolders, entryLocale);
        entriesStale = false;
    } else if (entriesStale) {
        entries->reload();
        entriesStale = false;
    }
    return *entries;
}

xcb_window_t X11Workspace::State::readActiveWindow()
{
    if (!connected())
        return XCB_NONE;
    // A change the server has reported already is seen here.
    takeEvents();
    if (!activeWindowStale)
        return activeWindow;
    // Marked before the read: a change reported after it is read again.
    activeWindowStale = false;
    const PropertyReply reply = takeProperty(
        connection, xcb_get_property(connection, 0, root, ewmh._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 0, 1));
    const QList<uint32_t> words = wordsOf(reply.get());
    activeWindow = words.isEmpty() ? xcb_window_t(XCB_NONE) : words.first();
    // No answer tells nothing: asked again next time.
    if (!reply)
        activeWindowStale = true;
    return activeWindow;
}

QList<xcb_window_t> X11Workspace::State::readClientList()
{
    if (!connected())
        return {};
    const PropertyReply reply = takeProperty(
        connection,
        xcb_get_property(connection, 0, root, ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 0, kListPropertyWords));
    QList<xcb_window_t> list;
    for (uint32_t window : wordsOf(reply.get())) {
        if (window != XCB_NONE && !list.contains(window))
            list << window;
    }
    return list;
}

void X11Workspace::State::resolveWindows(const QList<xcb_window_t> &list)
{
    if (!connected() || list.isEmpty())
        return;
    struct Pending
    {
        xcb_window_t window;
        xcb_get_property_cookie_t pid, machine, windowClass, gtkId, kdeId, type;
        std::optional<xcb_res_query_client_ids_cookie_t> client;
    };
    // All requests first, then all replies: one round trip for the lot.
    QList<Pending> pending;
    pending.reserve(list.size());
    for (xcb_window_t window : list) {
        // Asked before anything is read: a window destroyed from here on is
        // reported, one destroyed before fails the reads below.
        // Property changes tell of a process named after the window was
        // read; once it names one, they are no longer asked for.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        pending << Pending{
            window,
            xcb_get_property(connection, 0, window, ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, kTextPropertyWords),
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kTextPropertyWords),
            xcb_get_property(connection, 0, window, gtkApplicationId, ewmh.UTF8_STRING, 0, kTextPropertyWords),
            xcb_get_property(connection, 0, window, kdeDesktopFile, ewmh.UTF8_STRING, 0, kTextPropertyWords),
            xcb_get_property(connection, 0, window, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, kTextPropertyWords),
            std::nullopt,
        };
        if (serverNamesClients) {
            // The window's id names the client that made it: the listed
            // window is the client's own, not the window manager's frame.
            const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            pending.last().client = xcb_res_query_client_ids(connection, 1, &spec);
        }
    }

    for (const Pending &p : std::as_const(pending)) {
        bool gone = false;
        const PropertyReply pidReply = takeProperty(connection, p.pid, &gone);
        const PropertyReply machineReply = takeProperty(connection, p.machine);
        const PropertyReply classReply = takeProperty(connection, p.windowClass);
        const PropertyReply gtkReply = takeProperty(connection, p.gtkId);
        const PropertyReply kdeReply = takeProperty(connection, p.kdeId);
        const PropertyReply typeReply = takeProperty(connection, p.type);
        const qint64 clientPid = p.client ? clientPidOf(connection, *p.client) : 0;
        // The window was destroyed before we got to it.
        if (gone)
            continue;

        WindowEvidence evidence;
        // A window that says it runs elsewhere has no process here: the
        // client the server sees is then a relay (ssh's forwarding). Saying so
        // keeps only the window's own process out of reach.
        if (isLocalMachine(untilNul(bytesOf(machineReply.get())), localHost)) {
            // The server knows the process at the other end of the client's
            // socket; _NET_WM_PID is whatever the client wrote (many set
            // none: the X toolkit's programs, some Java and Wine ones). It
            // counts only on a server that cannot name clients at all: where
            // the server can and names none (a client over TCP, from here or
            // from elsewhere), the written id may be anyone's, and a process
            // the server does not name is never signalled.
            const QList<uint32_t> pidWords = wordsOf(pidReply.get());
            if (isApplicationPid(clientPid))
                evidence.pid = clientPid;
            else if (!p.client && !pidWords.isEmpty() && isApplicationPid(pidWords.first()))
                evidence.pid = pidWords.first();
        }
        const QByteArray classBytes = bytesOf(classReply.get());
        const qsizetype split = classBytes.indexOf('\0');
        evidence.windowClassInstance = latin1Text(classBytes);
        if (split >= 0)
            evidence.windowClassName = latin1Text(classBytes.mid(split + 1));
        evidence.toolkitApplicationId = utf8Text(bytesOf(gtkReply.get()));
        if (evidence.toolkitApplicationId.isEmpty())
            evidence.toolkitApplicationId = utf8Text(bytesOf(kdeReply.get()));

        const QList<uint32_t> types = wordsOf(typeReply.get());
        const bool regular = types.isEmpty() || types.contains(ewmh._NET_WM_WINDOW_TYPE_NORMAL)
            || types.contains(ewmh._NET_WM_WINDOW_TYPE_DIALOG);

        std::shared_ptr<X11Application> application;
        if (evidence.pid > 0) {
            selectEvents(p.window, true);
            const QString key = "pid:"_L1 + QString::number(evidence.pid);
            application = applications.value(key);
            // The process we knew under this id has ended: the window belongs
            // to whoever has the id now.
            if (application && application->hasEnded())
                application.reset();
            if (!application) {
                ProcessHandle process = ProcessHandle::open(evidence.pid);
                const ApplicationIdentity identity = ApplicationIdentityResolver(index()).resolve(evidence);
                application
                    = std::make_shared<X11Application>(weak_from_this(), identity, evidence.pid, std::move(process));
                applications.insert(key, application);
            }
        } else {
            ApplicationIdentity identity = ApplicationIdentityResolver(index()).resolve(evidence);
            // Without a process and an entry, the class's instance (the
            // program's name, as the X toolkit and most others set it)
            // stands in for the executable's name. It reaches only the
            // windows that name no process and carry that class.
            if (identity.identity.isEmpty()) {
                const QString name
                    = evidence.windowClassInstance.isEmpty() ? evidence.windowClassName : evidence.windowClassInstance;
                identity.identity = name.toLower();
                identity.displayName = name;
            }
            const QString key
                = identity.identity.isEmpty() ? "window:"_L1 + QString::number(p.window) : "id:"_L1 + identity.identity;
            application = applications.value(key);
            if (!application) {
                application = std::make_shared<X11Application>(weak_from_this(), identity, 0, ProcessHandle());
                applications.insert(key, application);
            }
        }
        if (regular)
            application->regular = true;
        windows.insert(p.window, Window{application});
    }
}

void X11Workspace::State::selectEvents(xcb_window_t window, bool namesProcess)
{
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (!namesProcess || returnWatches.contains(window))
        mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

void X11Workspace::State::watchForReturn(const QList<xcb_window_t> &list)
{
    if (!connected() || list.isEmpty())
        return;
    for (xcb_window_t window : list) {
        returnWatches.insert(window, true);
        selectEvents(window, true);
    }
    // Asked once the changes are selected: whatever happens from here on is
    // told.
    const QHash<xcb_window_t, bool> inView = readInView(list);
    for (xcb_window_t window : list) {
        auto it = inView.constFind(window);
        if (it == inView.constEnd())
            returnWatches.remove(window);
        else
            returnWatches.insert(window, *it);
    }
}

QList<xcb_window_t> X11Workspace::State::takeWindowsBackInView()
{
    QList<xcb_window_t> checking = std::exchange(returnsToCheck, {});
    checking.removeIf([this](xcb_window_t window) { return !returnWatches.contains(window); });
    const QHash<xcb_window_t, bool> inView = readInView(checking);
    QList<xcb_window_t> back;
    for (xcb_window_t window : std::as_const(checking)) {
        auto watch = returnWatches.find(window);
        auto now = inView.constFind(window);
        // Gone meanwhile: its end is on its way.
        if (watch == returnWatches.end() || now == inView.constEnd())
            continue;
        if (*now && !*watch) {
            back << window;
            returnWatches.erase(watch);
            auto known = windows.constFind(window);
            // A window not identified yet keeps telling its properties.
            selectEvents(window, known != windows.constEnd() && known->application->pid() > 0);
        } else {
            *watch = *now;
        }
    }
    return back;
}

QHash<xcb_window_t, bool> X11Workspace::State::readInView(const QList<xcb_window_t> &list)
{
    QHash<xcb_window_t, bool> result;
    if (!connected() || list.isEmpty())
        return result;
    struct Pending
    {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t wmState;
        xcb_get_property_cookie_t netState;
    };
    QList<Pending> pending;
    for (xcb_window_t window : list) {
        pending << Pending{
            window,
            xcb_get_window_attributes(connection, window),
            xcb_get_property(connection, 0, window, wmState, wmState, 0, 2),
            xcb_get_property(connection, 0, window, ewmh._NET_WM_STATE, XCB_ATOM_ATOM, 0, kTextPropertyWords),
        };
    }
    for (const Pending &p : std::as_const(pending)) {
        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, p.attributes, &error));
        std::free(error);
        const PropertyReply wm = takeProperty(connection, p.wmState);
        const PropertyReply net = takeProperty(connection, p.netState);
        if (!attributes)
            continue;
        // The client's own window is unmapped while its window manager
        // holds it iconified (most do so) or withdrawn; one that keeps it
        // mapped says so in its state.
        result.insert(p.window,
                      attributes->map_state != XCB_MAP_STATE_UNMAPPED
                          && windowStateOf(wordsOf(wm.get()), wordsOf(net.get()), ewmh._NET_WM_STATE_HIDDEN)
                              == WindowVisibility::Shown);
    }
    return result;
}

std::shared_ptr<X11Application> X11Workspace::State::applicationOf(xcb_window_t window)
{
    // The window id was just read; whatever was destroyed before that is
    // already queued and must not be taken for this window.
    takeEvents();
    auto it = windows.constFind(window);
    if (it == windows.constEnd()) {
        if (window == goneActiveWindow)
            return nullptr;
        resolveWindows({window});
        it = windows.constFind(window);
        if (it == windows.constEnd()) {
            // Every check of the front application would otherwise ask the
            // server about it again, and wait for its answer.
            if (window == activeWindow && !activeWindowStale)
                goneActiveWindow = window;
            return nullptr;
        }
    }
    return it->application;
}

QList<xcb_window_t> X11Workspace::State::windowsOf(const X11Application *application) const
{
    QList<xcb_window_t> result;
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
        if (it->application.get() == application)
            result << it.key();
    }
    return result;
}

void X11Workspace::State::forgetWindowsNotIn(const QList<xcb_window_t> &list)
{
    const QSet<xcb_window_t> listed(list.begin(), list.end());
    for (auto it = windows.begin(); it != windows.end();) {
        if (listed.contains(it.key()))
            ++it;
        else
            it = windows.erase(it);
    }
    QSet<const X11Application *> withWindows;
    for (const Window &window : std::as_const(windows))
        withWindows.insert(window.application.get());
    for (auto it = applications.begin(); it != applications.end();) {
        if (withWindows.contains(it->get()))
            ++it;
        else
            it = applications.erase(it);
    }
}

X11Workspace::X11Workspace(std::shared_ptr<State> state)
    : d(std::move(state))
{
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Workspace::readEvents);
    // Replies we wait for can bring events along, which xcb then keeps in its
    // own queue where the socket notifier does not see them: they are taken
    // before the event loop goes to sleep.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Workspace::readEvents);

    if (!d->entries) {
        // Applications installed while we run get their entries too.
        m_folderWatcher = new QFileSystemWatcher(this);
        for (const QString &folder : std::as_const(d->entryFolders)) {
            if (QDir(folder).exists())
                m_folderWatcher->addPath(folder);
        }
        std::weak_ptr<State> weak = d;
        connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, [weak] {
            if (auto state = weak.lock())
                state->entriesStale = true;
        });
    }

    d->changesNoted = [this] {
        if (m_readPosted)
            return;
        m_readPosted = true;
        QMetaObject::invokeMethod(this, &X11Workspace::readEvents, Qt::QueuedConnection);
    };

    // What runs already was launched before we looked: no launch events for
    // it, and the application in front now is the one a change moves from.
    d->clientList = d->readClientList();
    d->resolveWindows(d->clientList);
    d->rule.ranBefore(d->applications);
    if (const xcb_window_t active = d->readActiveWindow(); active != XCB_NONE)
        d->rule.startFrom(d->applicationOf(active));
}

X11Workspace::~X11Workspace()
{
    d->changesNoted = nullptr;
    // The notifier watches the connection's socket, which goes with d.
    delete m_notifier;
    m_notifier = nullptr;
}

std::unique_ptr<X11Workspace> X11Workspace::open(const Options &options, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::unique_ptr<X11Workspace>();
    };

    const QByteArray display = options.display.isEmpty() ? qgetenv("DISPLAY") : options.display;
    if (display.isEmpty()) {
        const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            || qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland"_L1;
        return fail(wayland ? u"Wayland session without an X11 display"_s : u"no X11 display (DISPLAY is not set)"_s);
    }

    auto state = std::make_shared<State>();
    int screenNumber = 0;
    state->connection = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(state->connection))
        return fail(u"cannot connect to the X11 display \""_s + QString::fromLocal8Bit(display) + u'"');

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(state->connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || !screens.data)
        return fail(u"the X11 display has no screen "_s + QString::number(screenNumber));
    state->root = screens.data->root;

    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(state->connection, &state->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&state->ewmh, cookies, nullptr))
        return fail(u"the X11 display did not answer"_s);
    state->ewmhReady = true;
    state->gtkApplicationId = internAtom(state->connection, "_GTK_APPLICATION_ID");
    state->kdeDesktopFile = internAtom(state->connection, "_KDE_NET_WM_DESKTOP_FILE");
    state->wmState = internAtom(state->connection, "WM_STATE");
    state->wmChangeState = internAtom(state->connection, "WM_CHANGE_STATE");
    state->localHost = localHostName();
    state->serverNamesClients = canNameClients(state->connection);

    // Our own event mask on the root window: other clients' masks (the
    // window manager's) are not affected.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    Reply<xcb_generic_error_t> error(xcb_request_check(
        state->connection,
        xcb_change_window_attributes_checked(state->connection, state->root, XCB_CW_EVENT_MASK, &mask)));
    if (error)
        return fail(u"the X11 display refused to report window changes"_s);

    state->entries = options.entries;
    if (!state->entries) {
        state->entryFolders = DesktopEntryIndex::standardFolders();
        state->entryLocale = DesktopEntry::messagesLocale();
    }
    return std::unique_ptr<X11Workspace>(new X11Workspace(std::move(state)));
}

bool X11Workspace::isAvailable() const
{
    return d->connected();
}

QString X11Workspace::unavailableReason() const
{
    return d->lostReason;
}

RunningApplicationPtr X11Workspace::frontmostApplication()
{
    const xcb_window_t active = d->readActiveWindow();
    if (active == XCB_NONE)
        return nullptr;
    return d->applicationOf(active);
}

QString X11Workspace::frontWindowTitle()
{
    const xcb_window_t active = d->readActiveWindow();
    if (active == XCB_NONE || !d->connected())
        return {};
    xcb_connection_t *c = d->connection;
    const xcb_get_property_cookie_t netName
        = xcb_get_property(c, 0, active, d->ewmh._NET_WM_NAME, d->ewmh.UTF8_STRING, 0, kTextPropertyWords);
    const xcb_get_property_cookie_t wmName
        = xcb_get_property(c, 0, active, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, kTextPropertyWords);
    const QString title = utf8Text(bytesOf(takeProperty(c, netName).get()));
    const QString legacy = latin1Text(bytesOf(takeProperty(c, wmName).get()));
    // Windows that set only the old Latin-1 name still have a title.
    return title.isEmpty() ? legacy : title;
}

QList<RunningApplicationPtr> X11Workspace::runningApplications()
{
    QList<RunningApplicationPtr> result;
    if (!d->connected())
        return result;
    // Current even before the change has been acted on; the launch events
    // follow from the event loop.
    d->catchUp();
    QSet<const RunningApplication *> listed;
    for (xcb_window_t window : std::as_const(d->clientList)) {
        auto it = d->windows.constFind(window);
        if (it == d->windows.constEnd() || listed.contains(it->application.get()))
            continue;
        if (it->application->isTerminated())
            continue;
        listed.insert(it->application.get());
        result << it->application;
    }
    return result;
}

void X11Workspace::readEvents()
{
    m_readPosted = false;
    if (!d->connected())
        return;
    // The socket is always drained, or its notifier would fire without end.
    d->takeEvents();
    if (xcb_connection_has_error(d->connection)) {
        connectionLost();
        return;
    }
    // Called again from inside a slot of ours (a nested event loop): the
    // outer call acts on what was noted once the slot returns.
    if (m_readingEvents)
        return;
    m_readingEvents = true;
    // A burst of changes is acted on once. A new application usually comes
    // to the front as it appears: its launch is told first.
    while (d->clientListChanged || d->activeWindowChanged || !d->returnsToCheck.isEmpty()) {
        if (std::exchange(d->clientListChanged, false))
            handleClientListChange();
        if (std::exchange(d->activeWindowChanged, false))
            handleActiveWindowChange();
        if (!d->returnsToCheck.isEmpty())
            handleWindowsBackInView();
    }
    m_readingEvents = false;
}

void X11Workspace::handleClientListChange()
{
    d->catchUp();
    // Applications first seen here, also by a query in between, are new.
    QList<RunningApplicationPtr> launched;
    for (xcb_window_t window : std::as_const(d->clientList)) {
        auto it = d->windows.constFind(window);
        if (it != d->windows.constEnd() && d->rule.isLaunch(*it->application))
            launched << it->application;
    }
    for (const RunningApplicationPtr &application : std::as_const(launched))
        emit applicationLaunched(application);
}

void X11Workspace::handleActiveWindowChange()
{
    const xcb_window_t active = d->readActiveWindow();
    RunningApplicationPtr application = active == XCB_NONE ? nullptr : d->applicationOf(active);
    if (d->rule.isActivation(application))
        emit applicationActivated(application);
}

void X11Workspace::handleWindowsBackInView()
{
    // Several windows of one application back at once are one return.
    QList<RunningApplicationPtr> back;
    for (xcb_window_t window : d->takeWindowsBackInView()) {
        RunningApplicationPtr application = d->applicationOf(window);
        if (application && !back.contains(application))
            back << application;
    }
    for (const RunningApplicationPtr &application : std::as_const(back))
        emit applicationShownAgain(application);
}

void X11Workspace::connectionLost()
{
    if (!d->lostReason.isEmpty())
        return;
    d->lostReason = u"the connection to the X11 display was lost"_s;
    if (m_notifier)
        m_notifier->setEnabled(false);
    log(u"[Workspace] Applications can no longer be watched: "_s + d->lostReason);
}

} // namespace qm
