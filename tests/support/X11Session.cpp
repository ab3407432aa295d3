/*
 * Starts a private Xvfb, connects to it with xcb and, unless the session is bare, runs openbox or
 * xfwm4 on it. It then waits until the window manager both announces itself and maps a probe
 * window. Each start step writes m_error and ends the chain at the first failure, so isRunning()
 * is just an empty error. The later waits share waitForRoot, which re-evaluates a condition each
 * time the connection's socket wakes. TestWindow runs the test window program on this display and
 * waits until the window manager lists the windows it reports.
 */
#include "support/X11Session.h"

#include "support/PrivateSessionBus.h"
#include "support/StopProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <utility>

namespace qm::test {

using namespace Qt::StringLiterals;

namespace {
// The limit for starting each process, for the window manager's announcement, and for a test
// window to report and be listed.
constexpr int kStartTimeoutMs = 15000;
} // namespace

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // only_if_exists is 0, so a missing atom is created; a failed request gives XCB_NONE. The
    // reply comes from xcb's allocator and is freed here.
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

namespace {

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace

// The first 32-bit value of a property; 0 when it is missing.
quint32 firstWord(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    // One 32-bit unit from offset 0, of any type; a property of another format or with no value
    // leaves 0.
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    quint32 value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(reply), 4);
    std::free(reply);
    return value;
}

namespace {

// Written as openbox's rc.xml: new windows get no focus of their own, focus does not follow the
// mouse, one desktop, and no key or mouse bindings.
const char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>no</focusNew>
    <followMouse>no</followMouse>
  </focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
)";
} // namespace

X11Session::X11Session(WindowManager windowManager, QStringList serverArguments)
    : m_kind(windowManager)
    , m_serverArguments(std::move(serverArguments))
{
    // A missing folder is reported before anything starts, since the window manager's
    // configuration and cache go into it.
    if (!m_dir.isValid()) {
        m_error = u"cannot create a temporary folder"_s;
        return;
    }
    // Stops at the first failing step, whose message is already in m_error; a session without a
    // window manager ends once connected.
    if (!startServer() || !connect() || windowManager == WindowManager::None)
        return;
    // The wait's result is not needed here: a failure shows only through m_error, which
    // isRunning() reads.
    if (startWindowManager())
        waitForWindowManager(kStartTimeoutMs);
}

X11Session::~X11Session()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    stopProcess(m_windowManager);
    stopProcess(m_server);
    // The settings service xfwm4 had started leaves with its bus.
    m_bus.reset();
}

QString X11Session::windowManagerName() const
{
    // Anything but Xfwm4 is named openbox; a session without a window manager never reaches the
    // callers that start or wait for one.
    return m_kind == WindowManager::Xfwm4 ? u"xfwm4"_s : u"openbox"_s;
}

bool X11Session::startServer()
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty()) {
        m_error = u"Xvfb is not installed (scripts/setup installs it)"_s;
        return false;
    }
    // -displayfd 1: the server picks a free display and writes its number to
    // standard output once it accepts connections.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // -nolisten tcp keeps the server to local connections, and -noreset keeps its state when its
    // last client leaves; serverArguments come last.
    m_server.start(xvfb,
                   QStringList{u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s,
                               u"tcp"_s, u"-noreset"_s}
                       + m_serverArguments);
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        m_error = u"Xvfb did not start: "_s + m_server.errorString();
        return false;
    }
    QByteArray output;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!output.contains('\n')) {
        // The number may arrive in pieces, so output accumulates until a newline, each wait
        // getting only the time left.
        if (deadline.hasExpired() || !m_server.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = u"Xvfb did not report its display"_s;
            return false;
        }
        output += m_server.readAllStandardOutput();
    }
    // Output "99\n" gives ":99".
    m_display = ':' + output.left(output.indexOf('\n')).trimmed();
    return true;
}

bool X11Session::connect()
{
    // xcb_connect returns an error object rather than null, so on failure m_connection is still
    // set and the destructor disconnects it.
    m_connection = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_error = u"cannot connect to Xvfb on "_s + QString::fromLatin1(m_display);
        return false;
    }
    return true;
}

bool X11Session::startWindowManager()
{
    const QString name = windowManagerName();
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        m_error = name + u" is not installed (scripts/setup installs it)"_s;
        return false;
    }
    // Both window managers get XDG_CONFIG_HOME inside the session folder, so no configuration of
    // the user's is read.
    const QString configHome = m_dir.filePath(u"config"_s);
    QProcessEnvironment env = environment();
    env.insert(u"XDG_CONFIG_HOME"_s, configHome);
    // Nothing of the user's desktop is asked: no accessibility bus.
    env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
    QStringList arguments;
    if (m_kind == WindowManager::Xfwm4) {
        // Its settings service comes up on a bus of its own, writing (if at
        // all) into this session's folder.
        QDir().mkpath(configHome);
        env.insert(u"XDG_CACHE_HOME"_s, m_dir.filePath(u"cache"_s));
        env.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        // The private bus is started with this environment, DISPLAY included, before its own
        // address is added for the window manager.
        m_bus = std::make_unique<PrivateSessionBus>(env);
        if (!m_bus->isRunning()) {
            m_error = m_bus->error();
            return false;
        }
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
        arguments = {u"--compositor=off"_s, u"--sm-client-disable"_s};
    } else {
        // openbox is also given the file directly through --config-file.
        QDir().mkpath(configHome + u"/openbox"_s);
        const QString rc = configHome + u"/openbox/rc.xml"_s;
        QFile file(rc);
        if (!file.open(QIODevice::WriteOnly) || file.write(kOpenboxConfig) < 0) {
            m_error = u"cannot write the window manager's configuration"_s;
            return false;
        }
        file.close();
        arguments = {u"--config-file"_s, rc, u"--sm-disable"_s};
    }

    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(program, arguments);
    if (!m_windowManager.waitForStarted(kStartTimeoutMs)) {
        m_error = name + u" did not start: "_s + m_windowManager.errorString();
        return false;
    }
    return true;
}

bool X11Session::waitForWindowManager(int timeoutMs)
{
    const xcb_window_t root = rootOf(m_connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Property changes on the root are selected before the first check, so an announcement landing
    // between the check and the poll still wakes the socket.
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t check = internAtom(m_connection, "_NET_SUPPORTING_WM_CHECK");

    // The window manager announces itself with _NET_SUPPORTING_WM_CHECK on
    // the root window; each property change wakes us to look again.
    const QDeadlineTimer deadline(timeoutMs);
    while (firstWord(m_connection, root, check) == 0) {
        // A window manager that exited ends the wait at once instead of at the deadline.
        if (m_windowManager.state() == QProcess::NotRunning) {
            m_error = windowManagerName() + u" stopped at start"_s;
            return false;
        }
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            m_error = windowManagerName() + u" did not announce itself"_s;
            return false;
        }
        // Checked at least every 100 ms for an exit of the window manager.
        ::poll(&fd, 1, int(qMin<qint64>(remaining, 100)));
        // Events are only drained; the property is read again at the top of the loop.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }
    // The probe uses the same deadline, so both waits together stay within timeoutMs.
    return waitUntilWindowsAreManaged(deadline);
}

bool X11Session::waitUntilWindowsAreManaged(const QDeadlineTimer &deadline)
{
    // A window manager (openbox) may announce itself before it has finished
    // starting, and a window mapped in between can stay unmanaged (and
    // unmapped) for good. A probe window is mapped until the window manager
    // maps it; then the tests' windows are safe.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // The probe selects StructureNotify so that its own MapNotify comes to this connection.
    const xcb_window_t probe = xcb_generate_id(m_connection);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    bool mapped = false;
    while (!mapped) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            m_error = windowManagerName() + u" did not manage windows"_s;
            return false;
        }
        xcb_map_window(m_connection, probe);
        xcb_flush(m_connection);
        // Asked again every 100 ms until it is mapped.
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, int(qMin<qint64>(remaining, 100)));
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The low seven bits give the event type; the high bit marks an event sent by a
            // client.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && reinterpret_cast<xcb_map_notify_event_t *>(event)->window == probe)
                mapped = true;
            std::free(event);
        }
    }
    // Destroyed once mapped, so it does not stay among the tests' windows.
    xcb_destroy_window(m_connection, probe);
    xcb_flush(m_connection);
    return true;
}

QProcessEnvironment X11Session::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Children get this display and no Wayland display to connect to.
    env.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
    env.remove(u"WAYLAND_DISPLAY"_s);
    return env;
}

void X11Session::activate(quint32 window)
{
    if (!m_connection)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(m_connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the window manager obeys
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, which is where a window manager takes such
    // requests; propagate is 0.
    xcb_send_event(m_connection, 0, rootOf(m_connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

bool X11Session::waitForRoot(const std::function<bool()> &condition, int timeoutMs)
{
    if (!m_connection)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Events that came in with the condition's replies are already
        // queued; the socket would not wake us for them.
        bool queued = false;
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
            queued = true;
            std::free(event);
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return false;
        // Queued events may mean the condition changed, so it is checked again before sleeping.
        if (queued)
            continue;
        // Woken by the next change of a root property (or the deadline).
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, int(remaining));
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }
    return true;
}

bool X11Session::waitUntilListed(const QList<quint32> &windows, int timeoutMs)
{
    if (!m_connection)
        return false;
    const xcb_window_t root = rootOf(m_connection);
    const xcb_atom_t clientList = internAtom(m_connection, "_NET_CLIENT_LIST");
    return waitForRoot(
        [&] {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 65536), nullptr);
            QList<quint32> listed;
            if (reply && reply->format == 32) {
                const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
                listed = QList<quint32>(values, values + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
            // An empty list of windows is satisfied at once.
            return std::all_of(windows.begin(), windows.end(), [&](quint32 w) { return listed.contains(w); });
        },
        timeoutMs);
}

bool X11Session::waitForActiveWindow(quint32 window, int timeoutMs)
{
    // activeWindow() interns its atom again on each check, a round trip per pass.
    return waitForRoot([&] { return activeWindow() == window; }, timeoutMs);
}

quint32 X11Session::activeWindow()
{
    if (!m_connection)
        return 0;
    return firstWord(m_connection, rootOf(m_connection), internAtom(m_connection, "_NET_ACTIVE_WINDOW"));
}

bool X11Session::isIconic(quint32 window)
{
    if (!m_connection)
        return false;
    // 3 is ICCCM's IconicState in WM_STATE's first word; a window without WM_STATE reads 0 and
    // counts as not iconic.
    return firstWord(m_connection, window, internAtom(m_connection, "WM_STATE")) == 3;
}

void X11Session::stopServer()
{
    stopProcess(m_server);
    stopProcess(m_windowManager);
}

TestWindow::TestWindow(X11Session &session, const QString &program, const QStringList &arguments)
    : TestWindow(session, program, arguments, session.environment())
{
}

TestWindow::TestWindow(X11Session &session, const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment)
    : TestWindowProcess(environment, program, arguments, kStartTimeoutMs)
{
    if (!isReady())
        return;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // The program's first line, expected as "ready" followed by its window ids in decimal, as in
    // "ready 4194305 4194310".
    const std::optional<QByteArray> line = takeLine(deadline);
    if (!line) {
        fail(u"the test window did not report ready: "_s + howItEnded(process()));
        return;
    }
    const QList<QByteArray> words = line->split(' ');
    if (words.value(0) != "ready") {
        fail(u"the test window said: "_s + QString::fromUtf8(*line) + u"; "_s + howItEnded(process()));
        return;
    }
    // Every word after "ready" is taken as a window id; toUInt gives 0 for a word that is not a
    // number.
    for (qsizetype i = 1; i < words.size(); ++i)
        m_windows << words.at(i).toUInt();
    // Mapped is not yet managed: the window manager lists its clients a
    // moment later.
    if (!session.waitUntilListed(m_windows, int(deadline.remainingTime())))
        fail(u"the window manager did not list the test window"_s);
}

} // namespace qm::test
