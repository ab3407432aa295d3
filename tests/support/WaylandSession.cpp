/*
 * Starts a headless sway or kwin_wayland in a temporary folder and waits until its Wayland socket
 * exists; for sway it also waits for the IPC socket. Clients get an environment that points at
 * that socket. The constructor runs startSway or startKWin, and both end in waitForSockets. Any
 * failure is left in m_error, and isRunning() is just an empty error. With sway, the tree read
 * over IPC is searched to find, focus and check windows.
 */
#include "support/WaylandSession.h"

#include "support/PrivateSessionBus.h"
#include "support/StopProcess.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/SwayIpc.h"
#endif

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace qm::test {

using namespace Qt::StringLiterals;

namespace {
// One limit used for the process to start, for the sockets to appear, and for a test window's
// ready line.
constexpr int kStartTimeoutMs = 20000;

const char kSwayConfig[] = R"(xwayland disable
output * resolution 1280x800
default_border none
focus_follows_mouse no
)";

#if QM_HAVE_WAYLAND
// Calls visit on every container of sway's tree.
void walk(const QJsonObject &node, const std::function<void(const QJsonObject &, const QString &)> &visit,
          const QString &workspace = {})
{
    // Each node is visited with the name of its nearest workspace ancestor; nodes above any
    // workspace get an empty name.
    const QString here
        = node.value("type"_L1).toString() == "workspace"_L1 ? node.value("name"_L1).toString() : workspace;
    visit(node, here);
    // Visits tiled and floating children alike, depth first, parents before their children.
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(QLatin1StringView(children)).toArray())
            walk(child.toObject(), visit, here);
    }
}
#endif
} // namespace

WaylandSession::WaylandSession(Compositor compositor, const QString &kwinEntryFor)
    : m_compositor(compositor)
{
    if (!m_dir.isValid() || !m_clientRuntime.isValid()) {
        m_error = u"cannot create a temporary folder"_s;
        return;
    }
#if !QM_HAVE_WAYLAND
    // Reported as missing, like a compositor that is not installed, so its tests are skipped.
    m_missing = true;
    m_error = u"built without Wayland support"_s;
    Q_UNUSED(kwinEntryFor);
#else
    // Clients get their own 0700 runtime folder, separate from the compositor's, which may belong
    // to "nobody". WAYLAND_DISPLAY is absolute, so the two folders can differ.
    QFile::setPermissions(m_clientRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (compositor == Compositor::Sway)
        startSway();
    else
        startKWin(kwinEntryFor);
#endif
}

WaylandSession::~WaylandSession()
{
    // The compositor stops before its private bus goes.
    stopProcess(m_process);
    m_bus.reset();
}

QProcessEnvironment WaylandSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"WAYLAND_DISPLAY"_s, QString::fromLocal8Bit(m_display));
    env.insert(u"XDG_RUNTIME_DIR"_s, m_clientRuntime.path());
    // Removing DISPLAY and SWAYSOCK leaves clients only this compositor to reach.
    env.remove(u"DISPLAY"_s);
    env.remove(u"SWAYSOCK"_s);
    return env;
}

bool WaylandSession::startSway()
{
    const QString sway = QStandardPaths::findExecutable(u"sway"_s);
    if (sway.isEmpty()) {
        // Only an absent program counts as missing; every later failure is an error.
        m_missing = true;
        m_error = u"sway is not installed (scripts/setup installs it)"_s;
        return false;
    }
    // sway refuses to run as root: as root, it runs as "nobody", in a folder
    // that user owns.
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (uid == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_error = u"there is no unprivileged user \"nobody\" to run sway as"_s;
            return false;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    const QString dir = m_dir.path();
    QFile config(dir + u"/config"_s);
    if (!config.open(QIODevice::WriteOnly) || config.write(kSwayConfig) < 0) {
        m_error = u"cannot write sway's configuration"_s;
        return false;
    }
    config.close();
    // When we are not root, chown to our own ids changes nothing. As root, it hands the folder and
    // config to "nobody", and the folder becomes 0700.
    if (::chown(QFile::encodeName(dir).constData(), uid, gid) != 0
        || ::chown(QFile::encodeName(config.fileName()).constData(), uid, gid) != 0
        || !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = u"cannot hand sway its runtime folder"_s;
        return false;
    }

    // Starts from an empty environment, with only PATH carried over. wlroots runs with no real
    // outputs, no input devices and the pixman software renderer.
    QProcessEnvironment env;
    env.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    env.insert(u"HOME"_s, dir);
    env.insert(u"XDG_RUNTIME_DIR"_s, dir);
    env.insert(u"XDG_CONFIG_HOME"_s, dir);
    env.insert(u"WLR_BACKENDS"_s, u"headless"_s);
    env.insert(u"WLR_RENDERER"_s, u"pixman"_s);
    env.insert(u"WLR_LIBINPUT_NO_DEVICES"_s, u"1"_s);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(dir);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    const bool dropPrivileges = uid != ::getuid();
    // Runs in the child between fork and exec. Supplementary groups and the gid are dropped while
    // the child is still root, because after setuid it could no longer change them. Exit status
    // 126 means sway never starts as root.
    m_process.setChildProcessModifier([uid, gid, dropPrivileges] {
        // Never outlive the test that started it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (dropPrivileges && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
    });
    m_process.start(sway, {u"-c"_s, config.fileName()});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = u"sway did not start: "_s + m_process.errorString();
        return false;
    }
    return waitForSockets(true);
}

bool WaylandSession::startKWin(const QString &entryFor)
{
    const QString installed = QStandardPaths::findExecutable(u"kwin_wayland"_s);
    if (installed.isEmpty()) {
        m_missing = true;
        m_error = u"kwin_wayland is not installed (scripts/setup installs it)"_s;
        return false;
    }
    const QString dir = m_dir.path();
    // The packaged binary carries file capabilities that a container may
    // not grant: a plain copy (under the same name, which KWin checks) runs.
    const QString kwin = dir + u"/kwin_wayland"_s;
    if (!QFile::copy(installed, kwin)) {
        m_error = u"cannot copy kwin_wayland"_s;
        return false;
    }
    // The copy and its folder are owner-only.
    QFile::setPermissions(kwin, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The user's own displays are not passed to KWin.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"DISPLAY"_s);
    env.insert(u"HOME"_s, dir);
    env.insert(u"XDG_RUNTIME_DIR"_s, dir);
    env.insert(u"XDG_CONFIG_HOME"_s, dir + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, dir + u"/cache"_s);
    env.insert(u"XDG_DATA_HOME"_s, dir + u"/data"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"KWIN_COMPOSE"_s, u"Q"_s);
    env.insert(u"NO_AT_BRIDGE"_s, u"1"_s);
    if (!entryFor.isEmpty()) {
        // KWin offers its window management to a program whose desktop
        // entry runs it by absolute path and asks for the interface.
        QDir().mkpath(dir + u"/data/applications"_s);
        QFile entry(dir + u"/data/applications/org.quillmoor.test.desktop"_s);
        // With entryFor "/usr/bin/app", the file has "Exec=/usr/bin/app" and asks for
        // org_kde_plasma_window_management.
        const QByteArray text = "[Desktop Entry]\nType=Application\nName=Quillmoor test\nExec="
            + QFile::encodeName(entryFor) + "\nX-KDE-Wayland-Interfaces=org_kde_plasma_window_management\n";
        if (!entry.open(QIODevice::WriteOnly) || entry.write(text) < 0) {
            m_error = u"cannot write the test's desktop entry"_s;
            return false;
        }
    }
    // The bus is started from the environment as it stands, before DBUS_SESSION_BUS_ADDRESS is
    // added, and only KWin gets its address.
    m_bus = std::make_unique<PrivateSessionBus>(env);
    if (!m_bus->isRunning()) {
        m_error = m_bus->error();
        return false;
    }
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(dir);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // waitForSockets shows the tail of this log when KWin stops at start.
    m_process.setStandardErrorFile(dir + u"/kwin.log"_s);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(kwin,
                    {u"--virtual"_s, u"--no-lockscreen"_s, u"--no-global-shortcuts"_s, u"--no-kactivities"_s,
                     u"--socket"_s, u"wayland-qm"_s, u"--width"_s, u"1280"_s, u"--height"_s, u"800"_s});
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_error = u"kwin_wayland did not start: "_s + m_process.errorString();
        return false;
    }
    return waitForSockets(false);
}

bool WaylandSession::waitForSockets(bool needSwaySocket)
{
    const QDir dir(m_dir.path());
    // qWaitFor runs events between polls. It also ends when the process has exited; that case is
    // checked below. QDir::System is needed to list sockets. Lock files are skipped, and the last
    // other match wins.
    const bool ready = QTest::qWaitFor(
        [&] {
            if (m_process.state() == QProcess::NotRunning)
                return true;
            const QStringList sockets = dir.entryList({u"wayland-*"_s}, QDir::System);
            for (const QString &name : sockets) {
                if (!name.endsWith(".lock"_L1))
                    m_display = QFile::encodeName(dir.filePath(name));
            }
            if (needSwaySocket) {
                const QStringList ipc = dir.entryList({u"sway-ipc.*.sock"_s}, QDir::System);
                if (!ipc.isEmpty())
                    m_swaySocket = dir.filePath(ipc.first());
            }
            return !m_display.isEmpty() && (!needSwaySocket || !m_swaySocket.isEmpty());
        },
        kStartTimeoutMs);
    if (m_process.state() == QProcess::NotRunning) {
        m_error = u"the compositor stopped at start"_s;
        // sway writes no log here, so its message is left without one. Only the last 2000 bytes of
        // KWin's log are kept.
        QFile log(m_dir.filePath(u"kwin.log"_s));
        if (log.open(QIODevice::ReadOnly))
            m_error += u": "_s + QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    if (!ready) {
        m_error = u"the compositor did not make its sockets"_s;
        return false;
    }
    return true;
}

#if QM_HAVE_WAYLAND
qint64 WaylandSession::containerOf(const QString &appId)
{
    SwayIpc ipc(m_swaySocket);
    qint64 found = 0;
    // Walks the tree sway returns. The !found test keeps the first matching view in walk order. A
    // container id is taken as nonzero, since 0 stands for none.
    walk(ipc.request(4, {}).object(), [&](const QJsonObject &node, const QString &) {
        if (!found && node.value("app_id"_L1).toString() == appId)
            found = node.value("id"_L1).toInteger();
    });
    return found;
}

bool WaylandSession::focus(qint64 container)
{
    SwayIpc ipc(m_swaySocket);
    // Sends a criteria command. sway returns one result per command, and only the first is read.
    const QJsonArray results = ipc.request(0, "[con_id=" + QByteArray::number(container) + "] focus").array();
    return !results.isEmpty() && results.first().toObject().value("success"_L1).toBool();
}

QString WaylandSession::focusedAppId()
{
    SwayIpc ipc(m_swaySocket);
    QString found;
    walk(ipc.request(4, {}).object(), [&](const QJsonObject &node, const QString &) {
        // Nodes without a string app_id, such as workspaces, are skipped. If several nodes report
        // focus, the last one in walk order wins.
        if (node.value("focused"_L1).toBool() && node.value("app_id"_L1).isString())
            found = node.value("app_id"_L1).toString();
    });
    return found;
}

bool WaylandSession::isInScratchpad(qint64 container)
{
    return SwayIpc(m_swaySocket).isInScratchpad(container);
}
#else
// Without Wayland these return the same "none" answers as a sway with no such window.
qint64 WaylandSession::containerOf(const QString &)
{
    return 0;
}
bool WaylandSession::focus(qint64)
{
    return false;
}
QString WaylandSession::focusedAppId()
{
    return {};
}
bool WaylandSession::isInScratchpad(qint64)
{
    return false;
}
#endif

WaylandTestWindow::WaylandTestWindow(WaylandSession &session, const QString &program, const QStringList &arguments)
    : TestWindowProcess(session.environment(), program, arguments, kStartTimeoutMs)
{
    // Waits for "ready" only when the process started. The error says whether the program is still
    // running, exited or was ended by a signal.
    if (isReady() && !waitForLine("ready", kStartTimeoutMs))
        fail(u"the test window did not report ready: "_s + howItEnded(process()));
}

} // namespace qm::test
