/*
 * Tests WlrWorkspace against real Qt test windows under a private headless sway, and the blocking
 * monitor on top of it. The fixture starts sway, writes two desktop entries into a folder and
 * opens a workspace on sway's display and IPC socket. Each test starts WaylandTestWindow processes
 * and reads the workspace's applicationLaunched and applicationActivated signals through
 * QSignalSpy, bounded by kDeadlineMs. Without Wayland support the build holds a single skipped
 * test instead.
 */
#include "Platform/DesktopEntryIndex.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/WlrWorkspace.h"
#endif

#include "support/Bystander.h"
#include "support/Eventually.h"
#include "support/FolderFixture.h"
#include "support/QtPrinters.h"
#include "support/RealApplicationsMonitor.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/WaylandSession.h"
#include "support/WorkspaceEvents.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

#if QM_HAVE_WAYLAND

// Every wait is bounded: sway answers within milliseconds, the deadline only
// keeps a broken run from hanging.
constexpr int kDeadlineMs = 15000;

// The test window program from the build; start() runs it by default, and the process-scan test
// runs a renamed copy of it.
const QString kProgram = QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM);

// Real Qt windows under a private headless sway, watched by a WlrWorkspace
// that identifies them from a folder of test entries.
class WlrWorkspaceTest : public ::testing::Test
{
protected:
    // A missing sway skips the test, while a sway that is present but failed to start fails it;
    // the entries are written before open() builds its index over the folder.
    void SetUp() override
    {
        session = std::make_unique<WaylandSession>(WaylandSession::Compositor::Sway);
        if (session->isMissing())
            GTEST_SKIP() << session->error().toStdString();
        ASSERT_TRUE(session->isRunning()) << session->error().toStdString();
        // Alpha is found by its entry's id; beta only through StartupWMClass, since its windows
        // use the app_id QmBetaTool.
        entry("org.quillmoor.TestAlpha", "Name=Alpha Test\nIcon=alpha\nExec=alpha\n");
        entry("beta-tool", "Name=Beta Tool\nStartupWMClass=QmBetaTool\nExec=beta\n");
        workspace = open(session->swaySocket());
        ASSERT_TRUE(workspace);
    }

    // Prefixes the body with the entry header and writes it as applications/<id>.desktop, e.g.
    // "beta-tool" becomes applications/beta-tool.desktop.
    void entry(const char *id, const char *body)
    {
        folders.write(u"applications/"_s + QString::fromLatin1(id) + u".desktop"_s,
                      QByteArray("[Desktop Entry]\nType=Application\n") + body);
    }

    // Builds a fresh index over the same folder on each call, so a second workspace sees the same
    // entries; an empty socket is replaced by a path that does not exist. Failure is only expected
    // here, so callers assert on the result.
    std::unique_ptr<WlrWorkspace> open(const QString &swaySocket)
    {
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        // No $SWAYSOCK of the outer session may count: "none" is a socket
        // that is not there.
        auto opened = WlrWorkspace::open(
            {session->display(), entries, swaySocket.isEmpty() ? u"/nonexistent"_s : swaySocket}, &reason);
        EXPECT_TRUE(opened) << reason.toStdString();
        return opened;
    }

    // The readiness check is only expected here; callers that depend on it assert isReady
    // themselves.
    std::unique_ptr<WaylandTestWindow> start(const QStringList &arguments, const QString &program = kProgram)
    {
        auto window = std::make_unique<WaylandTestWindow>(*session, program, arguments);
        EXPECT_TRUE(window->isReady()) << window->error().toStdString();
        return window;
    }

    std::unique_ptr<WaylandSession> session;
    FolderFixture folders;
    std::unique_ptr<WlrWorkspace> workspace;
};

// Each case records the spies' counts before it starts its window and passes them to
// waitForApplication, so only signals told after that point are matched to the new process.
TEST_F(WlrWorkspaceTest, LaunchAndActivationCarryTheApplicationsIdentity)
{
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    QSignalSpy activated(workspace.get(), &Workspace::applicationActivated);

    const struct
    {
        const char *appId;
        const char *identity;
        const char *displayName;
    } cases[] = {
        // By the entry's id, case and all.
        {"org.quillmoor.TestAlpha", "org.quillmoor.testalpha", "Alpha Test"},
        // By the entry's StartupWMClass.
        {"QmBetaTool", "beta-tool", "Beta Tool"},
        // No entry: the app_id, lower-cased.
        {"Org.Example.Unlisted", "org.example.unlisted", "Org.Example.Unlisted"},
    };
    // Keeps every window process alive until the end, in start order, which is the order
    // runningApplications is expected to report.
    std::vector<std::unique_ptr<WaylandTestWindow>> windows;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appId);
        const qsizetype launchesBefore = launched.count();
        const qsizetype activationsBefore = activated.count();
        windows.push_back(start({u"--app-id"_s, QString::fromUtf8(c.appId)}));
        ASSERT_TRUE(windows.back()->isReady());
        const qint64 pid = windows.back()->pid();
        RunningApplicationPtr app = waitForApplication(launched, pid, kDeadlineMs, launchesBefore);
        ASSERT_TRUE(app);
        EXPECT_EQ(app->identity(), QString::fromUtf8(c.identity));
        EXPECT_EQ(app->displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(app->executableName(), u"qm-wayland-test-window"_s);
        EXPECT_TRUE(app->isRegular());
        // sway focuses a new window: it comes to the front as it appears.
        RunningApplicationPtr front = waitForApplication(activated, pid, kDeadlineMs, activationsBefore);
        EXPECT_EQ(front, app);
        // Exactly one launch per window, even though sway's focus also told an activation.
        EXPECT_EQ(launched.count(), launchesBefore + 1);
    }

    // Focus moved back by the user is an activation of the application it
    // reaches, told once.
    const qsizetype before = activated.count();
    // Moves sway's focus back to alpha's container, as a user would.
    ASSERT_TRUE(session->focus(session->containerOf(u"org.quillmoor.TestAlpha"_s)));
    RunningApplicationPtr alpha = waitForApplication(activated, windows.at(0)->pid(), kDeadlineMs, before);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->identity(), u"org.quillmoor.testalpha"_s);
    EXPECT_EQ(workspace->frontmostApplication(), alpha);
    EXPECT_EQ(activated.count(), before + 1);

    QList<qint64> running;
    for (const auto &app : workspace->runningApplications())
        running << app->pid();
    // The workspace lists running applications in the order they appeared.
    EXPECT_EQ(running, (QList<qint64>{windows.at(0)->pid(), windows.at(1)->pid(), windows.at(2)->pid()}));
}

// A second workspace opened while alpha already runs reports it in runningApplications without
// telling a launch; only beta, started afterwards, is told.
TEST_F(WlrWorkspaceTest, ApplicationsThatRanBeforeAreNotLaunchedAgainAndOneProcessIsOneApplication)
{
    QSignalSpy seen(workspace.get(), &Workspace::applicationLaunched);
    auto early = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    ASSERT_TRUE(early->isReady());
    // On sway's screen (a window is shown before sway maps it).
    ASSERT_TRUE(waitForApplication(seen, early->pid(), kDeadlineMs));
    // Waits until sway has a container for alpha, so the second workspace can find the window
    // through sway.
    QM_ASSERT_EVENTUALLY(session->containerOf(u"org.quillmoor.TestAlpha"_s) != 0, kDeadlineMs);
    auto later = open(session->swaySocket());
    ASSERT_TRUE(later);
    // The spy is attached only after the second workspace has opened, so the single launch counted
    // below is beta's.
    QSignalSpy launched(later.get(), &Workspace::applicationLaunched);
    const QList<RunningApplicationPtr> running = later->runningApplications();
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running.first()->pid(), early->pid());

    auto beta = start({u"--app-id"_s, u"beta-tool"_s});
    ASSERT_TRUE(waitForApplication(launched, beta->pid(), kDeadlineMs));
    EXPECT_EQ(launched.count(), 1);
}

// Hiding alpha's two windows leaves beta's container out of the scratchpad and alpha's process
// running.
TEST_F(WlrWorkspaceTest, HideTakesEveryWindowOfTheApplicationAwayAndNoOther)
{
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto beta = start({u"--app-id"_s, u"beta-tool"_s});
    RunningApplicationPtr alphaApp = waitForApplication(launched, alpha->pid(), kDeadlineMs);
    RunningApplicationPtr betaApp = waitForApplication(launched, beta->pid(), kDeadlineMs);
    ASSERT_TRUE(alphaApp && betaApp);
    EXPECT_FALSE(alphaApp->isHidden());

    alphaApp->hide();
    QM_EXPECT_EVENTUALLY(alphaApp->isHidden(), kDeadlineMs);
    EXPECT_FALSE(betaApp->isHidden());
    EXPECT_FALSE(session->isInScratchpad(session->containerOf(u"beta-tool"_s)));
    EXPECT_TRUE(alpha->isRunning());
    // Out of view: focus is elsewhere.
    EXPECT_NE(session->focusedAppId(), u"org.quillmoor.TestAlpha"_s);
}

// The bystander is a process the workspace never launched; it must still be running after both
// terminations.
TEST_F(WlrWorkspaceTest, TerminateEndsOnlyTheApplicationAskedForAndForceEndsOneThatIgnoresIt)
{
    Bystander bystander;
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s});
    auto beta = start({u"--app-id"_s, u"beta-tool"_s, u"--ignore-sigterm"_s});
    RunningApplicationPtr alphaApp = waitForApplication(launched, alpha->pid(), kDeadlineMs);
    RunningApplicationPtr betaApp = waitForApplication(launched, beta->pid(), kDeadlineMs);
    ASSERT_TRUE(alphaApp && betaApp);

    EXPECT_TRUE(alphaApp->terminate());
    QM_EXPECT_EVENTUALLY(!alpha->isRunning(), kDeadlineMs);
    QM_EXPECT_EVENTUALLY(alphaApp->isTerminated(), kDeadlineMs);

    // terminate() reports true although beta ignores SIGTERM; it stays running until
    // forceTerminate() ends it.
    EXPECT_TRUE(betaApp->terminate());
    EXPECT_TRUE(beta->waitForLine("sigterm ignored", kDeadlineMs));
    EXPECT_TRUE(beta->isRunning());
    EXPECT_FALSE(betaApp->isTerminated());
    EXPECT_TRUE(betaApp->forceTerminate());
    QM_EXPECT_EVENTUALLY(!beta->isRunning(), kDeadlineMs);
    EXPECT_EQ(bystander.process.state(), QProcess::Running);
}

// The name carries this process's id so parallel runs do not meet, e.g. pid 4242 gives
// "qmscan4242"; the copy gives the window its own executable name.
TEST_F(WlrWorkspaceTest, WithoutSwaysIpcTheProcessIsFoundByItsProgram)
{
    // A program of a name no other test runs: the scan of our own processes
    // must find this one and no other.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = u"qmscan"_s + QString::number(::getpid());
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(kProgram, program));
    // Opened with no socket, so "/nonexistent" is used and the workspace works without sway's IPC.
    auto plain = open({});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->usesSwayIpc());
    QSignalSpy launched(plain.get(), &Workspace::applicationLaunched);
    auto window = start({u"--app-id"_s, name, u"--ignore-sigterm"_s}, program);
    ASSERT_TRUE(window->isReady());
    RunningApplicationPtr app = waitForApplication(launched, window->pid(), kDeadlineMs);
    ASSERT_TRUE(app);
    // With no entry for it, both identity and executable name come out as the copied file's name.
    EXPECT_EQ(app->identity(), name);
    EXPECT_EQ(app->executableName(), name);
    EXPECT_TRUE(app->forceTerminate());
    QM_EXPECT_EVENTUALLY(!window->isRunning(), kDeadlineMs);
}

// Alpha's entry is blocked in a flexible way, so it is hidden into the scratchpad; beta is blocked
// permanently, so it is terminated and then ended by force.
TEST_F(WlrWorkspaceTest, TheMonitorHidesAndTerminatesRealApplications)
{
    RealApplicationsMonitor blocking(*workspace);
    FakeBlockScreenPresenter &presenter = blocking.presenter;

    // Flexible: hidden, with a screen that may be passed.
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s});
    ASSERT_TRUE(alpha->isReady());
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 1, kDeadlineMs);
    EXPECT_EQ(presenter.shown.at(0).appName, u"Alpha Test"_s);
    EXPECT_TRUE(presenter.shown.at(0).allowBypass);
    // Looked up once and reused below to bring the same container back into focus.
    const qint64 alphaContainer = session->containerOf(u"org.quillmoor.TestAlpha"_s);
    QM_EXPECT_EVENTUALLY(session->isInScratchpad(alphaContainer), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
    presenter.dismiss();

    // Brought back by the user: blocked again with a new screen.
    ASSERT_TRUE(session->focus(alphaContainer));
    // Focus alone makes the monitor block alpha again: a second screen and a return to the
    // scratchpad.
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 2, kDeadlineMs);
    QM_EXPECT_EVENTUALLY(session->isInScratchpad(alphaContainer), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
    presenter.dismiss();

    // Permanent: terminated, and ended by force when it ignores that.
    auto beta = start({u"--app-id"_s, u"QmBetaTool"_s, u"--ignore-sigterm"_s});
    // Beta is started by its StartupWMClass app_id, and the screen still carries its entry's Name.
    ASSERT_TRUE(beta->isReady());
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 3, kDeadlineMs);
    EXPECT_EQ(presenter.shown.at(2).appName, u"Beta Tool"_s);
    EXPECT_FALSE(presenter.shown.at(2).allowBypass);
    EXPECT_TRUE(beta->waitForLine("sigterm ignored", kDeadlineMs));
    QM_EXPECT_EVENTUALLY(!beta->isRunning(), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
    // Monitoring is stopped before the fixture tears down the workspace and sway.
    blocking.monitor.stopMonitoring();
}

// SavedEnvironmentVariable restores the three variables when the test ends.
TEST_F(WlrWorkspaceTest, TheSessionWorkspaceIsSwaysWhenItIsThere)
{
    SavedEnvironmentVariable wayland{"WAYLAND_DISPLAY"}, sway{"SWAYSOCK"}, display{"DISPLAY"};
    qputenv("WAYLAND_DISPLAY", session->display());
    qputenv("SWAYSOCK", QFile::encodeName(session->swaySocket()));
    // DISPLAY is cleared so the choice of workspace rests only on the Wayland display and the sway
    // socket.
    qunsetenv("DISPLAY");
    std::unique_ptr<Workspace> opened = openSessionWorkspace();
    auto *wlr = dynamic_cast<WlrWorkspace *>(opened.get());
    ASSERT_TRUE(wlr);
    EXPECT_TRUE(wlr->isAvailable());
    EXPECT_TRUE(wlr->usesSwayIpc());
}

// Resetting the session stops the compositor; the workspace notices this on its own, after which
// it reports the loss, no front application and no running applications.
TEST(WlrWorkspaceAvailability, LosingTheCompositorMakesItUnavailable)
{
    auto session = std::make_unique<WaylandSession>(WaylandSession::Compositor::Sway);
    if (session->isMissing())
        GTEST_SKIP() << session->error().toStdString();
    ASSERT_TRUE(session->isRunning()) << session->error().toStdString();
    QString reason;
    auto workspace = WlrWorkspace::open({session->display(), {}, session->swaySocket()}, &reason);
    ASSERT_TRUE(workspace) << reason.toStdString();
    ASSERT_TRUE(workspace->isAvailable());
    session.reset();
    QM_ASSERT_EVENTUALLY(!workspace->isAvailable(), kDeadlineMs);
    EXPECT_EQ(workspace->unavailableReason(), u"the connection to the Wayland compositor was lost"_s);
    EXPECT_EQ(workspace->frontmostApplication(), nullptr);
    EXPECT_TRUE(workspace->runningApplications().isEmpty());
}

#else

// Stands in for the whole suite in builds without Wayland, so the skip and its reason show in the
// test output.
TEST(WlrWorkspaceTest, NeedsWaylandSupport)
{
    GTEST_SKIP() << "built without Wayland support (wayland-client, wayland-scanner, plasma-wayland-protocols)";
}

#endif

} // namespace
