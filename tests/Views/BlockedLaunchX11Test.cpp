// A blocked program whose window never takes the focus can only be caught
// by its launch. Under real window managers (openbox, xfwm4) on Xvfb, such a
// program is launched again and again right after the previous block screen
// was dismissed, and each launch must be blocked. The outer tests start the
// server and the manager and run this test program again on that display,
// with Qt's X11 platform, limited to the probe.
#include "Platform/X11Workspace.h"
#include "Services/ProcessMonitorService.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"

#include "X11BlockingRig.h"
#include "X11Probe.h"
#include "support/TestWindowProcess.h"
#include "support/X11Session.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

constexpr const char *kProbeVariable = "QM_BLOCKED_LAUNCH_X11_PROBE";
constexpr const char *kEndedProbeVariable = "QM_ENDED_LAUNCHES_X11_PROBE";
constexpr const char *kBackInViewProbeVariable = "QM_BACK_IN_VIEW_X11_PROBE";
constexpr const char *kBlockedAppId = "org.quillmoor.TestClock";
constexpr int kLaunches = 20;

// One launch of the test window program, its window never taking the focus.
// The event loop runs while it starts, as it would for the real program.
struct Launch
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    quint32 window = 0;
    // Why start() failed: what the program said and how it ended.
    std::string failure;

    bool start()
    {
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                       {QStringLiteral("--gtk-app-id"), QLatin1String(kBlockedAppId), QStringLiteral("--no-input")});
        QByteArray output;
        const bool ready = QTest::qWaitFor(
            [&] {
                output += process->readAllStandardOutput();
                return output.contains('\n') || process->state() == QProcess::NotRunning;
            },
            15000);
        output += process->readAllStandardOutput();
        const QList<QByteArray> words = output.left(output.indexOf('\n')).split(' ');
        if (ready && words.value(0) == "ready")
            window = words.value(1).toUInt();
        if (window != 0)
            return true;
        failure = "the test window did not say ready (it said \"" + output.toStdString() + "\"); "
            + howItEnded(*process).toStdString();
        return false;
    }

    ~Launch()
    {
        process->kill();
        process->waitForFinished(5000);
    }
};

// Asks the window manager to bring the window back, as a task bar's click
// does (de-iconified; the focus it cannot take stays where it was).
void clickInTaskBar(xcb_window_t window)
{
    xcb_connection_t *c = qtConnection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atomNamed("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager
    message.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

} // namespace

TEST(BlockedLaunchX11, Probe)
{
    if (!qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "runs only on the displays the other BlockedLaunchX11 tests set up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";

    X11BlockingRig rig(QLatin1String(kBlockedAppId), QStringLiteral("Test Clock"), QStringLiteral("clock"));
    ASSERT_TRUE(rig.isRunning()) << rig.error().toStdString();
    QPointer<QWidget> &shown = rig.shown();
    // The launch path itself must tell each launch, with the program's
    // process: a poll that catches a missed one later is only a safety net.
    QList<qint64> announced;
    QObject::connect(&rig.workspace(), &Workspace::applicationLaunched, &rig.workspace(),
                     [&](const RunningApplicationPtr &app) {
                         if (app->identity() == rig.identity())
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
        ASSERT_TRUE(launch->start()) << launch->failure;
        const quint32 window = launch->window;
        const qint64 pid = launch->process->processId();
        launches.push_back(std::move(launch));

        // Blocked: its screen is up and its window iconified, by the launch
        // alone (it never comes to the front).
        const bool screenUp
            = QTest::qWaitFor([&] { return rig.made() == i + 1 && shown && shown->isVisible(); }, 10000);
        const bool hidden = screenUp && QTest::qWaitFor([&] { return wmState(window) == kIconicState; }, 10000);
        EXPECT_TRUE(screenUp) << "launch " << i << " got no screen";
        EXPECT_TRUE(hidden) << "launch " << i << " was not hidden";
        EXPECT_TRUE(announced.contains(pid)) << "launch " << i << " was not told as a launch";
        if (!screenUp)
            break;
        blocked += hidden ? 1 : 0;
        sayProbeStep("blocked launch", i);

        // The user dismisses the screen.
        const BlockScreenActions actions = rig.actions();
        ASSERT_TRUE(actions.onDismiss);
        actions.onDismiss();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.controller().isWindowUp(); }, 10000));
        // Every other blocked program is closed by its user: the next one
        // may get the ids its windows had.
        if (i % 2 == 1)
            launches.back().reset();
        if (const int pause = pausesMs[i % 3]; pause > 0)
            QTest::qWait(pause);
    }
    EXPECT_EQ(blocked, kLaunches);
    rig.monitor().stopMonitoring();
}

// Each launch is ended by its user right after its screen, and the next
// one started at once: the new program's window may take the id the ended
// one's had while the window manager still lists that, and for a moment
// none of the new program's windows is known. Every launch must still come
// up, get its screen and be hidden, and go on running: a flexible rule
// never ends a program, least of all one whose windows are not known.
TEST(BlockedLaunchX11, EndedLaunchesProbe)
{
    if (!qEnvironmentVariableIsSet(kEndedProbeVariable))
        GTEST_SKIP() << "runs only on the displays the other BlockedLaunchX11 tests set up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";

    const int rounds = qEnvironmentVariableIntValue(kEndedProbeVariable);
    ASSERT_GT(rounds, 0);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // Each round starts from a workspace and a monitor that know
        // nothing yet.
        X11BlockingRig rig(QLatin1String(kBlockedAppId), QStringLiteral("Test Clock"), QStringLiteral("clock"));
        ASSERT_TRUE(rig.isRunning()) << rig.error().toStdString();
        QPointer<QWidget> &shown = rig.shown();
        for (int i = 0; i < kLaunches; ++i) {
            SCOPED_TRACE(i);
            Launch launch;
            ASSERT_TRUE(launch.start()) << launch.failure;
            const bool screenUp
                = QTest::qWaitFor([&] { return rig.made() == i + 1 && shown && shown->isVisible(); }, 10000);
            ASSERT_TRUE(screenUp) << "launch " << i << " got no screen; " << howItEnded(*launch.process).toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(launch.window) == kIconicState; }, 10000))
                << "launch " << i << " was not hidden; " << howItEnded(*launch.process).toStdString();
            ASSERT_EQ(launch.process->state(), QProcess::Running)
                << "launch " << i << ": " << howItEnded(*launch.process).toStdString();

            const BlockScreenActions actions = rig.actions();
            ASSERT_TRUE(actions.onDismiss);
            actions.onDismiss();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.controller().isWindowUp(); }, 10000));
            // Ended by its user; the next launch follows at once.
            launch.process->kill();
            ASSERT_TRUE(launch.process->waitForFinished(5000));
            ASSERT_EQ(launch.process->exitStatus(), QProcess::CrashExit);
            ASSERT_EQ(launch.process->exitCode(), SIGKILL) << howItEnded(*launch.process).toStdString();
            sayProbeStep("ended launch", round * kLaunches + i);
        }
        rig.monitor().stopMonitoring();
    }
}

// The blocked program's window never takes the focus: brought back from the
// task bar after its screen was dismissed, it never becomes the active
// window. Each time, a new block window comes up and the program is hidden
// again.
TEST(BlockedLaunchX11, BackInViewProbe)
{
    if (!qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "runs only on the displays the other BlockedLaunchX11 tests set up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";

    X11BlockingRig rig(QLatin1String(kBlockedAppId), QStringLiteral("Test Clock"), QStringLiteral("clock"));
    ASSERT_TRUE(rig.isRunning()) << rig.error().toStdString();
    QPointer<QWidget> &shown = rig.shown();
    Launch launch;
    ASSERT_TRUE(launch.start()) << launch.failure;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.made() == 1 && shown && shown->isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wmState(launch.window) == kIconicState; }, 10000));

    for (int back = 1; back <= 3; ++back) {
        SCOPED_TRACE(back);
        // "OK, I understand".
        const BlockScreenActions actions = rig.actions();
        ASSERT_TRUE(actions.onDismiss);
        actions.onDismiss();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.controller().isWindowUp(); }, 10000));
        clickInTaskBar(launch.window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.made() == back + 1 && shown && shown->isVisible(); }, 10000))
            << "back in view without a screen";
        EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(launch.window) == kIconicState; }, 10000))
            << "not hidden again";
        ASSERT_EQ(launch.process->state(), QProcess::Running) << howItEnded(*launch.process).toStdString();
    }
    rig.monitor().stopMonitoring();
}

namespace {

void runProbeUnder(X11Session::WindowManager windowManager)
{
    X11Session session(windowManager);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    runProbe(session, "BlockedLaunchX11.Probe", {{QLatin1String(kProbeVariable), QStringLiteral("1")}});
}

// Rounds of launches, each ended by its user right after its screen, on a
// server that names windows' clients and on one that cannot (where the
// program's process is known only from what its window says).
void runEndedLaunchesUnder(QStringList serverArguments, int rounds)
{
    X11Session session(X11Session::WindowManager::Openbox, std::move(serverArguments));
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    runProbe(session, "BlockedLaunchX11.EndedLaunchesProbe",
             {{QLatin1String(kEndedProbeVariable), QString::number(rounds)}});
}

void runBackInViewUnder(X11Session::WindowManager windowManager)
{
    X11Session session(windowManager);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    runProbe(session, "BlockedLaunchX11.BackInViewProbe",
             {{QLatin1String(kBackInViewProbeVariable), QStringLiteral("1")}});
}

} // namespace

TEST(BlockedLaunchX11, LaunchesEndedRightAfterTheirScreenAreNeverEndedByTheBlockUnderOpenbox)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runEndedLaunchesUnder({}, 5);
}

TEST(BlockedLaunchX11, LaunchesEndedRightAfterTheirScreenAreNeverEndedByTheBlockWithoutClientIds)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runEndedLaunchesUnder({QStringLiteral("-extension"), QStringLiteral("X-Resource")}, 3);
}

TEST(BlockedLaunchX11, EveryLaunchAfterADismissedScreenIsBlockedUnderOpenbox)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbeUnder(X11Session::WindowManager::Openbox);
}

TEST(BlockedLaunchX11, AWindowWithoutTheFocusBroughtBackFromTheTaskBarIsBlockedAgainUnderOpenbox)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runBackInViewUnder(X11Session::WindowManager::Openbox);
}

TEST(BlockedLaunchX11, AWindowWithoutTheFocusBroughtBackFromTheTaskBarIsBlockedAgainUnderXfwm4)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runBackInViewUnder(X11Session::WindowManager::Xfwm4);
}

TEST(BlockedLaunchX11, EveryLaunchAfterADismissedScreenIsBlockedUnderXfwm4)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kEndedProbeVariable)
        || qEnvironmentVariableIsSet(kBackInViewProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbeUnder(X11Session::WindowManager::Xfwm4);
}
