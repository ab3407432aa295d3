#include "Platform/X11Workspace.h"
#include "Platform/DesktopEntryIndex.h"

#include "support/Bystander.h"
#include "support/Eventually.h"
#include "support/FolderFixture.h"
#include "support/QtPrinters.h"
#include "support/RealApplicationsMonitor.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/WorkspaceEvents.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

// Every wait is bounded: the window manager answers within milliseconds, the
// deadline only keeps a broken run from hanging.
constexpr int kDeadlineMs = 10000;

const QString kProgram = QStringLiteral(QM_TEST_WINDOW_PROGRAM);
const QString kProgramName = QStringLiteral("qm-x11-test-window");

// Windows of real processes under a private Xvfb and openbox, watched by an
// X11Workspace that identifies them from a folder of test entries.
class X11WorkspaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        session = new X11Session;
        // Only this test process sees the private display.
        savedDisplay = qgetenv("DISPLAY");
        if (session->isRunning())
            qputenv("DISPLAY", session->display());
    }

    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
        qputenv("DISPLAY", savedDisplay);
    }

    void SetUp() override
    {
        ASSERT_TRUE(session->isRunning()) << session->error().toStdString();
        entry("org.quillmoor.TestAlpha", "Name=Alpha Test\nName[de]=Alpha-Test\nIcon=alpha\nExec=alpha\n");
        entry("beta-tool", "Name=Beta Tool\nStartupWMClass=QmBetaTool\nExec=beta\n");
        entry("qmgamma", "Name=Gamma\nExec=gamma\n");
        workspace = open();
        ASSERT_TRUE(workspace);
    }

    void entry(const char *id, const char *body)
    {
        folders.write(u"applications/"_s + QString::fromLatin1(id) + u".desktop"_s,
                      QByteArray("[Desktop Entry]\nType=Application\n") + body);
    }

    std::unique_ptr<X11Workspace> open()
    {
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        auto opened = X11Workspace::open({session->display(), entries}, &reason);
        EXPECT_TRUE(opened) << reason.toStdString();
        return opened;
    }

    std::unique_ptr<TestWindow> start(const QStringList &arguments)
    {
        auto window = std::make_unique<TestWindow>(*session, kProgram, arguments);
        EXPECT_TRUE(window->isReady()) << window->error().toStdString();
        return window;
    }

    // Brings the window to the front and returns the application the
    // workspace then sees in front.
    RunningApplicationPtr bringToFront(quint32 window)
    {
        session->activate(window);
        EXPECT_TRUE(session->waitForActiveWindow(window, kDeadlineMs))
            << "the window manager did not activate window " << window;
        return workspace->frontmostApplication();
    }

    static bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, kDeadlineMs); }

    static QList<qint64> pids(const QList<RunningApplicationPtr> &apps)
    {
        QList<qint64> out;
        for (const auto &app : apps)
            out << app->pid();
        return out;
    }

    static inline X11Session *session = nullptr;
    static inline QByteArray savedDisplay;
    FolderFixture folders;
    std::unique_ptr<X11Workspace> workspace;
};

TEST_F(X11WorkspaceTest, IdentifiesEachApplicationOnceByItsEvidence)
{
    const struct
    {
        const char *label;
        QStringList arguments;
        const char *identity;
        const char *displayName;
    } cases[] = {
        {"toolkit application id",
         {u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--class"_s, u"x,X"_s},
         "org.quillmoor.testalpha",
         "Alpha Test"},
        {"StartupWMClass", {u"--class"_s, u"beta,QmBetaTool"_s}, "beta-tool", "Beta Tool"},
        {"entry named like the class", {u"--class"_s, u"qmgamma,QmGamma"_s}, "qmgamma", "Gamma"},
        {"no entry", {u"--class"_s, u"unknown,Unknown"_s}, "qm-x11-test-window", "qm-x11-test-window"},
        // As xcalc and other X toolkit programs: the server names the
        // window's client.
        {"no entry and no process id",
         {u"--class"_s, u"unknown,Unknown"_s, u"--no-pid"_s},
         "qm-x11-test-window",
         "qm-x11-test-window"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto window = start(c.arguments);
        ASSERT_TRUE(window->isReady());
        const RunningApplicationPtr app = bringToFront(window->windows().first());
        ASSERT_TRUE(app);
        EXPECT_EQ(app->identity(), QString::fromUtf8(c.identity));
        EXPECT_EQ(app->displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(app->executableName(), kProgramName);
        EXPECT_EQ(app->pid(), window->pid());
        EXPECT_TRUE(app->isRegular());
        EXPECT_FALSE(app->isHidden());
        EXPECT_FALSE(app->isTerminated());
        // Worked out once and kept: the same application every time.
        EXPECT_EQ(workspace->frontmostApplication(), app);
    }
}

TEST_F(X11WorkspaceTest, ActivationEventsFollowTheFocusBetweenApplications)
{
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto beta = start({u"--class"_s, u"beta,QmBetaTool"_s});
    ASSERT_TRUE(alpha->isReady() && beta->isReady());
    QSignalSpy activated(workspace.get(), &Workspace::applicationActivated);

    session->activate(alpha->windows().at(0));
    const RunningApplicationPtr first = waitForApplication(activated, alpha->pid(), kDeadlineMs);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identity(), u"org.quillmoor.testalpha"_s);

    const qsizetype before = activated.count();
    session->activate(beta->windows().at(0));
    const RunningApplicationPtr second = waitForApplication(activated, beta->pid(), kDeadlineMs, before);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->identity(), u"beta-tool"_s);
    EXPECT_EQ(workspace->frontmostApplication(), second);

    // Any window of the application brings the same application forward.
    const qsizetype after = activated.count();
    session->activate(alpha->windows().at(1));
    EXPECT_EQ(waitForApplication(activated, alpha->pid(), kDeadlineMs, after), first);
    EXPECT_EQ(workspace->frontmostApplication(), first);
}

// The active window's title, as the desktop shows it: what tells one of a
// browser's windows from another.
TEST_F(X11WorkspaceTest, TellsTheActiveWindowsTitle)
{
    auto titled = start({u"--title"_s, u"Sayfa — Chromium"_s, u"--windows"_s, u"2"_s});
    auto untitled = start({u"--class"_s, u"beta,QmBetaTool"_s});
    ASSERT_TRUE(titled->isReady() && untitled->isReady());
    const struct
    {
        const char *label;
        quint32 window;
        QString title;
    } cases[] = {
        {"the first window", titled->windows().at(0), u"Sayfa — Chromium 1"_s},
        {"the second window", titled->windows().at(1), u"Sayfa — Chromium 2"_s},
        // Only the old Latin-1 name set.
        {"a window without a UTF-8 title", untitled->windows().at(0), u"beta,QmBetaTool"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        bringToFront(c.window);
        EXPECT_EQ(workspace->frontWindowTitle(), c.title);
    }
}

TEST_F(X11WorkspaceTest, LaunchEventsAreSentOncePerNewApplication)
{
    auto earlier = start({u"--class"_s, u"earlier,Earlier"_s});
    ASSERT_TRUE(earlier->isReady());
    // A workspace opened now finds the earlier application already running.
    workspace = open();
    ASSERT_TRUE(workspace);
    QSignalSpy launched(workspace.get(), &Workspace::applicationLaunched);

    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"3"_s});
    auto beta = start({u"--class"_s, u"beta,QmBetaTool"_s});
    ASSERT_TRUE(waitForApplication(launched, alpha->pid(), kDeadlineMs));
    ASSERT_TRUE(waitForApplication(launched, beta->pid(), kDeadlineMs));
    EXPECT_EQ(pids(workspace->runningApplications()).count(earlier->pid()), 1);

    QList<qint64> launches;
    for (const auto &event : std::as_const(launched))
        launches << event.at(0).value<RunningApplicationPtr>()->pid();
    EXPECT_EQ(launches, (QList<qint64>{alpha->pid(), beta->pid()}));
}

TEST_F(X11WorkspaceTest, RunningApplicationsListEachApplicationOnce)
{
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto dock = start({u"--class"_s, u"panel,Panel"_s, u"--type"_s, u"dock"_s});
    ASSERT_TRUE(alpha->isReady() && dock->isReady());

    ASSERT_TRUE(waitUntil([&] {
        const QList<qint64> running = pids(workspace->runningApplications());
        return running.contains(alpha->pid()) && running.contains(dock->pid());
    }));
    const QList<RunningApplicationPtr> running = workspace->runningApplications();
    EXPECT_EQ(pids(running).count(alpha->pid()), 1);
    EXPECT_EQ(pids(running).count(dock->pid()), 1);
    for (const auto &app : running) {
        if (app->pid() == alpha->pid()) {
            EXPECT_TRUE(app->isRegular());
        }
        if (app->pid() == dock->pid()) {
            EXPECT_FALSE(app->isRegular());
        }
    }
}

TEST_F(X11WorkspaceTest, HideIconifiesEveryWindowOfTheApplicationAndNoOther)
{
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    auto beta = start({u"--class"_s, u"beta,QmBetaTool"_s});
    ASSERT_TRUE(alpha->isReady() && beta->isReady());
    const RunningApplicationPtr betaApp = bringToFront(beta->windows().first());
    const RunningApplicationPtr app = bringToFront(alpha->windows().first());
    ASSERT_TRUE(app && betaApp);
    ASSERT_FALSE(app->isHidden());

    app->hide();
    ASSERT_TRUE(waitUntil([&] { return app->isHidden(); }));
    for (quint32 window : alpha->windows())
        EXPECT_TRUE(session->isIconic(window)) << window;
    EXPECT_FALSE(session->isIconic(beta->windows().first()));
    EXPECT_FALSE(betaApp->isHidden());
    EXPECT_FALSE(app->isTerminated());
    EXPECT_TRUE(alpha->isRunning());

    // Brought back by the user, it is visible again.
    session->activate(alpha->windows().first());
    EXPECT_TRUE(waitUntil([&] { return !app->isHidden(); }));
}

// Hidden is known and out of view. Once its windows have gone (the program
// ended, the window manager not yet done with them), nothing is known of an
// application: taken for hidden, a rule would end the process that holds its
// id next without a screen.
TEST_F(X11WorkspaceTest, AnApplicationWhoseWindowsHaveGoneIsNotHidden)
{
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s, u"--windows"_s, u"2"_s});
    ASSERT_TRUE(alpha->isReady());
    const RunningApplicationPtr app = bringToFront(alpha->windows().first());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->visibility(), WindowVisibility::Shown);
    app->hide();
    ASSERT_TRUE(waitUntil([&] { return app->visibility() == WindowVisibility::Hidden; }));

    alpha->process().kill();
    ASSERT_TRUE(alpha->process().waitForFinished(kDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return !app->isHidden(); }));
    EXPECT_EQ(app->visibility(), WindowVisibility::Unknown);
}

TEST_F(X11WorkspaceTest, TerminateEndsOnlyTheApplicationAskedFor)
{
    Bystander bystander;
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s});
    auto beta = start({u"--class"_s, u"beta,QmBetaTool"_s});
    ASSERT_TRUE(alpha->isReady() && beta->isReady());
    const RunningApplicationPtr app = bringToFront(alpha->windows().first());
    ASSERT_TRUE(app);

    EXPECT_TRUE(app->terminate());
    ASSERT_TRUE(alpha->process().waitForFinished(kDeadlineMs));
    EXPECT_EQ(alpha->process().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(app->isTerminated());
    // Nothing more is sent to a process that has ended.
    EXPECT_FALSE(app->terminate());
    EXPECT_FALSE(app->forceTerminate());
    EXPECT_TRUE(waitUntil([&] { return !pids(workspace->runningApplications()).contains(alpha->pid()); }));

    EXPECT_TRUE(beta->isRunning());
    EXPECT_EQ(bystander.process.state(), QProcess::Running);
}

TEST_F(X11WorkspaceTest, ForceTerminateEndsAnApplicationThatIgnoresTerminate)
{
    auto stubborn = start({u"--class"_s, u"stubborn,Stubborn"_s, u"--ignore-sigterm"_s});
    ASSERT_TRUE(stubborn->isReady());
    const RunningApplicationPtr app = bringToFront(stubborn->windows().first());
    ASSERT_TRUE(app);

    EXPECT_TRUE(app->terminate());
    ASSERT_TRUE(stubborn->waitForLine("sigterm ignored", kDeadlineMs));
    EXPECT_TRUE(stubborn->isRunning());
    EXPECT_FALSE(app->isTerminated());

    EXPECT_TRUE(app->forceTerminate());
    ASSERT_TRUE(stubborn->process().waitForFinished(kDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return app->isTerminated(); }));
}

// _NET_WM_PID is whatever the client wrote; the process the server names
// for the window's client is the one that owns it.
TEST_F(X11WorkspaceTest, WindowsNamingAProcessTheyDoNotOwnAreNeverSignalled)
{
    Bystander bystander;
    const QString bystanderPid = QString::number(bystander.process.processId());
    const QString ownPid = QString::number(QCoreApplication::applicationPid());
    const struct
    {
        const char *label;
        QStringList arguments;
        // Known by its own process; else by none.
        bool ownProcess;
    } cases[] = {
        {"another machine's process id", {u"--pid"_s, bystanderPid, u"--machine"_s, u"elsewhere.example"_s}, false},
        {"a process of this machine", {u"--pid"_s, bystanderPid}, true},
        {"our own process", {u"--pid"_s, ownPid}, true},
        {"process 1", {u"--pid"_s, u"1"_s}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto window = start(QStringList{u"--class"_s, u"claimer,Claimer"_s} + c.arguments);
        ASSERT_TRUE(window->isReady());
        const RunningApplicationPtr app = bringToFront(window->windows().first());
        ASSERT_TRUE(app);
        EXPECT_EQ(app->pid(), c.ownProcess ? window->pid() : 0);
        EXPECT_EQ(app->terminate(), c.ownProcess);
        if (c.ownProcess) {
            EXPECT_TRUE(window->process().waitForFinished(kDeadlineMs));
        } else {
            EXPECT_FALSE(app->forceTerminate());
            EXPECT_FALSE(app->isTerminated());
            EXPECT_TRUE(window->isRunning());
        }
    }
    EXPECT_EQ(bystander.process.state(), QProcess::Running);
}

// A rule for a program without a desktop entry names its executable
// ({"bundleId":"xcalc","executableName":"xcalc"}), whether or not its
// windows name their process.
TEST_F(X11WorkspaceTest, AWindowNamingNoProcessIsEndedByARuleNamingItsExecutable)
{
    RealApplicationsMonitor blocking(*workspace);
    blocking.monitor.configure(
        {.customBlockedBundleIds = {kProgramName}, .bundleIdPolicies = {{kProgramName, u"permanent"_s}}});
    auto window = start({u"--class"_s, u"xcalc,XCalc"_s, u"--no-pid"_s});
    ASSERT_TRUE(window->isReady());

    ASSERT_TRUE(waitUntil([&] { return blocking.presenter.shown.size() == 1; }));
    EXPECT_EQ(blocking.presenter.shown.at(0).appName, kProgramName);
    EXPECT_FALSE(blocking.presenter.shown.at(0).allowBypass);
    EXPECT_TRUE(window->process().waitForFinished(kDeadlineMs));
    blocking.monitor.stopMonitoring();
}

// A window whose client the server names as no process of this machine
// (one that says it runs elsewhere, whatever relays it) cannot be ended: a
// permanent rule hides it behind its screen, and signals nothing.
TEST_F(X11WorkspaceTest, APermanentRuleHidesAWindowNamingNoProcessAndSignalsNothing)
{
    Bystander bystander;
    const QString bystanderPid = QString::number(bystander.process.processId());
    const struct
    {
        const char *label;
        QStringList arguments;
    } cases[] = {
        // The server names the test program's own process, as it would
        // ssh's for a forwarded window: that relay is not the application.
        {"another machine's window, relayed", {u"--no-pid"_s}},
        {"another machine's window naming a process here", {u"--pid"_s, bystanderPid}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        RealApplicationsMonitor blocking(*workspace);
        // It says so should a signal reach it.
        auto window = start(QStringList{u"--class"_s, u"beta,QmBetaTool"_s, u"--machine"_s, u"elsewhere.example"_s,
                                        u"--ignore-sigterm"_s}
                            + c.arguments);
        ASSERT_TRUE(window->isReady());

        ASSERT_TRUE(waitUntil([&] { return blocking.presenter.shown.size() == 1; }));
        EXPECT_EQ(blocking.presenter.shown.at(0).appName, u"Beta Tool"_s);
        EXPECT_FALSE(blocking.presenter.shown.at(0).allowBypass);
        EXPECT_TRUE(waitUntil([&] { return session->isIconic(window->windows().first()); }));
        blocking.monitor.stopMonitoring();
        EXPECT_FALSE(window->waitForLine("sigterm ignored", 0));
        EXPECT_TRUE(window->isRunning());

        // Windows naming no process are one application by their identity:
        // the next case's window must not join this one's.
        window.reset();
        EXPECT_TRUE(waitUntil([&] {
            const QList<RunningApplicationPtr> running = workspace->runningApplications();
            return std::none_of(running.begin(), running.end(),
                                [](const RunningApplicationPtr &app) { return app->identity() == u"beta-tool"_s; });
        }));
    }
    EXPECT_EQ(bystander.process.state(), QProcess::Running);
}

TEST_F(X11WorkspaceTest, TheMonitorHidesAndTerminatesRealApplications)
{
    RealApplicationsMonitor blocking(*workspace);
    FakeBlockScreenPresenter &presenter = blocking.presenter;

    // Flexible: hidden, with a screen that may be passed.
    auto alpha = start({u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s});
    ASSERT_TRUE(alpha->isReady());
    ASSERT_TRUE(waitUntil([&] { return presenter.shown.size() == 1; }));
    EXPECT_EQ(presenter.shown.at(0).appName, u"Alpha Test"_s);
    EXPECT_TRUE(presenter.shown.at(0).allowBypass);
    EXPECT_TRUE(waitUntil([&] { return session->isIconic(alpha->windows().first()); }));
    EXPECT_TRUE(alpha->isRunning());
    presenter.dismiss();

    // Brought back by the user: in front, so not hidden (a hidden one would
    // be terminated), and blocked again with a new screen.
    session->activate(alpha->windows().first());
    ASSERT_TRUE(waitUntil([&] { return presenter.shown.size() == 2; }));
    EXPECT_EQ(presenter.shown.at(1).appName, u"Alpha Test"_s);
    EXPECT_TRUE(waitUntil([&] { return session->isIconic(alpha->windows().first()); }));
    EXPECT_TRUE(alpha->isRunning());
    presenter.dismiss();

    // Permanent: terminated, and ended by force when it ignores that.
    auto beta = start({u"--class"_s, u"beta,QmBetaTool"_s, u"--ignore-sigterm"_s});
    ASSERT_TRUE(beta->isReady());
    ASSERT_TRUE(waitUntil([&] { return presenter.shown.size() == 3; }));
    EXPECT_EQ(presenter.shown.at(2).appName, u"Beta Tool"_s);
    EXPECT_FALSE(presenter.shown.at(2).allowBypass);
    EXPECT_TRUE(beta->waitForLine("sigterm ignored", kDeadlineMs));
    EXPECT_TRUE(waitUntil([&] { return !beta->isRunning(); }));
    EXPECT_TRUE(alpha->isRunning());
    blocking.monitor.stopMonitoring();
}

// A window that never takes the focus (a clock, a display-only tool) is
// never the active window, so no activation tells of it once it is back in
// view. Each time it comes back after its screen was dismissed, restored as a
// task bar does or mapped again by its own client, it meets its rule as an
// activation would: a new screen, and out of view again. A permanent rule on
// a window of another machine, which has no process here, hides it as well.
TEST_F(X11WorkspaceTest, ABlockedWindowThatNeverTakesTheFocusIsBlockedAgainEachTimeItComesBack)
{
    RealApplicationsMonitor blocking(*workspace);
    FakeBlockScreenPresenter &presenter = blocking.presenter;
    const struct
    {
        const char *label;
        QStringList arguments;
        QString shownName;
        bool allowBypass;
    } cases[] = {
        {"flexible rule, a process of this machine",
         {u"--gtk-app-id"_s, u"org.quillmoor.TestAlpha"_s},
         u"Alpha Test"_s,
         true},
        {"permanent rule, a window of another machine",
         {u"--class"_s, u"beta,QmBetaTool"_s, u"--machine"_s, u"elsewhere.example"_s},
         u"Beta Tool"_s,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype before = presenter.shown.size();
        auto program = start(c.arguments + QStringList{u"--no-input"_s, u"--map-on-input"_s});
        ASSERT_TRUE(program->isReady());
        const quint32 window = program->windows().first();
        ASSERT_TRUE(waitUntil([&] { return presenter.shown.size() == before + 1; }));
        ASSERT_TRUE(waitUntil([&] { return session->isIconic(window); }));

        for (int round = 1; round <= 4; ++round) {
            const bool byItsClient = round % 2 == 0;
            SCOPED_TRACE(byItsClient ? "mapped again by its client" : "restored as a task bar does");
            SCOPED_TRACE(round);
            presenter.dismiss();
            if (byItsClient) {
                program->process().write("map\n");
                ASSERT_TRUE(program->waitForLine("mapped " + QByteArray::number(round / 2), kDeadlineMs));
            } else {
                session->activate(window);
            }
            ASSERT_TRUE(waitUntil([&] { return presenter.shown.size() == before + 1 + round; }))
                << "back in view without a new screen";
            EXPECT_EQ(presenter.shown.last().appName, c.shownName);
            EXPECT_EQ(presenter.shown.last().allowBypass, c.allowBypass);
            EXPECT_TRUE(waitUntil([&] { return session->isIconic(window); })) << "not hidden again";
            // It came back without the focus: the return alone told of it.
            EXPECT_NE(session->activeWindow(), window);
            // Hidden, not ended: a flexible rule, or no process to end.
            EXPECT_TRUE(program->isRunning());
        }
        presenter.dismiss();
    }
    blocking.monitor.stopMonitoring();
}

TEST_F(X11WorkspaceTest, TheSessionWorkspaceIsTheDisplaysWhenOneIsThere)
{
    EXPECT_TRUE(Workspace::shared().isAvailable());
    EXPECT_TRUE(Workspace::shared().unavailableReason().isEmpty());
}

// A server without the X-Resource extension (or a client it cannot name, one
// of another machine) leaves a window without _NET_WM_PID with no process:
// its class stands in for the executable's name, and a rule naming that
// hides its windows, which are all it can reach.
TEST(X11WorkspaceWithoutClientIds, AWindowNamingNoProcessGoesByItsClass)
{
    X11Session session(X11Session::WindowManager::Openbox, {u"-extension"_s, u"X-Resource"_s});
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    QString reason;
    auto workspace
        = X11Workspace::open({session.display(), std::make_shared<DesktopEntryIndex>(QStringList{}, u"C"_s)}, &reason);
    ASSERT_TRUE(workspace) << reason.toStdString();
    RealApplicationsMonitor blocking(*workspace);
    blocking.monitor.configure({.customBlockedBundleIds = {u"xcalc"_s}});

    TestWindow window(session, kProgram, {u"--class"_s, u"xcalc,XCalc"_s, u"--no-pid"_s});
    ASSERT_TRUE(window.isReady()) << window.error().toStdString();
    QM_ASSERT_EVENTUALLY(blocking.presenter.shown.size() == 1, kDeadlineMs);
    EXPECT_EQ(blocking.presenter.shown.at(0).appName, u"xcalc"_s);
    QM_EXPECT_EVENTUALLY(session.isIconic(window.windows().first()), kDeadlineMs);

    const QList<RunningApplicationPtr> running = workspace->runningApplications();
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running.first()->identity(), u"xcalc"_s);
    EXPECT_EQ(running.first()->pid(), 0);
    EXPECT_TRUE(running.first()->executableName().isEmpty());
    EXPECT_FALSE(running.first()->terminate());
    EXPECT_TRUE(window.isRunning());
    blocking.monitor.stopMonitoring();
}

// A client that reaches the server over TCP has no process the server can
// name, whatever it writes of its machine and its process: the process its
// _NET_WM_PID names (here a bystander of this user's) is never signalled,
// and a permanent rule hides the window behind its screen instead.
TEST(X11WorkspaceOverTcp, AWindowTheServerNamesNoProcessForIsHiddenAndNothingIsSignalled)
{
    X11Session session(X11Session::WindowManager::Openbox, {u"-listen"_s, u"tcp"_s});
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    FolderFixture folders;
    folders.write(u"applications/beta-tool.desktop"_s,
                  "[Desktop Entry]\nType=Application\nName=Beta Tool\nStartupWMClass=QmBetaTool\nExec=beta\n");
    QString reason;
    auto workspace = X11Workspace::open(
        {session.display(), std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s)},
        &reason);
    ASSERT_TRUE(workspace) << reason.toStdString();
    RealApplicationsMonitor blocking(*workspace);

    Bystander bystander;
    QProcessEnvironment overTcp = session.environment();
    overTcp.insert(u"DISPLAY"_s, u"127.0.0.1"_s + QString::fromLatin1(session.display()));
    TestWindow window(session, kProgram,
                      {u"--class"_s, u"beta,QmBetaTool"_s, u"--pid"_s, QString::number(bystander.process.processId()),
                       u"--ignore-sigterm"_s},
                      overTcp);
    ASSERT_TRUE(window.isReady()) << window.error().toStdString();

    QM_ASSERT_EVENTUALLY(blocking.presenter.shown.size() == 1, kDeadlineMs);
    EXPECT_EQ(blocking.presenter.shown.at(0).appName, u"Beta Tool"_s);
    EXPECT_FALSE(blocking.presenter.shown.at(0).allowBypass);
    QM_EXPECT_EVENTUALLY(session.isIconic(window.windows().first()), kDeadlineMs);
    const QList<RunningApplicationPtr> running = workspace->runningApplications();
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running.first()->pid(), 0);
    blocking.monitor.stopMonitoring();
    EXPECT_FALSE(window.waitForLine("sigterm ignored", 0));
    EXPECT_TRUE(window.isRunning());
    EXPECT_EQ(bystander.process.state(), QProcess::Running);
}

TEST(X11WorkspaceAvailability, WithoutADisplayItSaysWhy)
{
    SavedEnvironmentVariable display{"DISPLAY"}, wayland{"WAYLAND_DISPLAY"}, sessionType{"XDG_SESSION_TYPE"};
    qunsetenv("XDG_SESSION_TYPE");

    const struct
    {
        const char *display;
        const char *wayland;
        const char *reason;
    } cases[] = {
        {nullptr, nullptr, "no X11 display (DISPLAY is not set)"},
        {nullptr, "wayland-0", "Wayland session without an X11 display"},
        {"/nonexistent/quillmoor-test:0", nullptr,
         "cannot connect to the X11 display \"/nonexistent/quillmoor-test:0\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        c.display ? void(qputenv("DISPLAY", c.display)) : void(qunsetenv("DISPLAY"));
        c.wayland ? void(qputenv("WAYLAND_DISPLAY", c.wayland)) : void(qunsetenv("WAYLAND_DISPLAY"));
        QString reason;
        EXPECT_FALSE(X11Workspace::open({}, &reason));
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
}

TEST(X11WorkspaceAvailability, LosingTheDisplayMakesItUnavailable)
{
    X11Session session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    QString reason;
    auto workspace = X11Workspace::open({session.display(), {}}, &reason);
    ASSERT_TRUE(workspace) << reason.toStdString();
    ASSERT_TRUE(workspace->isAvailable());

    session.stopServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace->isAvailable(); }, kDeadlineMs));
    EXPECT_EQ(workspace->unavailableReason(), u"the connection to the X11 display was lost"_s);
    EXPECT_EQ(workspace->frontmostApplication(), nullptr);
    EXPECT_TRUE(workspace->runningApplications().isEmpty());
}

} // namespace
