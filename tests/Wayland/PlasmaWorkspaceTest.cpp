#include "Platform/DesktopEntryIndex.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/PlasmaWorkspace.h"
#endif

#include "support/Eventually.h"
#include "support/FolderFixture.h"
#include "support/PlasmaWindowDriver.h"
#include "support/QtPrinters.h"
#include "support/RealApplicationsMonitor.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/WaylandSession.h"
#include "support/WorkspaceEvents.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

#if QM_HAVE_WAYLAND

// KWin draws in software here and starts slowly under a full parallel run.
constexpr int kDeadlineMs = 30000;

const QString kProgram = QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM);

// Real Qt windows under a private kwin_wayland --virtual that offers its
// window management to this test program (through a desktop entry naming
// it), watched by a PlasmaWorkspace.
class PlasmaWorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<WaylandSession>(WaylandSession::Compositor::KWin,
                                                   QCoreApplication::applicationFilePath());
        if (session->isMissing())
            GTEST_SKIP() << session->error().toStdString();
        ASSERT_TRUE(session->isRunning()) << session->error().toStdString();
        folders.write(u"applications/org.quillmoor.TestAlpha.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Alpha Test\nExec=alpha\n");
        folders.write(u"applications/beta-tool.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Beta Tool\nExec=beta\n");
        entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        workspace = PlasmaWorkspace::open({session->display(), entries, {}}, &reason);
        ASSERT_TRUE(workspace) << reason.toStdString();
    }

    std::unique_ptr<WaylandTestWindow> start(const QStringList &arguments)
    {
        auto window = std::make_unique<WaylandTestWindow>(*session, kProgram, arguments);
        EXPECT_TRUE(window->isReady()) << window->error().toStdString();
        return window;
    }

    std::unique_ptr<WaylandSession> session;
    FolderFixture folders;
    std::shared_ptr<DesktopEntryIndex> entries;
    std::unique_ptr<PlasmaWorkspace> workspace;
};

TEST_F(PlasmaWorkspaceTest, ApplicationsCarryTheirProcessAndAreMinimizedAndEnded)
{
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto other = start({u"--app-id"_s, u"org.example.Other"_s});
    RunningApplicationPtr alphaApp = waitForApplication(launched, alpha->pid(), kDeadlineMs);
    RunningApplicationPtr otherApp = waitForApplication(launched, other->pid(), kDeadlineMs);
    ASSERT_TRUE(alphaApp && otherApp) << told(launched).toStdString() << " alpha " << alpha->pid() << " other "
                                      << other->pid();
    EXPECT_EQ(alphaApp->identity(), u"org.quillmoor.testalpha"_s);
    EXPECT_EQ(alphaApp->displayName(), u"Alpha Test"_s);
    EXPECT_EQ(alphaApp->executableName(), u"qm-wayland-test-window"_s);
    EXPECT_EQ(otherApp->identity(), u"org.example.other"_s);
    // Two windows of one process are one application, launched once.
    EXPECT_EQ(workspace->runningApplications().size(), 2);

    alphaApp->hide();
    QM_EXPECT_EVENTUALLY(alphaApp->isHidden(), kDeadlineMs);
    EXPECT_FALSE(otherApp->isHidden());

    EXPECT_TRUE(otherApp->terminate());
    QM_EXPECT_EVENTUALLY(!other->isRunning(), kDeadlineMs);
    QM_EXPECT_EVENTUALLY(otherApp->isTerminated(), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
}

TEST_F(PlasmaWorkspaceTest, TheMonitorHidesAndTerminatesRealApplications)
{
    RealApplicationsMonitor blocking(*workspace);
    FakeBlockScreenPresenter &presenter = blocking.presenter;
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);

    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s});
    RunningApplicationPtr alphaApp = waitForApplication(launched, alpha->pid(), kDeadlineMs);
    ASSERT_TRUE(alphaApp);
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 1, kDeadlineMs);
    EXPECT_EQ(presenter.shown.at(0).appName, u"Alpha Test"_s);
    QM_EXPECT_EVENTUALLY(alphaApp->isHidden(), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
    presenter.dismiss();

    auto beta = start({u"--app-id"_s, u"beta-tool"_s, u"--ignore-sigterm"_s});
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 2, kDeadlineMs);
    EXPECT_FALSE(presenter.shown.at(1).allowBypass);
    EXPECT_TRUE(beta->waitForLine("sigterm ignored", kDeadlineMs));
    QM_EXPECT_EVENTUALLY(!beta->isRunning(), kDeadlineMs);
    EXPECT_TRUE(alpha->isRunning());
    blocking.monitor.stopMonitoring();
}

TEST_F(PlasmaWorkspaceTest, FocusMovedOnTheDesktopIsAnActivationOfThatApplication)
{
    QString reason;
    // A task bar of our own, on its own connection.
    std::unique_ptr<PlasmaWindowDriver> taskBar = PlasmaWindowDriver::open(session->display(), &reason);
    ASSERT_TRUE(taskBar) << reason.toStdString();
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    QSignalSpy activated(workspace.get(), &Workspace::applicationActivated);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto other = start({u"--app-id"_s, u"org.example.Other"_s});
    RunningApplicationPtr alphaApp = waitForApplication(launched, alpha->pid(), kDeadlineMs);
    RunningApplicationPtr otherApp = waitForApplication(launched, other->pid(), kDeadlineMs);
    ASSERT_TRUE(alphaApp && otherApp) << told(launched).toStdString();
    QM_ASSERT_EVENTUALLY(taskBar->hasWindow(u"org.quillmoor.TestAlpha"_s) && taskBar->hasWindow(u"org.example.Other"_s),
                         kDeadlineMs);
    ASSERT_TRUE(taskBar->activate(u"org.example.Other"_s, kDeadlineMs));
    // Told in front (at its launch, or now): the steps start from there.
    QM_ASSERT_EVENTUALLY(!activated.isEmpty() && activated.last().at(0).value<RunningApplicationPtr>() == otherApp,
                         kDeadlineMs);

    // Each change of the front application is told once, with the
    // application that came to the front; the launches are not told again.
    const struct
    {
        QString appId;
        RunningApplicationPtr app;
    } steps[] = {{u"org.quillmoor.TestAlpha"_s, alphaApp},
                 {u"org.example.Other"_s, otherApp},
                 {u"org.quillmoor.TestAlpha"_s, alphaApp}};
    const qsizetype launches = launched.count();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.appId.toStdString());
        const qsizetype before = activated.count();
        ASSERT_TRUE(taskBar->activate(step.appId, kDeadlineMs));
        QM_ASSERT_EVENTUALLY(activated.count() > before, kDeadlineMs);
        EXPECT_EQ(activated.count(), before + 1) << told(activated).toStdString();
        EXPECT_EQ(activated.last().at(0).value<RunningApplicationPtr>(), step.app);
        EXPECT_EQ(workspace->frontmostApplication(), step.app);
    }
    EXPECT_EQ(launched.count(), launches);
}

// A blocked application brought back from the task bar is hidden again, and
// KWin would give the keyboard to whichever application had it before; the
// block screen (here a stand-in window, of a process that the workspace takes
// for ours) gets it instead.
TEST_F(PlasmaWorkspaceTest, TheBlockScreenGetsTheKeyboardWhenABlockedApplicationIsLiftedAgain)
{
    QString reason;
    std::unique_ptr<PlasmaWindowDriver> taskBar = PlasmaWindowDriver::open(session->display(), &reason);
    ASSERT_TRUE(taskBar) << reason.toStdString();
    auto screen = start({u"--app-id"_s, u"org.quillmoor.BlockScreen"_s});
    auto other = start({u"--app-id"_s, u"org.example.Other"_s});
    workspace.reset();
    std::unique_ptr<PlasmaWorkspace> ours
        = PlasmaWorkspace::open({session->display(), entries, {}, screen->pid()}, &reason);
    ASSERT_TRUE(ours) << reason.toStdString();
    QM_ASSERT_EVENTUALLY(
        taskBar->hasWindow(u"org.quillmoor.BlockScreen"_s) && taskBar->hasWindow(u"org.example.Other"_s), kDeadlineMs);
    ASSERT_TRUE(taskBar->activate(u"org.example.Other"_s, kDeadlineMs));

    RealApplicationsMonitor blocking(*ours);
    QSignalSpy launched(ours.get(), &Workspace::applicationLaunched);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s});
    ASSERT_TRUE(waitForApplication(launched, alpha->pid(), kDeadlineMs));
    QM_ASSERT_EVENTUALLY(blocking.presenter.shown.size() == 1, kDeadlineMs);
    QM_ASSERT_EVENTUALLY(taskBar->isMinimized(u"org.quillmoor.TestAlpha"_s), kDeadlineMs);

    for (int lift = 1; lift <= 2; ++lift) {
        SCOPED_TRACE(lift);
        const int raised = blocking.presenter.broughtToFront;
        // A click on the task bar can meet the hiding of the launch still
        // under way, which KWin then carries out after it: click until the
        // monitor sees the application back.
        QM_ASSERT_EVENTUALLY(
            (taskBar->activate(u"org.quillmoor.TestAlpha"_s, 2000), blocking.presenter.broughtToFront > raised),
            kDeadlineMs);
        QM_EXPECT_EVENTUALLY(taskBar->isMinimized(u"org.quillmoor.TestAlpha"_s), kDeadlineMs);
        QM_EXPECT_EVENTUALLY(taskBar->isActive(u"org.quillmoor.BlockScreen"_s), kDeadlineMs);
        EXPECT_FALSE(taskBar->isActive(u"org.example.Other"_s));
    }
    EXPECT_EQ(blocking.presenter.shown.size(), 1);
    blocking.monitor.stopMonitoring();
}

// A window taken out of the minimized state without being made active (a
// task bar or a script that only restores it) brings its application to no
// front: each time, its return alone puts a new screen up and hides it again.
TEST_F(PlasmaWorkspaceTest, ABlockedApplicationRestoredWithoutTheFocusIsBlockedAgainEachTime)
{
    QString reason;
    std::unique_ptr<PlasmaWindowDriver> taskBar = PlasmaWindowDriver::open(session->display(), &reason);
    ASSERT_TRUE(taskBar) << reason.toStdString();
    auto other = start({u"--app-id"_s, u"org.example.Other"_s});
    QM_ASSERT_EVENTUALLY(taskBar->hasWindow(u"org.example.Other"_s), kDeadlineMs);
    ASSERT_TRUE(taskBar->activate(u"org.example.Other"_s, kDeadlineMs));

    RealApplicationsMonitor blocking(*workspace);
    FakeBlockScreenPresenter &presenter = blocking.presenter;
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);
    auto alpha = start({u"--app-id"_s, u"org.quillmoor.TestAlpha"_s});
    ASSERT_TRUE(waitForApplication(launched, alpha->pid(), kDeadlineMs));
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 1, kDeadlineMs);
    QM_ASSERT_EVENTUALLY(taskBar->isMinimized(u"org.quillmoor.TestAlpha"_s), kDeadlineMs);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        presenter.dismiss();
        ASSERT_TRUE(taskBar->restore(u"org.quillmoor.TestAlpha"_s));
        QM_ASSERT_EVENTUALLY(presenter.shown.size() == qsizetype(1 + round), kDeadlineMs);
        EXPECT_EQ(presenter.shown.last().appName, u"Alpha Test"_s);
        QM_EXPECT_EVENTUALLY(taskBar->isMinimized(u"org.quillmoor.TestAlpha"_s), kDeadlineMs);
        EXPECT_TRUE(alpha->isRunning());
    }
    blocking.monitor.stopMonitoring();
}

TEST(PlasmaWorkspaceAvailability, WithoutTheDesktopEntryKWinOffersNothingAndTheSessionSaysWhy)
{
    WaylandSession session(WaylandSession::Compositor::KWin);
    if (session.isMissing())
        GTEST_SKIP() << session.error().toStdString();
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    QString reason;
    EXPECT_FALSE(PlasmaWorkspace::open({session.display(), {}, {}}, &reason));
    EXPECT_EQ(reason, u"the Wayland compositor does not offer KDE's window management to this program"_s);

    // Neither protocol, and no X11 display: unavailable, with the reason.
    // KWin is known by what it offers, even where the session names no
    // desktop: the way out is the menu entry.
    SavedEnvironmentVariable wayland{"WAYLAND_DISPLAY"}, display{"DISPLAY"}, desktop{"XDG_CURRENT_DESKTOP"};
    qputenv("WAYLAND_DISPLAY", session.display());
    qunsetenv("DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
    std::unique_ptr<Workspace> opened = openSessionWorkspace();
    EXPECT_FALSE(opened->isAvailable());
    EXPECT_EQ(opened->nativeWaylandLimit(), NativeWaylandLimit::KdeNeedsMenuEntry);
    EXPECT_EQ(opened->unavailableReason(), nativeWaylandLimitReason(NativeWaylandLimit::KdeNeedsMenuEntry));
    EXPECT_TRUE(opened->unavailableReason().contains(u"start Quillmoor from its menu entry"_s))
        << opened->unavailableReason().toStdString();
}

#else

TEST(PlasmaWorkspaceTest, NeedsWaylandSupport)
{
    GTEST_SKIP() << "built without Wayland support (wayland-client, wayland-scanner, plasma-wayland-protocols)";
}

#endif

} // namespace
