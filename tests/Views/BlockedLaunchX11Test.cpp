// A blocked program whose window never takes the focus can only be caught
// by its launch. Under real window managers (openbox, xfwm4) on Xvfb, such a
// program is launched again and again right after the previous block screen
// was dismissed, and each launch must be blocked. The outer tests start the
// server and the manager and run this test program again on that display,
// with Qt's X11 platform, limited to the probe.
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Platform/X11Workspace.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "Views/BlockModal/BlockModalWindow.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"

#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace qm;

namespace {

constexpr const char *kProbeVariable = "QM_BLOCKED_LAUNCH_X11_PROBE";
constexpr const char *kBlockedAppId = "org.quillmoor.TestClock";
constexpr int kLaunches = 20;
constexpr quint32 kIconicState = 3;

xcb_connection_t *qtConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atomNamed(const char *name)
{
    xcb_connection_t *c = qtConnection();
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

quint32 firstWord(xcb_window_t window, xcb_atom_t property)
{
    xcb_connection_t *c = qtConnection();
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    quint32 value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value, xcb_get_property_value(reply), 4);
    std::free(reply);
    return value;
}

bool windowManagerRunning()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data->root;
    return firstWord(root, atomNamed("_NET_SUPPORTING_WM_CHECK")) != 0;
}

// One launch of the test window program, its window never taking the focus.
// The event loop runs while it starts, as it would for the real program.
struct Launch
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    quint32 window = 0;

    bool start()
    {
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                       {QStringLiteral("--gtk-app-id"), QLatin1String(kBlockedAppId), QStringLiteral("--no-input")});
        QByteArray output;
        const bool ready = QTest::qWaitFor(
            [&] {
                output += process->readAllStandardOutput();
                return output.contains('\n');
            },
            15000);
        const QList<QByteArray> words = output.left(output.indexOf('\n')).split(' ');
        if (!ready || words.value(0) != "ready")
            return false;
        window = words.value(1).toUInt();
        return window != 0;
    }

    ~Launch()
    {
        process->kill();
        process->waitForFinished(5000);
    }
};

} // namespace

TEST(BlockedLaunchX11, Probe)
{
    if (!qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "runs only on the displays the other BlockedLaunchX11 tests set up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";

    test::FolderFixture folders;
    folders.write(QStringLiteral("applications/%1.desktop").arg(QLatin1String(kBlockedAppId)),
                  "[Desktop Entry]\nType=Application\nName=Test Clock\nExec=clock\n");
    auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(QStringLiteral("applications"))},
                                                       QStringLiteral("C"));
    QString reason;
    std::unique_ptr<X11Workspace> workspace = X11Workspace::open({qgetenv("DISPLAY"), entries}, &reason);
    ASSERT_TRUE(workspace) << reason.toStdString();

    int made = 0;
    QPointer<QWidget> shown;
    BlockScreenActions current;
    BlockModalWindowController controller(
        [&](const BlockScreenContent &content, const BlockScreenActions &actions) {
            auto window = std::make_unique<BlockModalWindow>(content, actions);
            shown = window->window();
            current = actions;
            ++made;
            return std::unique_ptr<BlockWindow>(std::move(window));
        },
        {}, Clock::system(), [](const QString &key, const QHash<QString, QString> &params) { return L.t(key, params); },
        AppEvents::shared());
    test::FakeNotifier notifier;
    UnreadableBrowserTabReader browserTabs;
    ProcessMonitorService monitor(
        *workspace, controller, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), browserTabs);
    monitor.configure({.customBlockedBundleIds = {QString::fromLatin1(kBlockedAppId).toLower()}});
    monitor.startMonitoring();
    // The launch path itself must tell each launch, with the program's
    // process: a poll that catches a missed one later is only a safety net.
    QList<qint64> announced;
    QObject::connect(workspace.get(), &Workspace::applicationLaunched, workspace.get(),
                     [&](const RunningApplicationPtr &app) {
                         if (app->identity() == QString::fromLatin1(kBlockedAppId).toLower())
                             announced << app->pid();
                     });

    // Each launch comes right after the previous screen was dismissed, at
    // once or after a pause as a user's next try would.
    const int pausesMs[] = {0, 150, 1300};
    std::vector<std::unique_ptr<Launch>> launches;
    int blocked = 0;
    for (int i = 0; i < kLaunches; ++i) {
        SCOPED_TRACE(i);
        auto launch = std::make_unique<Launch>();
        ASSERT_TRUE(launch->start()) << "the test window did not start";
        const quint32 window = launch->window;
        const qint64 pid = launch->process->processId();
        launches.push_back(std::move(launch));

        // Blocked: its screen is up and its window iconified, by the launch
        // alone (it never comes to the front).
        const bool screenUp = QTest::qWaitFor([&] { return made == i + 1 && shown && shown->isVisible(); }, 10000);
        const bool hidden = screenUp
            && QTest::qWaitFor([&] { return firstWord(window, atomNamed("WM_STATE")) == kIconicState; }, 10000);
        EXPECT_TRUE(screenUp) << "launch " << i << " got no screen";
        EXPECT_TRUE(hidden) << "launch " << i << " was not hidden";
        EXPECT_TRUE(announced.contains(pid)) << "launch " << i << " was not told as a launch";
        if (!screenUp)
            break;
        blocked += hidden ? 1 : 0;

        // The user dismisses the screen.
        ASSERT_TRUE(current.onDismiss);
        current.onDismiss();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isWindowUp(); }, 10000));
        // Every other blocked program is closed by its user: the next one
        // may get the ids its windows had.
        if (i % 2 == 1)
            launches.back().reset();
        if (const int pause = pausesMs[i % 3]; pause > 0)
            QTest::qWait(pause);
    }
    EXPECT_EQ(blocked, kLaunches);
    monitor.stopMonitoring();
}

namespace {

void runProbe(qm::test::X11Session::WindowManager windowManager)
{
    qm::test::X11Session session(windowManager);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();

    QTemporaryDir home;
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QLatin1String(kProbeVariable), QStringLiteral("1"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BlockedLaunchX11.Probe")});
    const bool finished = probe.waitForFinished(110000);
    if (!finished) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    const std::string output = QString::fromLocal8Bit(probe.readAll()).toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(probe.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

TEST(BlockedLaunchX11, EveryLaunchAfterADismissedScreenIsBlockedUnderOpenbox)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbe(qm::test::X11Session::WindowManager::Openbox);
}

TEST(BlockedLaunchX11, EveryLaunchAfterADismissedScreenIsBlockedUnderXfwm4)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbe(qm::test::X11Session::WindowManager::Xfwm4);
}
