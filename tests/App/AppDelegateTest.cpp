#include "App/AppDelegate.h"

#include "Hosts/HostsEditRunner.h"
#include "Hosts/HostsFileEditor.h"
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/FreedesktopNotifier.h"
#include "Platform/UnavailableDnsProxyBackend.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"
#include "State/AppState.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"
#include "ViewModels/Onboarding/OnboardingFlowModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/Onboarding/OnboardingFlow.h"
#include "Views/Shell/ManagedWindows.h"

#include "Services/BackendTestEnv.h"
#include "Services/GuardianWatch.h"
#include "support/EmptyCatalogue.h"
#include "support/Eventually.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeDesktopActions.h"
#include "support/FakeDnsBackend.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/LogCapture.h"
#include "support/ManualScheduler.h"
#include "support/RendersFolder.h"
#include "support/RunTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Records the order in which the engine is switched on.
using Order = QStringList;

// The main window as the delegate sees it: built on a tab, then told tabs.
class FakeMainWindow : public QWidget
{
public:
    FakeMainWindow(AppEvents &events, int startTab)
        : startTab(startTab)
    {
        QObject::connect(&events, &AppEvents::qmNavigateToTab, this, [this](int tab) {
            if (isVisible())
                shownTabs << tab;
        });
    }
    int startTab;
    QList<int> shownTabs;
};

class Shell : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // After the backend listens: the client reads its address now.
        client = signedInClient();
        outbox = std::make_unique<TamperReportOutbox>(*client, scheduler, env.paths().appSupport());
        // The privileged hosts edit is refused the first time (a dismissed
        // password prompt) and done after that; the DNS-proxy facility asks
        // the user to approve the extension and never hears back, as on a
        // first launch.
        hostsRunner.refusals = 1;
        hostsRunner.onRun = [this] { order << u"hosts"_s; };
        dnsBackend.onSubmit = [this] { order << u"dns"_s; };
    }
    void TearDown() override
    {
        delegate.reset();
        outbox.reset();
        monitor.stopMonitoring();
    }

    AppDelegate::Screens screens()
    {
        AppDelegate::Screens s;
        const auto gate
            = [](const char *id) { return [id](ShellContext &) { return new QLabel(QString::fromLatin1(id)); }; };
        s.popover = gate("popover");
        s.onboarding = [](ShellContext &, OnboardingFlowModel &) { return new QLabel(u"onboarding"_s); };
        s.auth = gate("auth");
        s.maintenance = gate("maintenance");
        s.forceUpdate = gate("force-update");
        s.settings = [this](ShellContext &context, SettingsTab::Tag startTab) {
            ++mainWindowsBuilt;
            return new FakeMainWindow(context.services.events, int(startTab));
        };
        return s;
    }

    AppDelegate &makeDelegate()
    {
        delegate = std::make_unique<AppDelegate>(AppDelegate::Deps{services(), notifier, desktop, screens()});
        return *delegate;
    }
    EngineServices services()
    {
        return EngineServices{*client,        monitor,   hosts, dnsProxy,    tracker, catalogue, AppEvents::shared(),
                              env.defaults(), scheduler, clock, env.paths(), *outbox};
    }
    AppDelegate &launched()
    {
        makeDelegate().applicationDidFinishLaunching();
        return *delegate;
    }
    // One completed request first: the certificate store has been read and a
    // TLS session stands, so the bounded report at termination is not spent
    // on the client's own start-up.
    void warmClient() { ASSERT_NO_THROW(test::run(client->getMe())); }
    FakeMainWindow *mainWindow() const { return static_cast<FakeMainWindow *>(delegate->settingsWindow()); }

    Order order;
    std::unique_ptr<APIService> client;
    std::unique_ptr<TamperReportOutbox> outbox;
    FakeWorkspace workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier monitorNotifier;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    UnreadableBrowserTabReader tabReader;
    ProcessMonitorService monitor{workspace, presenter, monitorNotifier, {}, clock, scheduler, tabReader};
    FakeHostsRunner hostsRunner{FakeHostsRunner::Answer::NextTurn, env.path(u"hosts"_s)};
    HostsFileService hosts{hostsRunner, env.defaults(), env.path(u"hosts"_s)};
    FakeDnsBackend dnsBackend;
    DNSProxyManager dnsProxy{dnsBackend};
    ScreenTimeTracker tracker{workspace,   clock,          scheduler,
                              env.paths(), env.defaults(), [](DailyScreenTime) -> QCoro::Task<void> { co_return; }};
    // No notification service answers under this name.
    FreedesktopNotifier notifier{QDBusConnection::sessionBus(),
                                 u"org.quillmoor.TestNobody.P%1"_s.arg(QCoreApplication::applicationPid())};
    ApplicationCatalogue catalogue = emptyCatalogue(workspace);
    FakeDesktopActions desktop;
    std::unique_ptr<AppDelegate> delegate;
    int mainWindowsBuilt = 0;
    LogCapture logs;
};

} // namespace

TEST(AppDelegateTable, NotificationTypesOpenTheirTab)
{
    const struct
    {
        const char *type;
        std::optional<SettingsTab::Tag> tab;
    } cases[] = {
        {"block_alert", SettingsTab::Tag::Dashboard},
        {"streak_milestone", SettingsTab::Tag::Dashboard},
        {"streak_risk", SettingsTab::Tag::Dashboard},
        {"daily_summary", SettingsTab::Tag::Dashboard},
        {"unblock_request", SettingsTab::Tag::Dashboard},
        {"authority_request", SettingsTab::Tag::Dashboard},
        {"limit_warning", SettingsTab::Tag::Dashboard},
        {"budget_warning", SettingsTab::Tag::Dashboard},
        {"task_completed", SettingsTab::Tag::Tasks},
        {"task_approved", SettingsTab::Tag::Tasks},
        {"task_assigned", SettingsTab::Tag::Tasks},
        {"Task_Assigned", std::nullopt},
        {"task_assigned ", std::nullopt},
        {"", std::nullopt},
        {"group_invite", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AppDelegate::tabForNotificationType(QString::fromLatin1(c.type)), c.tab);
    }
}

TEST_F(Shell, StartServicesSwitchesApplicationBlockingOnFirstAndRepeatsHarmlessly)
{
    launched();
    QObject::connect(&monitor, &ProcessMonitorService::isMonitoringChanged, [this] { order << u"monitor"_s; });
    // What the store's hand-over gave the section, refused by the user then.
    const QStringList handedOver{u"reddit.com"_s, u"www.reddit.com"_s, u"old.example"_s};
    hosts.applyBlocks(handedOver);
    QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
    order.clear();
    QSignalSpy blockingActive(delegate->appState(), &AppState::isBlockingActiveChanged);

    delegate->startServices();
    QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
    EXPECT_EQ(order, Order({u"monitor"_s, u"hosts"_s, u"dns"_s}));
    // The whole list again, not a second one of the rules' own domains.
    EXPECT_EQ(hostsRunner.sections.last(), hostsRunner.sections.first());
    EXPECT_TRUE(monitor.isMonitoring());
    EXPECT_EQ(blockingActive.count(), 1);
    EXPECT_TRUE(delegate->appState()->isBlockingActive());
    EXPECT_EQ(logs.count(u"[Quillmoor] Services started"_s), 1);

    // The DNS set-up still waits for the user; a second start changes nothing.
    delegate->startServices();
    QTest::qWait(50);
    EXPECT_EQ(order, Order({u"monitor"_s, u"hosts"_s, u"dns"_s}));
    EXPECT_TRUE(monitor.isMonitoring());
}

TEST_F(Shell, ASignedInStartStartsTheServicesOnce)
{
    env.defaults().setBool(keys::kOnboardingComplete, true);
    launched();
    // The load signs in part-way and goes on; its end starts the tracker, and
    // the first-window decision comes right after it.
    QM_ASSERT_EVENTUALLY(tracker.isTracking(), 20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(logs.count(u"[Quillmoor] Services started"_s), 1);
    EXPECT_EQ(order.count(u"dns"_s), 1);
    EXPECT_EQ(delegate->managedWindows().window(u"auth"_s), nullptr);
}

TEST_F(Shell, StartServicesWithoutAStoreDoesNothing)
{
    makeDelegate().startServices();
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(Shell, TerminationInPermanentModeSendsOneTamperReport)
{
    warmClient();
    monitor.startMonitoring();
    tracker.startTracking();
    monitor.setGuardianFlexibilityMode(u"permanent"_s);
    makeDelegate().applicationWillTerminate();
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 1);
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_FALSE(tracker.isTracking());

    // It runs once.
    delegate->applicationWillTerminate();
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 1);
}

// A refused hosts section (the password prompt dismissed) leaves websites
// unblocked: in permanent mode the guardian is told once per refusal, however
// often the refusal is asked again; in flexible mode nobody is.
TEST_F(Shell, ARefusedHostsSectionInPermanentModeSendsOneTamperReport)
{
    warmClient();
    makeDelegate();
    hostsRunner.refusing = true;
    const struct
    {
        const char *mode;
        int reports;
    } cases[] = {{"flexible", 0}, {"permanent", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        monitor.setGuardianFlexibilityMode(QString::fromLatin1(c.mode));
        const int before = backend.requestCount("POST", u"/guardian/tampering"_s);
        for (const QStringList &list : {QStringList{u"a.com"_s}, QStringList{u"a.com"_s, u"b.com"_s}}) {
            hosts.applyBlocks(list);
            QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
            EXPECT_TRUE(hosts.isRefused());
        }
        QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) == before + c.reports, 5000);
        // Ended by an empty list, ready for the next case.
        hosts.removeBlocks();
        QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
        EXPECT_FALSE(hosts.isRefused());
    }
    // A request after them all: a stray report would have been counted too.
    ASSERT_NO_THROW(test::run(client->getMe()));
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 1);
}

// An authentication agent that answered and then was ended (a guarded person
// can end their own) leaves every later ask without a prompt, and the websites
// unblocked: in permanent mode the guardian is told once, with what it means;
// in flexible mode nobody is, nor on a desktop that never had an agent.
TEST_F(Shell, AnAgentGoneAfterItAnsweredInPermanentModeSendsOneTamperReport)
{
    warmClient();
    makeDelegate();
    hostsRunner.refusals = 0;
    const struct
    {
        const char *name;
        const char *mode;
        bool agentFirst;
        int reports;
    } cases[] = {
        {"never an agent", "permanent", false, 0},
        {"flexible", "flexible", true, 0},
        {"permanent", "permanent", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        monitor.setGuardianFlexibilityMode(QString::fromLatin1(c.mode));
        const int before = backend.requestCount("POST", u"/guardian/tampering"_s);
        hostsRunner.noPrompt = !c.agentFirst;
        hosts.applyBlocks({u"a.com"_s});
        QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
        hostsRunner.noPrompt = true;
        hosts.applyBlocks({u"a.com"_s, u"b.com"_s});
        QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
        EXPECT_EQ(hosts.problem(), HostsProblem::promptNotShown);
        QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) == before + c.reports, 5000);
        // Ended by an empty list, the agent back, ready for the next case.
        hostsRunner.noPrompt = false;
        hosts.removeBlocks();
        QM_ASSERT_EVENTUALLY(!hosts.isApplying(), 5000);
    }
    // A request after them all: a stray report would have been counted too.
    ASSERT_NO_THROW(test::run(client->getMe()));
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 1);
    for (const dev::DevRequest &request : backend.requests()) {
        if (request.path != u"/guardian/tampering"_s)
            continue;
        EXPECT_EQ(request.jsonObject().value(u"eventType"_s).toString(), u"tampering_detected"_s);
        const QString details = request.jsonObject().value(u"details"_s).toString();
        EXPECT_TRUE(details.contains(u"Websites are not blocked"_s)) << details.toStdString();
        EXPECT_TRUE(details.contains(u"the password prompt is no longer available"_s)) << details.toStdString();
    }
}

// A report whose connection drops before any answer is not lost: it goes
// again later, and the guardian gets it.
TEST_F(Shell, ATamperReportWhoseConnectionDropsReachesTheGuardianLater)
{
    warmClient();
    watchedByAGuardian(backend, u"user-1"_s);
    makeDelegate();
    monitor.setGuardianFlexibilityMode(u"permanent"_s);
    backend.script("POST", u"/guardian/tampering"_s, dev::DevReply::hungUp());
    hostsRunner.refusing = true;
    hosts.applyBlocks({u"a.com"_s});
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) == 1, 5000);
    // The next attempt waits on the manual clock, which moves on while the
    // test waits.
    const auto reportsAfterAWhile = [this] {
        scheduler.advance(5000);
        return reportsLoggedFrom(backend, u"user-1"_s);
    };
    QM_ASSERT_EVENTUALLY(!reportsAfterAWhile().isEmpty(), 20000);
    EXPECT_EQ(reportsLoggedFrom(backend, u"user-1"_s),
              QStringList{u"tampering_detected: Website blocking was refused on this computer: the administrator's "
                          u"password was not given"_s});
}

// A report held for a retry belongs to its account, not to the session: the
// program's own sign-out in permanent mode keeps it, and once the same
// account is signed in again it reaches the guardian.
TEST_F(Shell, ATamperReportHeldAtSignOutInPermanentModeReachesTheGuardianAfterTheNextSignIn)
{
    warmClient();
    watchedByAGuardian(backend, u"user-1"_s);
    launched();
    monitor.setGuardianFlexibilityMode(u"permanent"_s);
    backend.script("POST", u"/guardian/tampering"_s, dev::DevReply::hungUp());
    hostsRunner.refusing = true;
    hosts.applyBlocks({u"a.com"_s});
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) == 1 && !outbox->isSending(), 5000);

    delegate->appState()->logout();
    EXPECT_FALSE(client->isAuthenticated());
    ASSERT_FALSE(outbox->pending().isEmpty());
    EXPECT_FALSE(logs.contains(u"[TamperReports] Dropped"_s));

    const dev::DevBackend::Tokens again = backend.signIn(dev::DevBackend::sampleUser());
    client->setTokens(again.accessToken, again.refreshToken);
    const auto reportsAfterAWhile = [this] {
        scheduler.advance(5000);
        return reportsLoggedFrom(backend, u"user-1"_s);
    };
    QM_ASSERT_EVENTUALLY(!reportsAfterAWhile().isEmpty(), 20000);
    EXPECT_TRUE(reportsLoggedFrom(backend, u"user-1"_s)
                    .contains(u"tampering_detected: Website blocking was refused on this computer: the "
                              u"administrator's password was not given"_s));
}

// The report at the end is kept before it goes out: when its connection
// drops, the next start sends it.
TEST_F(Shell, ATerminationReportThatDoesNotGoOutIsSentAtTheNextStart)
{
    warmClient();
    watchedByAGuardian(backend, u"user-1"_s);
    monitor.setGuardianFlexibilityMode(u"permanent"_s);
    backend.script("POST", u"/guardian/tampering"_s, dev::DevReply::hungUp());
    makeDelegate().applicationWillTerminate();
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/tampering"_s) == 1 && !outbox->isSending(), 5000);
    delegate.reset();
    outbox.reset();
    EXPECT_TRUE(reportsLoggedFrom(backend, u"user-1"_s).isEmpty());

    outbox = std::make_unique<TamperReportOutbox>(*client, scheduler, env.paths().appSupport());
    QM_ASSERT_EVENTUALLY(!reportsLoggedFrom(backend, u"user-1"_s).isEmpty(), 10000);
    EXPECT_EQ(reportsLoggedFrom(backend, u"user-1"_s),
              QStringList{u"app_deletion_attempt: App terminated while in permanent mode"_s});
}

TEST_F(Shell, TerminationWaitsForAHeldReportAtMostTwoSeconds)
{
    warmClient();
    monitor.setGuardianFlexibilityMode(u"permanent"_s);
    backend.script("POST", u"/guardian/tampering"_s, dev::DevReply::json(QJsonObject()).heldBack());
    QElapsedTimer waited;
    waited.start();
    makeDelegate().applicationWillTerminate();
    const qint64 ms = waited.elapsed();
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 1);
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 10000);
    backend.releaseHeld();
}

TEST_F(Shell, TerminationInFlexibleModeSendsNothing)
{
    monitor.setGuardianFlexibilityMode(u"flexible"_s);
    makeDelegate().applicationWillTerminate();
    QTest::qWait(50);
    EXPECT_EQ(backend.requestCount("POST", u"/guardian/tampering"_s), 0);
}

TEST_F(Shell, GateWindowsNeedTheStoreButComeForwardWithoutIt)
{
    AppDelegate &shell = makeDelegate();
    shell.openWindow(u"auth"_s);
    EXPECT_EQ(shell.managedWindows().window(u"auth"_s), nullptr);

    shell.applicationDidFinishLaunching();
    shell.openWindow(u"auth"_s);
    QWidget *auth = shell.managedWindows().window(u"auth"_s);
    ASSERT_NE(auth, nullptr);
    EXPECT_TRUE(auth->isVisible());
    EXPECT_EQ(auth->findChild<QLabel *>()->text(), u"auth"_s);
    shell.openWindow(u"auth"_s);
    EXPECT_EQ(shell.managedWindows().window(u"auth"_s), auth);
    shell.openWindow(u"settings"_s);
    EXPECT_EQ(shell.managedWindows().window(u"settings"_s), nullptr);
    EXPECT_EQ(logs.count(u"[Quillmoor] Window opened: auth"_s), 1);
}

TEST_F(Shell, TheSignInRequestOpensTheSignInWindow)
{
    launched();
    emit AppEvents::shared().qmOpenAuthWindow();
    QM_ASSERT_EVENTUALLY(delegate->managedWindows().window(u"auth"_s) != nullptr, 30000);
}

TEST_F(Shell, TheMainWindowOpensFirstThenShowsTheTab)
{
    launched();
    // Closed (never built): built on the tab asked for.
    delegate->openSettingsToTab(SettingsTab::Tag::Tasks);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->startTab, 6);

    // Open: it switches.
    delegate->openSettingsToTab(SettingsTab::Tag::Groups);
    EXPECT_EQ(mainWindow()->shownTabs.last(), 7);

    // Closed by the user: shown again, and it switches too.
    mainWindow()->close();
    delegate->openSettingsToTab(SettingsTab::Tag::Dashboard);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->shownTabs.last(), 0);
    EXPECT_EQ(mainWindowsBuilt, 1);
}

TEST_F(Shell, ShortcutsReachTheMainWindowFromAnyWindow)
{
    launched();
    QLineEdit field;
    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    QTest::keyClick(&field, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->startTab, 6);
    QTest::keyClick(&field, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(mainWindow()->shownTabs.last(), 7);
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mainWindow()->shownTabs.last(), 7);

    // Ctrl+B: the protection tab, then the quick-block sheet once it is up.
    QSignalSpy sheet(&AppEvents::shared(), &AppEvents::qmShowQuickBlock);
    QTest::keyClick(&field, Qt::Key_B, Qt::ControlModifier);
    QM_ASSERT_EVENTUALLY(mainWindow()->shownTabs.last() == int(SettingsTab::Tag::Protection), 5000);
    EXPECT_EQ(sheet.count(), 0);
    scheduler.advance(MenuBarPopoverModel::kQuickBlockSheetDelay.count());
    EXPECT_EQ(sheet.count(), 1);
    EXPECT_TRUE(field.text().isEmpty());

    // Ctrl+Q leaves through the application's own exit.
    QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, &field, [&field] { QTest::keyClick(&field, Qt::Key_Q, Qt::ControlModifier); });
    // Should the quit not come, the loop still ends, with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(aboutToQuit.count(), 1);

    // Gone at termination.
    delegate->applicationWillTerminate();
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(mainWindow()->shownTabs.last(), int(SettingsTab::Tag::Protection));
}

TEST_F(Shell, ATappedNotificationOpensTheTabOfItsType)
{
    launched();
    const struct
    {
        const char *name;
        QVariantMap userInfo;
        bool logged;
        std::optional<int> tab;
    } cases[] = {
        {"a task type opens the tasks", {{u"type"_s, u"task_assigned"_s}}, true, 6},
        {"an alert opens the dashboard", {{u"type"_s, u"block_alert"_s}}, true, 0},
        {"an unknown type is only logged", {{u"type"_s, u"group_invite"_s}}, true, std::nullopt},
        {"a type that is no text is ignored", {{u"type"_s, 6}}, false, std::nullopt},
        {"no type is ignored", {}, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (mainWindow())
            mainWindow()->shownTabs.clear();
        const int logged = logs.countContaining(u"[Quillmoor] Notification tapped: "_s);
        emit notifier.notificationTapped(c.userInfo);
        EXPECT_EQ(logs.countContaining(u"[Quillmoor] Notification tapped: "_s), logged + (c.logged ? 1 : 0));
        if (c.tab) {
            ASSERT_NE(mainWindow(), nullptr);
            EXPECT_EQ(mainWindow()->shownTabs.value(0, mainWindow()->startTab), *c.tab);
        } else if (mainWindow()) {
            EXPECT_TRUE(mainWindow()->shownTabs.isEmpty());
        }
    }
    EXPECT_EQ(logs.count(u"[Quillmoor] Notification tapped: task_assigned"_s), 1);
}

TEST_F(Shell, WithoutANotificationServiceItsAbsenceIsLogged)
{
    launched();
    QM_ASSERT_EVENTUALLY(
        logs.contains(u"[Quillmoor] Desktop notifications unavailable, no notification service answered: "_s), 30000);
    EXPECT_FALSE(logs.contains(u"Failed to register for remote notifications"_s));
    // Nothing that reads like a failed sign-in.
    EXPECT_FALSE(logs.contains(u"auth error"_s));
}

TEST_F(Shell, AFirstStartWithASilentBackendOpensTheWizardOnceTheConfigurationIsGivenUpOn)
{
    // A server that takes the connection and never says a word, as behind a
    // captive portal or with the answers dropped on the way back.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held << socket;
    });
    APIService::Options o = options();
    o.addressSources = [url = u"https://127.0.0.1:%1/v1"_s.arg(silent.serverPort())] {
        return BackendAddress::Candidates{url, std::nullopt, std::nullopt};
    };
    client = std::make_unique<APIService>(std::move(o));
    // A new user: nobody has signed in on this computer yet.
    client->clearTokens();
    launched();
    ASSERT_TRUE(delegate->appState()->isOnboarding());
    QM_ASSERT_EVENTUALLY(!held.isEmpty(), 10000);
    EXPECT_EQ(delegate->managedWindows().window(u"onboarding"_s), nullptr);

    scheduler.advance(std::chrono::milliseconds(AppState::kStartConfigLimit).count());
    QM_ASSERT_EVENTUALLY(delegate->managedWindows().window(u"onboarding"_s) != nullptr, 5000);
    EXPECT_FALSE(delegate->appState()->isMaintenanceMode());
    EXPECT_TRUE(logs.contains(u"[AppState] App config check failed (continuing): no answer within 4 s"_s));
}

TEST_F(Shell, OnboardingLeadsToSignIn)
{
    // The real wizard, through to its end: the choices are stored and the
    // sign-in comes next.
    AppDelegate::Screens withOnboarding = screens();
    withOnboarding.onboarding = AppDelegate::Screens::standard().onboarding;
    // A new user: nobody has signed in on this computer yet (stored tokens
    // would count the wizard as done).
    client->clearTokens();
    delegate = std::make_unique<AppDelegate>(AppDelegate::Deps{services(), notifier, desktop, withOnboarding});
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(delegate->appState()->isOnboarding());
    QM_ASSERT_EVENTUALLY(delegate->managedWindows().window(u"onboarding"_s) != nullptr, 30000);
    QWidget *window = delegate->managedWindows().window(u"onboarding"_s);
    auto *flow = window->findChild<OnboardingFlow *>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(&flow->model(), delegate->onboarding());
    EXPECT_EQ(flow->currentPage(), 0);
    EXPECT_EQ(flow->selection(), OnboardingSelection());
    EXPECT_EQ(flow->totalPages(), 14);

    // A window built again starts the wizard again, with a wizard of its own.
    QPointer<OnboardingFlowModel> first = delegate->onboarding();
    first->nextPage();
    first->toggleCategory(u"news"_s);
    delegate->managedWindows().close(u"onboarding"_s);
    delegate->openWindow(u"onboarding"_s);
    window = delegate->managedWindows().window(u"onboarding"_s);
    ASSERT_NE(window, nullptr);
    flow = window->findChild<OnboardingFlow *>();
    ASSERT_NE(flow, nullptr);
    EXPECT_NE(&flow->model(), first.data());
    EXPECT_EQ(flow->currentPage(), 0);
    EXPECT_EQ(flow->selection(), OnboardingSelection());
    QM_ASSERT_EVENTUALLY(first.isNull(), 5000);

    const auto clickOn = [flow](const QString &name) {
        flow->finishTransition();
        auto *button = flow->currentPageWidget()->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    clickOn(u"getStarted"_s);
    clickOn(u"profile_professional"_s);
    clickOn(u"onboardingContinue"_s);
    clickOn(u"onboardingContinue"_s);
    clickOn(u"category_gambling"_s);
    for (int page = 3; page < 6; ++page)
        clickOn(u"onboardingContinue"_s);
    // The real pages 6 to 12: protection left for later, the introductions,
    // the earn programme joined, notifications left for later.
    ASSERT_EQ(flow->currentPage(), 6);
    clickOn(u"skipForNow"_s);
    for (int page = 7; page < 10; ++page)
        clickOn(u"onboardingContinue"_s);
    ASSERT_EQ(flow->currentPage(), 10);
    clickOn(u"mainButton"_s);
    clickOn(u"mainButton"_s);
    EXPECT_TRUE(flow->selection().wantsAffiliate);
    ASSERT_EQ(flow->currentPage(), 12);
    clickOn(u"skipForNow"_s);
    ASSERT_EQ(flow->currentPage(), 13);
    clickOn(u"finish"_s);
    EXPECT_TRUE(env.defaults().boolValue(keys::kOnboardingComplete));
    EXPECT_TRUE(env.defaults().data(keys::kOnboardingSetup).value_or(QByteArray()).contains("\"gambling\""));
    EXPECT_FALSE(delegate->appState()->isOnboarding());
    QM_ASSERT_EVENTUALLY(delegate->managedWindows().window(u"auth"_s) != nullptr, 30000);
    EXPECT_EQ(delegate->managedWindows().window(u"onboarding"_s), nullptr);
    EXPECT_TRUE(logs.contains(u"[Quillmoor] Window closed: onboarding"_s));

    // The sign-in that follows leads on to the dashboard, not to the tray
    // icon alone.
    EXPECT_EQ(mainWindow(), nullptr);
    client->setTokens(tokens.accessToken, tokens.refreshToken);
    run(delegate->appState()->bootstrap());
    QM_ASSERT_EVENTUALLY(mainWindow() != nullptr && mainWindow()->isVisible(), 30000);
    EXPECT_EQ(mainWindow()->startTab, int(SettingsTab::Tag::Dashboard));
    QM_EXPECT_EVENTUALLY(delegate->managedWindows().window(u"auth"_s) == nullptr, 5000);
    EXPECT_EQ(mainWindowsBuilt, 1);
}
