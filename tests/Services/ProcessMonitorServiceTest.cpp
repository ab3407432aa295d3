#include "Services/ProcessMonitorService.h"

#include "Platform/Files.h"
#include "Platform/ProcessMark.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

QDateTime localTime(int hour, int minute)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute));
}

ScreenTimeBudget budget(qint64 limit, qint64 earned, qint64 used)
{
    ScreenTimeBudget b;
    b.dailyLimitMinutes = limit;
    b.earnedMinutesToday = earned;
    b.usedMinutesToday = used;
    return b;
}

class ProcessMonitorTest : public ::testing::Test
{
protected:
    ManualClock clock{localTime(12, 0)};
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    QList<QStringList> sessionDomains;
    UnreadableBrowserTabReader browserTabs;
    ProcessMonitorService monitor{
        workspace, presenter, notifier,   [this](const QStringList &d) { sessionDomains << d; },
        clock,     scheduler, browserTabs};

    // The store's hand-over: rules by identity, never a process table.
    void handOver(const QSet<QString> &bundleIds, const QHash<QString, QString> &policies = {},
                  const QHash<QString, QString> &categories = {})
    {
        monitor.configure({.customBlockedBundleIds = bundleIds,
                           .activeSession = QStringLiteral("Evening focus"),
                           .bundleIdCategories = categories,
                           .bundleIdPolicies = policies});
    }

    // The user brings an application (hidden by an earlier block) back to the
    // front.
    void bringBack(const FakeApplicationPtr &app)
    {
        app->hidden = false;
        workspace.activate(app);
    }

    FakeApplicationPtr chat = FakeApplication::make("com.example.chat", "Chat", "chat");
    FakeApplicationPtr editor = FakeApplication::make("org.example.editor", "Editor", "editor");
};

// --- The block decision ---------------------------------------------------

// The application brought to the front.
struct FrontApp
{
    QString identity, displayName, executable;
    bool hidden = false;
    bool ownProcess = false;
    // The desktop knows none of its windows at this moment.
    bool windowsUnknown = false;
};

FrontApp hiddenApp(FrontApp app)
{
    app.hidden = true;
    return app;
}
// Its windows unknown to the desktop for a moment, as when a window manager
// still lists a gone window whose id a new client has taken; what it said of
// them before counts for nothing.
FrontApp windowsUnknownApp(FrontApp app)
{
    app.hidden = true;
    app.windowsUnknown = true;
    return app;
}
FrontApp ownProcess(FrontApp app)
{
    app.ownProcess = true;
    return app;
}

const FrontApp kChat{"com.example.chat", "Chat", "chat"};
const FrontApp kEditor{"org.example.editor", "Editor", "editor"};
const FrontApp kTerminal{"org.gnome.terminal", "Terminal", "gnome-terminal-server"};

// What the monitor does with it.
struct Outcome
{
    bool screen = false;
    MacBlockVariant variant = MacBlockVariant::App;
    QString shownName;
    bool terminated = false;
    bool hiddenByBlock = false;
};

// A screen of this variant naming the application, which is hidden behind it.
Outcome blocked(MacBlockVariant variant, const char *shownName)
{
    return {true, variant, shownName, false, true};
}
const Outcome kTerminatedWithoutScreen{.terminated = true};
const Outcome kLeftAlone{};

struct DecisionCase
{
    const char *name;
    std::function<void(ProcessMonitorService &)> setup;
    FrontApp app;
    Outcome outcome;
};

void PrintTo(const DecisionCase &c, std::ostream *os)
{
    *os << c.name;
}

// The store's hand-over of these identities, and nothing else.
std::function<void(ProcessMonitorService &)> listing(QSet<QString> ids)
{
    return [ids](ProcessMonitorService &m) { m.configure({.customBlockedBundleIds = ids}); };
}
void nothingHandedOver(ProcessMonitorService &)
{
}

const DecisionCase kDecisionCases[] = {
    {"rule lists the application", listing({"com.example.chat"}), kChat, blocked(MacBlockVariant::App, "Chat")},
    {"identity compared lower-cased",
     listing({"com.example.chat"}),
     {"Com.Example.Chat", "Chat", "chat"},
     blocked(MacBlockVariant::App, "Chat")},
    {"unlisted application", listing({"com.example.chat"}), kEditor, kLeftAlone},
    {"default rows before the first hand-over", nothingHandedOver, kTerminal,
     blocked(MacBlockVariant::App, "Terminal")},
    {"default row 'Code' also catches Xcode",
     nothingHandedOver,
     {"xcode", "Xcode", "Xcode"},
     blocked(MacBlockVariant::App, "VS Code")},
    {"default rows match the display name too",
     nothingHandedOver,
     {"com.example.sublime", "Sublime Text 4", "sublime"},
     blocked(MacBlockVariant::App, "Sublime Text")},
    {"no default rows after a hand-over", listing({}), kTerminal, kLeftAlone},
    {"budget used up with a default row",
     [](auto &m) { m.updateBudget(budget(60, 0, 60)); },
     {"org.gnome.terminal", "My Terminal", "gnome-terminal-server"},
     blocked(MacBlockVariant::Budget, "My Terminal")},
    {"budget used up, empty table, rule lists it",
     [](auto &m) {
         listing({"com.example.chat"})(m);
         m.updateBudget(budget(60, 0, 90));
     },
     kChat, blocked(MacBlockVariant::App, "Chat")},
    {"budget used up, empty table, unlisted",
     [](auto &m) {
         listing({})(m);
         m.updateBudget(budget(60, 0, 90));
     },
     kTerminal, kLeftAlone},
    {"quick block, identities given in mixed case",
     [](auto &m) {
         listing({})(m);
         m.startQuickBlock({"Com.Example.CHAT"}, {}, 30);
     },
     kChat, blocked(MacBlockVariant::App, "Chat")},
    {"expired quick block not yet ended: visible left alone",
     [](auto &m) {
         listing({})(m);
         m.startQuickBlock({"com.example.chat"}, {}, 0);
     },
     kChat, kLeftAlone},
    {"hidden and listed by a rule: terminated, no screen", listing({"com.example.chat"}), hiddenApp(kChat),
     kTerminatedWithoutScreen},
    {"hidden in an expired quick block not yet ended: terminated",
     [](auto &m) {
         listing({})(m);
         m.startQuickBlock({"com.example.chat"}, {}, 0);
     },
     hiddenApp(kChat), kTerminatedWithoutScreen},
    {"windows unknown, listed by a rule: screen and hidden, never ended", listing({"com.example.chat"}),
     windowsUnknownApp(kChat), blocked(MacBlockVariant::App, "Chat")},
    {"windows unknown, in a quick block: screen and hidden, never ended",
     [](auto &m) {
         listing({})(m);
         m.startQuickBlock({"com.example.chat"}, {}, 30);
     },
     windowsUnknownApp(kChat), blocked(MacBlockVariant::App, "Chat")},
    {"windows unknown, default row, budget used up: screen and hidden, never ended",
     [](auto &m) { m.updateBudget(budget(30, 0, 45)); }, windowsUnknownApp(kTerminal),
     blocked(MacBlockVariant::Budget, "Terminal")},
    {"hidden, default row, budget left: left alone", nothingHandedOver, hiddenApp(kTerminal), kLeftAlone},
    {"hidden, default row, budget used up: terminated", [](auto &m) { m.updateBudget(budget(30, 0, 45)); },
     hiddenApp(kTerminal), kTerminatedWithoutScreen},
    {"a process row without a name matches nothing",
     [](auto &m) {
         m.configure({.blockedProcesses
                      = {ProcessBlockEntry{.processName = "", .displayName = "Nameless", .category = "ide"}}});
     },
     kEditor, kLeftAlone},
    {"our own process is never blocked", listing({"com.example.chat"}), ownProcess(kChat), kLeftAlone},
    {"our own process is never terminated while hidden",
     [](auto &m) {
         listing({"com.example.chat"})(m);
         m.setGuardianFlexibilityMode("permanent");
     },
     hiddenApp(ownProcess(kChat)), kLeftAlone},
};

class BlockDecision : public ProcessMonitorTest, public ::testing::WithParamInterface<DecisionCase>
{
};

TEST_P(BlockDecision, DecidesAndActs)
{
    const DecisionCase &c = GetParam();
    c.setup(monitor);
    monitor.startMonitoring();
    const int attemptsBefore = monitor.blockedAppAttempts();

    const FrontApp &front = c.app;
    auto app = FakeApplication::make(front.identity, front.displayName, front.executable,
                                     front.ownProcess ? QCoreApplication::applicationPid() : 0);
    app->hidden = front.hidden;
    app->windowsUnknown = front.windowsUnknown;
    workspace.activate(app);

    const Outcome &out = c.outcome;
    ASSERT_EQ(presenter.shown.size(), out.screen ? 1 : 0);
    EXPECT_EQ(monitor.blockedAppAttempts() - attemptsBefore, out.screen ? 1 : 0);
    if (out.screen) {
        EXPECT_EQ(presenter.shown[0].variant, out.variant);
        EXPECT_EQ(presenter.shown[0].appName, out.shownName);
        EXPECT_EQ(monitor.currentlyBlockingBundleId(), front.identity.toLower());
    }
    EXPECT_EQ(app->count("terminate"), out.terminated ? 1 : 0);
    EXPECT_EQ(app->count("forceTerminate"), 0);
    EXPECT_EQ(app->count("hide"), out.hiddenByBlock ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BlockDecision, ::testing::ValuesIn(kDecisionCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(ProcessMonitorTest, ScreenCarriesTheHandedOverDetails)
{
    handOver({"com.example.chat"}, {}, {{"com.example.chat", "social_media"}});
    monitor.setGuardianMessage(QString());
    monitor.setGuardianIllustrationKey(QStringLiteral("ill-nature"));
    monitor.startMonitoring();
    workspace.launch(chat);

    ASSERT_EQ(presenter.shown.size(), 1);
    BlockScreenRequest expected;
    expected.variant = MacBlockVariant::App;
    expected.appName = "Chat";
    expected.session = "Evening focus";
    expected.category = "social_media";
    expected.guardianMessage = QString();
    expected.illustrationOverride = "ill-nature";
    expected.allowBypass = true;
    EXPECT_EQ(presenter.shown[0], expected);
}

// --- Hide or terminate ----------------------------------------------------

TEST_F(ProcessMonitorTest, PermanentTerminatesThenForcesOnlyIfStillRunning)
{
    struct Case
    {
        const char *policy;
        const char *guardianMode;
        bool refusesTerminate;
        // The desktop names no process for it: nothing can be sent.
        bool namesNoProcess;
        bool terminates;
        bool forced;
    };
    const Case cases[] = {
        {"flexible", "flexible", false, false, false, false}, {nullptr, "flexible", false, false, false, false},
        {"permanent", "flexible", false, false, true, false}, {"permanent", "flexible", true, false, true, true},
        {"flexible", "permanent", true, false, true, true},   {nullptr, "permanent", false, false, true, false},
        {"permanent", "flexible", false, true, false, false}, {"flexible", "permanent", false, true, false, false},
        {"flexible", "flexible", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.policy ? c.policy : "(none)") + " / " + c.guardianMode
                     + (c.namesNoProcess ? " / no process" : ""));
        const bool permanent
            = (c.policy && std::string(c.policy) == "permanent") || std::string(c.guardianMode) == "permanent";
        FakeBlockScreenPresenter screens;
        monitor.setPresenter(screens);
        QHash<QString, QString> policies;
        if (c.policy)
            policies.insert("com.example.chat", c.policy);
        handOver({"com.example.chat"}, policies);
        monitor.setGuardianFlexibilityMode(c.guardianMode);
        monitor.stopMonitoring();
        monitor.startMonitoring();

        auto app = FakeApplication::make("com.example.chat", "Chat", "chat");
        app->refusesTerminate = c.refusesTerminate;
        app->namesNoProcess = c.namesNoProcess;
        workspace.activate(app);
        ASSERT_EQ(screens.shown.size(), 1);
        // A permanent rule's screen is never passed, also where the
        // application could only be hidden.
        EXPECT_EQ(screens.shown[0].allowBypass, !permanent);
        // What cannot be ended is hidden: it stays out of view.
        EXPECT_EQ(app->count("hide"), c.terminates ? 0 : 1);
        EXPECT_EQ(app->count("terminate"), permanent ? 1 : 0);
        EXPECT_EQ(app->isTerminated(), c.terminates && !c.refusesTerminate);

        scheduler.advance(499);
        EXPECT_EQ(app->count("forceTerminate"), 0);
        scheduler.advance(1);
        EXPECT_EQ(app->count("forceTerminate"), c.forced ? 1 : 0);
        scheduler.advance(5000);
        EXPECT_EQ(app->count("forceTerminate"), c.forced ? 1 : 0);
        workspace.quit(app);
        screens.dismiss();
        monitor.setPresenter(presenter);
    }
}

TEST_F(ProcessMonitorTest, HiddenApplicationIsOnlyAskedToQuit)
{
    handOver({"com.example.chat"}, {{"com.example.chat", "permanent"}});
    monitor.startMonitoring();
    chat->hidden = true;
    chat->refusesTerminate = true;
    workspace.launch(chat);
    scheduler.advance(600);
    EXPECT_EQ(chat->count("terminate"), 1);
    EXPECT_EQ(chat->count("forceTerminate"), 0);
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(monitor.blockedAppAttempts(), 0);
}

// --- Variants by hour -----------------------------------------------------

TEST_F(ProcessMonitorTest, VariantFollowsTheHour)
{
    struct Case
    {
        int hour, minute;
        bool budgetUsedUp;
        MacBlockVariant variant;
    };
    const Case cases[] = {
        {21, 59, false, MacBlockVariant::App},  {22, 0, false, MacBlockVariant::Sleep},
        {0, 0, false, MacBlockVariant::Sleep},  {6, 59, false, MacBlockVariant::Sleep},
        {7, 0, false, MacBlockVariant::App},    {23, 0, true, MacBlockVariant::Budget},
        {12, 0, true, MacBlockVariant::Budget},
    };
    monitor.startMonitoring();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(c.hour).arg(c.minute).toStdString());
        clock.setNow(localTime(c.hour, c.minute));
        monitor.updateBudget(c.budgetUsedUp ? std::optional(budget(60, 0, 60)) : std::nullopt);
        presenter.dismiss();
        presenter.shown.clear();
        // A default row: blocked by the process table, for the budget too.
        auto app = FakeApplication::make("com.example.term", "Terminal", "terminal");
        workspace.activate(app);
        ASSERT_EQ(presenter.shown.size(), 1);
        EXPECT_EQ(presenter.shown[0].variant, c.variant);
    }
}

TEST_F(ProcessMonitorTest, BudgetScreenCarriesTheDaysFigures)
{
    monitor.startMonitoring();
    monitor.updateBudget(budget(60, 15, 80));
    workspace.activate(FakeApplication::make("com.example.term", "Terminal", "terminal"));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].variant, MacBlockVariant::Budget);
    EXPECT_EQ(presenter.shown[0].budgetUsed, 80);
    EXPECT_EQ(presenter.shown[0].budgetTotal, 75);
}

// --- One screen per application ------------------------------------------

TEST_F(ProcessMonitorTest, OneScreenPerApplicationUntilDismissed)
{
    handOver({"com.example.chat", "org.example.editor"});
    QSignalSpy attempts(&monitor, &ProcessMonitorService::blockedAppAttemptsChanged);
    monitor.startMonitoring();

    workspace.activate(chat);
    workspace.launch(chat);
    scheduler.advance(2000 * 3); // polls find it in front
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(monitor.blockedAppAttempts(), 1);
    EXPECT_EQ(attempts.count(), 1);

    presenter.dismiss();
    EXPECT_FALSE(monitor.currentlyBlockingBundleId().has_value());
    chat->hidden = false;
    scheduler.advance(2000);
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(monitor.blockedAppAttempts(), 2);

    // A screen replaced by another never runs its dismiss action: the marker
    // names the second application, so the first is blocked again at once.
    workspace.activate(editor);
    EXPECT_EQ(monitor.currentlyBlockingBundleId(), "org.example.editor");
    bringBack(chat);
    EXPECT_EQ(presenter.shown.size(), 4);
    EXPECT_EQ(monitor.currentlyBlockingBundleId(), "com.example.chat");
}

TEST_F(ProcessMonitorTest, ActivatedAgainWhileItsScreenIsUpIsBlockedAgain)
{
    // The screen is a card beside the application, not a cover: an
    // application brought back while its screen is up is hidden or ended
    // again each time, and the one screen comes back to the front. One that
    // cannot be ended is hidden again instead.
    struct Case
    {
        const char *policy;
        const char *action;
        bool namesNoProcess = false;
    };
    for (const Case c : {Case{"flexible", "hide"}, Case{"permanent", "terminate"}, Case{"permanent", "hide", true}}) {
        SCOPED_TRACE(std::string(c.policy) + (c.namesNoProcess ? " / no process" : ""));
        FakeBlockScreenPresenter screens;
        monitor.setPresenter(screens);
        handOver({"com.example.chat"}, {{"com.example.chat", c.policy}});
        monitor.stopMonitoring();
        monitor.startMonitoring();
        const int attemptsBefore = monitor.blockedAppAttempts();

        auto app = FakeApplication::make("com.example.chat", "Chat", "chat");
        app->refusesTerminate = true;
        app->namesNoProcess = c.namesNoProcess;
        workspace.activate(app);
        ASSERT_EQ(screens.shown.size(), 1);
        EXPECT_EQ(app->count(c.action), 1);

        for (int again = 2; again <= 3; ++again) {
            bringBack(app);
            EXPECT_EQ(app->count(c.action), again);
            EXPECT_EQ(screens.broughtToFront, again - 1);
        }
        scheduler.advance(600);
        EXPECT_EQ(app->count("forceTerminate"), std::string(c.policy) == "permanent" && !c.namesNoProcess ? 1 : 0);
        EXPECT_EQ(screens.shown.size(), 1);
        EXPECT_EQ(monitor.blockedAppAttempts(), attemptsBefore + 1);

        // No longer listed: brought back, it is left alone.
        handOver({});
        bringBack(app);
        EXPECT_EQ(app->count(c.action), 3);
        EXPECT_EQ(screens.broughtToFront, 2);
        workspace.quit(app);
        screens.dismiss();
        monitor.setPresenter(presenter);
    }
}

TEST_F(ProcessMonitorTest, ConfigureLeavesTheShowingScreenAlone)
{
    handOver({"com.example.chat"});
    monitor.startMonitoring();
    workspace.activate(chat);
    ASSERT_EQ(presenter.shown.size(), 1);

    handOver({});
    EXPECT_TRUE(presenter.isUp);
    EXPECT_EQ(monitor.currentlyBlockingBundleId(), "com.example.chat");
    presenter.dismiss();
    bringBack(chat);
    EXPECT_EQ(presenter.shown.size(), 1);
}

// --- Back in view without coming to the front -----------------------------

// A window that never takes the focus never becomes the active window: once
// a task bar (or its own client) brings it back into view, only the
// workspace's word that it is back tells of it. It meets its rule as an
// activation does, each time: a new screen once the last was dismissed, the
// screen's action while it is up, nothing once no rule lists it.
TEST_F(ProcessMonitorTest, ABlockedApplicationBackInViewWithoutTheFocusMeetsItsRuleEachTime)
{
    struct Case
    {
        const char *policy;
        // The desktop names no process for it (another machine's window).
        bool namesNoProcess;
        const char *action;
    };
    const Case cases[] = {
        {"flexible", false, "hide"},
        {"permanent", false, "terminate"},
        {"permanent", true, "hide"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.policy) + (c.namesNoProcess ? " / no process" : ""));
        FakeBlockScreenPresenter screens;
        monitor.setPresenter(screens);
        handOver({"com.example.clock"}, {{"com.example.clock", c.policy}});
        monitor.stopMonitoring();
        monitor.startMonitoring();
        const int attemptsBefore = monitor.blockedAppAttempts();

        auto clockApp = FakeApplication::make("com.example.clock", "Clock", "clock");
        clockApp->refusesTerminate = true;
        clockApp->namesNoProcess = c.namesNoProcess;
        // Something else stays in front throughout.
        workspace.activate(editor);
        workspace.launch(clockApp);
        ASSERT_EQ(screens.shown.size(), 1);
        EXPECT_EQ(clockApp->count(c.action), 1);

        for (int round = 2; round <= 3; ++round) {
            SCOPED_TRACE(round);
            screens.dismiss();
            clockApp->hidden = false;
            workspace.showAgain(clockApp);
            EXPECT_EQ(screens.shown.size(), round);
            EXPECT_EQ(screens.shown.last().appName, "Clock");
            EXPECT_EQ(screens.shown.last().allowBypass, std::string(c.policy) == "flexible");
            EXPECT_EQ(clockApp->count(c.action), round);
            EXPECT_EQ(monitor.blockedAppAttempts(), attemptsBefore + round);
        }

        // Back while its screen is up: the screen's action again, and the
        // screen to the front.
        clockApp->hidden = false;
        workspace.showAgain(clockApp);
        EXPECT_EQ(screens.shown.size(), 3);
        EXPECT_EQ(clockApp->count(c.action), 4);
        EXPECT_EQ(screens.broughtToFront, 1);
        // A poll meanwhile finds only the application in front.
        scheduler.advance(2000);
        EXPECT_EQ(clockApp->count(c.action), 4);

        // No longer listed: left in view.
        screens.dismiss();
        handOver({});
        clockApp->hidden = false;
        workspace.showAgain(clockApp);
        EXPECT_EQ(screens.shown.size(), 3);
        EXPECT_EQ(clockApp->count(c.action), 4);

        // Nothing is acted on once monitoring has ended.
        handOver({"com.example.clock"}, {{"com.example.clock", c.policy}});
        monitor.stopMonitoring();
        workspace.showAgain(clockApp);
        EXPECT_EQ(screens.shown.size(), 3);
        EXPECT_EQ(clockApp->count(c.action), 4);
        workspace.quit(clockApp);
        monitor.setPresenter(presenter);
    }
}

// --- Monitoring -----------------------------------------------------------

TEST_F(ProcessMonitorTest, StartingTwiceKeepsOneTimerAndOneSubscription)
{
    handOver({"com.example.chat"});
    QSignalSpy monitoring(&monitor, &ProcessMonitorService::isMonitoringChanged);
    monitor.startMonitoring();
    EXPECT_EQ(workspace.frontmostQueries, 1); // checked at once
    monitor.startMonitoring();
    EXPECT_EQ(workspace.frontmostQueries, 1);
    EXPECT_EQ(monitoring.count(), 1);
    EXPECT_EQ(scheduler.activeTimers(), 1);

    scheduler.advance(2000);
    EXPECT_EQ(workspace.frontmostQueries, 2);

    // A hidden listed application is asked to quit once per event: twice
    // would mean two subscriptions.
    chat->hidden = true;
    workspace.activate(chat);
    EXPECT_EQ(chat->count("terminate"), 1);

    monitor.stopMonitoring();
    monitor.startMonitoring();
    chat->calls.clear();
    workspace.activate(chat);
    EXPECT_EQ(chat->count("terminate"), 1);
    // Launches are heard again too.
    const FakeApplicationPtr relaunched = FakeApplication::make("com.example.chat", "Chat", "chat");
    relaunched->hidden = true;
    workspace.launch(relaunched);
    EXPECT_EQ(relaunched->count("terminate"), 1);
    EXPECT_EQ(scheduler.activeTimers(), 1);
}

// A workspace may tell a process again as a new application (its window
// listed anew), hidden by the block whose screen is still up: it meets that
// screen's action, not the rule for one started hidden.
TEST_F(ProcessMonitorTest, TheSameProcessToldAgainHiddenWhileItsScreenIsUpMeetsTheScreensAction)
{
    struct Case
    {
        const char *policy;
        const char *action;
        bool terminated;
    };
    for (const Case c : {Case{"flexible", "hide", false}, Case{"permanent", "terminate", true}}) {
        SCOPED_TRACE(c.policy);
        FakeBlockScreenPresenter screens;
        monitor.setPresenter(screens);
        handOver({"com.example.chat"}, {{"com.example.chat", c.policy}});
        monitor.stopMonitoring();
        monitor.startMonitoring();

        auto first = FakeApplication::make("com.example.chat", "Chat", "chat");
        first->refusesTerminate = true;
        workspace.launch(first);
        ASSERT_EQ(screens.shown.size(), 1);
        auto again = FakeApplication::make("com.example.chat", "Chat", "chat", first->pid());
        again->hidden = true;
        again->refusesTerminate = true;
        workspace.launch(again);
        EXPECT_EQ(again->calls, QStringList{c.action});
        EXPECT_EQ(screens.shown.size(), 1);

        // Once the screen has gone, a hidden one is ended as before.
        screens.dismiss();
        auto later = FakeApplication::make("com.example.chat", "Chat", "chat");
        later->hidden = true;
        workspace.launch(later);
        EXPECT_EQ(later->calls, QStringList{"terminate"});
        workspace.quit(first);
        workspace.quit(again);
        workspace.quit(later);
        monitor.setPresenter(presenter);
    }
}

TEST_F(ProcessMonitorTest, StopMonitoringEndsEverythingSilently)
{
    handOver({"com.example.chat"});
    monitor.startMonitoring();
    monitor.startQuickBlock({"org.example.editor"}, {"example.com"}, 30);
    workspace.activate(chat);
    ASSERT_TRUE(presenter.isUp);

    QSignalSpy monitoring(&monitor, &ProcessMonitorService::isMonitoringChanged);
    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(monitoring.count(), 1);
    EXPECT_FALSE(monitor.isPolling());
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(scheduler.activeTimers(), 0);
    EXPECT_FALSE(presenter.isUp);
    EXPECT_FALSE(monitor.currentlyBlockingBundleId().has_value());
    ASSERT_FALSE(sessionDomains.isEmpty());
    EXPECT_TRUE(sessionDomains.last().isEmpty());

    scheduler.advance(3600 * 1000);
    EXPECT_TRUE(notifier.posted.isEmpty());
    workspace.activate(editor);
    workspace.activate(chat);
    EXPECT_EQ(presenter.shown.size(), 1);
}

TEST_F(ProcessMonitorTest, NothingIsBlockedWhileNotMonitoring)
{
    handOver({"com.example.chat"});
    workspace.activate(chat);
    scheduler.advance(10000);
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(chat->calls, QStringList());
}

TEST_F(ProcessMonitorTest, APollDecidesLaunchesWhoseEventNeverCame)
{
    handOver({"com.example.chat"}, {{"com.example.game", "permanent"}});
    // Running before monitoring starts: not a launch, and not in front.
    const FakeApplicationPtr earlier = FakeApplication::make("com.example.chat", "Chat", "chat");
    workspace.setRunning({earlier, editor});
    workspace.setFrontmost(editor);
    monitor.startMonitoring();
    scheduler.advance(2000 * 2);
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(earlier->calls, QStringList());

    // A window that never takes the focus, its launch event lost: the next
    // poll runs the launch rule for it, once.
    workspace.launchUnannounced(chat);
    EXPECT_TRUE(presenter.shown.isEmpty());
    scheduler.advance(2000);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].appName, "Chat");
    EXPECT_EQ(chat->calls, QStringList{"hide"});
    presenter.dismiss();
    chat->hidden = false;
    scheduler.advance(2000 * 3);
    EXPECT_EQ(presenter.shown.size(), 1);

    // One the launch or activation rule has decided already is not decided
    // again by the poll.
    presenter.shown.clear();
    const FakeApplicationPtr other = FakeApplication::make("com.example.chat", "Chat", "chat");
    workspace.launchUnannounced(other);
    workspace.activate(other);
    ASSERT_EQ(presenter.shown.size(), 1);
    presenter.dismiss();
    workspace.setFrontmost(editor);
    scheduler.advance(2000 * 2);
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(other->count("hide"), 1);

    // The permanent policy ends one the poll finds, as a launch would.
    const FakeApplicationPtr game = FakeApplication::make("com.example.game", "Game", "game");
    handOver({"com.example.chat", "com.example.game"}, {{"com.example.game", "permanent"}});
    workspace.launchUnannounced(game);
    scheduler.advance(2000);
    EXPECT_EQ(game->count("terminate"), 1);
    EXPECT_TRUE(game->terminated);

    // A launch met while its identity's screen is up is ended at once, as
    // the permanent policy asks, and no poll after that screen ends it again.
    const FakeApplicationPtr secondGame = FakeApplication::make("com.example.game", "Game", "game");
    workspace.launch(secondGame);
    scheduler.advance(2000);
    EXPECT_EQ(secondGame->calls, QStringList{"terminate"});
    presenter.dismiss();
    scheduler.advance(2000);
    EXPECT_EQ(secondGame->count("terminate"), 1);
    scheduler.advance(2000 * 2);
    EXPECT_EQ(secondGame->count("terminate"), 1);

    // After a restart of monitoring, what runs already is no launch.
    monitor.stopMonitoring();
    presenter.shown.clear();
    const FakeApplicationPtr late = FakeApplication::make("com.example.chat", "Chat", "chat");
    workspace.launchUnannounced(late);
    monitor.startMonitoring();
    scheduler.advance(2000 * 2);
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(late->calls, QStringList());
}

TEST_F(ProcessMonitorTest, ALaunchToldAfterItWasDecidedIsNotDecidedAgain)
{
    // A workspace tells a launch only once it has identified the window; a
    // poll, or the application coming to the front, may have decided it
    // before. The flexible block hid it then: the late launch must not take
    // it for one started hidden and end it.
    handOver({"com.example.chat"}, {});
    workspace.setRunning({editor});
    workspace.setFrontmost(editor);
    monitor.startMonitoring();

    struct Case
    {
        const char *name;
        bool activatedFirst;
        bool screenDismissed;
    };
    const Case cases[] = {
        {"found by a poll, told while its screen is up", false, false},
        {"found by a poll, told after its screen was dismissed", false, true},
        {"came to the front, told while its screen is up", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter.shown.clear();
        const FakeApplicationPtr app = FakeApplication::make("com.example.chat", "Chat", "chat");
        if (c.activatedFirst) {
            workspace.activate(app);
        } else {
            workspace.launchUnannounced(app);
            scheduler.advance(2000);
        }
        ASSERT_EQ(presenter.shown.size(), 1);
        ASSERT_TRUE(app->hidden);
        if (c.screenDismissed)
            presenter.dismiss();
        workspace.launch(app);
        workspace.setFrontmost(editor);
        scheduler.advance(2000 * 2);
        EXPECT_EQ(app->calls, QStringList{"hide"});
        EXPECT_FALSE(app->terminated);
        EXPECT_EQ(presenter.shown.size(), 1);
        if (!c.screenDismissed)
            presenter.dismiss();
        workspace.quit(app);
    }
}

// --- Budget ---------------------------------------------------------------

TEST_F(ProcessMonitorTest, UpdateBudgetTable)
{
    struct Case
    {
        const char *name;
        std::optional<ScreenTimeBudget> budget;
        bool exceeded;
        int remaining;
    };
    const Case cases[] = {
        {"absent", std::nullopt, false, -1},
        {"no limit", budget(0, 30, 10), false, -1},
        {"negative limit", budget(-5, 0, 0), false, -1},
        {"used up", budget(60, 0, 60), true, 0},
        {"over", budget(60, 0, 75), true, -15},
        {"earned minutes left", budget(60, 30, 80), false, 10},
        {"one minute left", budget(60, 0, 59), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        monitor.updateBudget(std::nullopt);
        monitor.updateBudget(c.budget);
        EXPECT_EQ(monitor.budgetExceeded(), c.exceeded);
        EXPECT_EQ(monitor.budgetRemainingMinutes(), c.remaining);
    }
}

TEST_F(ProcessMonitorTest, RunningOutRechecksTheFrontApplicationOnce)
{
    auto term = FakeApplication::make("com.example.term", "Terminal", "terminal");
    workspace.setFrontmost(term);

    // Not monitoring: no check.
    monitor.updateBudget(budget(60, 0, 60));
    EXPECT_EQ(workspace.frontmostQueries, 0);
    monitor.updateBudget(std::nullopt);

    monitor.startMonitoring(); // blocks it by its row
    presenter.dismiss();
    term->hidden = false;
    const int queries = workspace.frontmostQueries;

    monitor.updateBudget(budget(60, 30, 80)); // 10 left
    EXPECT_EQ(workspace.frontmostQueries, queries);
    monitor.updateBudget(budget(60, 30, 90)); // just run out
    EXPECT_EQ(workspace.frontmostQueries, queries + 1);
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown.last().variant, MacBlockVariant::Budget);

    presenter.dismiss();
    term->hidden = false;
    monitor.updateBudget(budget(60, 30, 95)); // still out: no second check
    EXPECT_EQ(workspace.frontmostQueries, queries + 1);
    EXPECT_EQ(presenter.shown.size(), 2);

    // Back within budget only clears the flag; the screen that is up stays.
    bringBack(term);
    ASSERT_TRUE(presenter.isUp);
    monitor.updateBudget(budget(120, 30, 95));
    EXPECT_FALSE(monitor.budgetExceeded());
    EXPECT_TRUE(presenter.isUp);
}

// --- Quick blocks ---------------------------------------------------------

TEST_F(ProcessMonitorTest, QuickBlockExpiresAtTheFirstTickAtOrAfterItsEnd)
{
    const QDateTime start = clock.now();
    QSignalSpy changes(&monitor, &ProcessMonitorService::activeQuickBlockChanged);
    monitor.startQuickBlock({"Com.Example.Chat"}, {}, 30);
    ASSERT_TRUE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(monitor.activeQuickBlock()->expiresAt, start.addSecs(1800));
    EXPECT_EQ(monitor.activeQuickBlock()->bundleIds, QSet<QString>({"com.example.chat"}));
    EXPECT_EQ(monitor.activeQuickBlock()->durationMinutes, 30);
    EXPECT_EQ(changes.count(), 1);

    scheduler.advance(1799 * 1000);
    EXPECT_TRUE(monitor.activeQuickBlock().has_value());
    EXPECT_TRUE(notifier.posted.isEmpty());
    scheduler.advance(1000);
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());
    EXPECT_FALSE(monitor.isQuickBlockTimerRunning());
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, "Quillmoor");
    EXPECT_EQ(notifier.posted[0].body, "Quick block session ended.");
    EXPECT_EQ(notifier.posted[0].identifier.size(), 36);
    EXPECT_EQ(changes.count(), 2);

    scheduler.advance(60 * 1000);
    EXPECT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(scheduler.activeTimers(), 0);
    // No domains: the hosts section was never touched.
    EXPECT_TRUE(sessionDomains.isEmpty());
}

TEST_F(ProcessMonitorTest, QuickBlockOfZeroOrNegativeLengthEndsAtTheFirstTick)
{
    for (const int minutes : {0, -5}) {
        SCOPED_TRACE(minutes);
        notifier.posted.clear();
        monitor.startQuickBlock({"com.example.chat"}, {}, minutes);
        ASSERT_TRUE(monitor.activeQuickBlock().has_value());
        scheduler.advance(1000);
        EXPECT_FALSE(monitor.activeQuickBlock().has_value());
        EXPECT_EQ(notifier.posted.size(), 1);
    }
}

TEST_F(ProcessMonitorTest, StoppingByHandPostsNothing)
{
    monitor.startQuickBlock({"com.example.chat"}, {"example.com"}, 30);
    monitor.stopQuickBlock();
    scheduler.advance(3600 * 1000);
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());

    // Without a session: observers still hear of it; nothing else happens.
    QSignalSpy changes(&monitor, &ProcessMonitorService::activeQuickBlockChanged);
    const int handed = int(sessionDomains.size());
    monitor.stopQuickBlock();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(sessionDomains.size(), handed);
}

TEST_F(ProcessMonitorTest, SessionDomainsEnterAndLeaveTheHostsSection)
{
    monitor.startQuickBlock({}, {"youtube.com", "Example.org"}, 30);
    ASSERT_EQ(sessionDomains.size(), 1);
    EXPECT_EQ(sessionDomains[0], QStringList({"Example.org", "youtube.com"}));

    // A second session replaces the first and its domains.
    monitor.startQuickBlock({}, {"reddit.com"}, 10);
    ASSERT_EQ(sessionDomains.size(), 2);
    EXPECT_EQ(sessionDomains[1], QStringList({"reddit.com"}));
    EXPECT_EQ(monitor.activeQuickBlock()->durationMinutes, 10);

    // Expiry takes them out.
    scheduler.advance(10 * 60 * 1000);
    ASSERT_EQ(sessionDomains.size(), 3);
    EXPECT_TRUE(sessionDomains[2].isEmpty());

    // A session without domains after one with them clears the old ones; a
    // second one without domains touches nothing.
    monitor.startQuickBlock({}, {"a.com"}, 10);
    monitor.startQuickBlock({"com.example.chat"}, {}, 10);
    ASSERT_EQ(sessionDomains.size(), 5);
    EXPECT_TRUE(sessionDomains[4].isEmpty());
    monitor.startQuickBlock({"com.example.chat"}, {}, 10);
    monitor.stopQuickBlock();
    EXPECT_EQ(sessionDomains.size(), 5);
}

TEST_F(ProcessMonitorTest, QuickBlockChecksTheFrontApplicationWhenMonitoring)
{
    handOver({});
    monitor.startMonitoring();
    workspace.activate(chat);
    ASSERT_TRUE(presenter.shown.isEmpty());

    monitor.startQuickBlock({"com.example.chat"}, {}, 5);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].appName, "Chat");

    // Once the session has run out (even before its tick), the visible
    // application is free again.
    presenter.dismiss();
    clock.setNow(monitor.activeQuickBlock()->expiresAt);
    bringBack(chat);
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(chat->count("terminate"), 0);
}

// --- A quick block across a start again in place ---------------------------

// The same monitor as the program makes it again after a hold: a new object in
// the same process, over the same data folder.
struct StartedAgain
{
    StartedAgain(Workspace &workspace, const Clock &clock, Scheduler &scheduler, BrowserTabReader &browserTabs,
                 const QString &folder)
        : monitor(
            workspace, presenter, notifier, [this](const QStringList &d) { sessionDomains << d; }, clock, scheduler,
            browserTabs)
    {
        monitor.setSessionFolder(folder);
    }
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    QList<QStringList> sessionDomains;
    ProcessMonitorService monitor;
};

// The running session is on disk, private, while it runs. The program held and
// started again in place goes on blocking its applications at once and its
// sites from the first hand-over (the section written then carries them), and
// ends it at the same time as the held run would have, removing it from disk.
TEST_F(ProcessMonitorTest, AQuickBlockRunsOnToItsEndAcrossAStartAgainInPlace)
{
    QTemporaryDir folder;
    monitor.setSessionFolder(folder.path());
    const QString stored = ProcessMonitorService::sessionFileIn(folder.path());
    monitor.startQuickBlock({"Com.Example.Chat"}, {"video.example", "news.example"}, 30);
    ASSERT_EQ(test::fileMode(stored), 0600);
    const QuickBlockSession session = *monitor.activeQuickBlock();

    scheduler.advance(10 * 60 * 1000);
    StartedAgain again(workspace, clock, scheduler, browserTabs, folder.path());
    // The held run is gone.
    monitor.setSessionFolder({});
    monitor.stopQuickBlock();
    EXPECT_TRUE(again.monitor.takeStoredQuickBlock(true));
    ASSERT_TRUE(again.monitor.activeQuickBlock().has_value());
    EXPECT_EQ(*again.monitor.activeQuickBlock(), session);
    // Alone, the sites would be all the section holds until the hand-over.
    EXPECT_TRUE(again.sessionDomains.isEmpty());
    again.monitor.configure({.customBlockedBundleIds = {"org.example.editor"}});
    EXPECT_EQ(again.sessionDomains, (QList<QStringList>{{"news.example", "video.example"}}));
    again.monitor.configure({});
    EXPECT_EQ(again.sessionDomains.size(), 1);

    again.monitor.startMonitoring();
    workspace.activate(chat);
    ASSERT_EQ(again.presenter.shown.size(), 1);
    EXPECT_EQ(again.presenter.shown[0].appName, "Chat");

    scheduler.advance(1199 * 1000);
    EXPECT_TRUE(again.monitor.activeQuickBlock().has_value());
    EXPECT_TRUE(QFileInfo::exists(stored));
    scheduler.advance(1000);
    EXPECT_FALSE(again.monitor.activeQuickBlock().has_value());
    EXPECT_EQ(again.sessionDomains.last(), QStringList());
    EXPECT_EQ(again.notifier.posted.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(stored));
}

// Ended by hand, by the end of monitoring (an orderly quit, a sign-out) or by
// its time, the session leaves the disk: nothing is there to take back.
TEST_F(ProcessMonitorTest, AQuickBlockThatEndsLeavesNothingToTakeBack)
{
    const std::pair<const char *, std::function<void()>> endings[] = {
        {"stopped by hand", [this] { monitor.stopQuickBlock(); }},
        {"monitoring stopped", [this] { monitor.stopMonitoring(); }},
        {"run out", [this] { scheduler.advance(30 * 60 * 1000); }},
    };
    for (const auto &[name, end] : endings) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        monitor.setSessionFolder(folder.path());
        monitor.startMonitoring();
        monitor.startQuickBlock({"com.example.chat"}, {"video.example"}, 30);
        ASSERT_TRUE(QFileInfo::exists(ProcessMonitorService::sessionFileIn(folder.path())));
        end();
        EXPECT_FALSE(monitor.activeQuickBlock().has_value());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System), QStringList());
        StartedAgain again(workspace, clock, scheduler, browserTabs, folder.path());
        EXPECT_FALSE(again.monitor.takeStoredQuickBlock(true));
    }
}

// What the start finds stored. Only a start again in place takes a session
// back, only a whole one that has not ended, and only from a private regular
// file of sensible size: anything else is removed or moved aside, and read
// without waiting (a FIFO must not hold the start).
TEST_F(ProcessMonitorTest, OnlyAStartAgainInPlaceTakesBackAWholeRunningSession)
{
    enum class Left { Nothing, Removed, MovedAside };
    struct Case
    {
        const char *name;
        bool startedAgainInPlace;
        // Puts something at the stored session's place.
        std::function<void(const QString &path)> plant;
        bool takenBack;
        Left left;
    };
    const auto running
        = [this](const QString &) { monitor.startQuickBlock({"com.example.chat"}, {"video.example"}, 30); };
    const auto writeWithMode = [](const QString &path, const QByteArray &bytes, mode_t mode) {
        ASSERT_TRUE(writeFileAtomically(path, bytes));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    const QByteArray whole = R"({"bundleIds":["com.example.chat"],"domains":["video.example"],)"
                             R"("expiresAt":"2024-05-01T12:30:00.000Z","durationMinutes":30})";
    const Case cases[] = {
        {"a running session", true, running, true, Left::Nothing},
        {"an ordinary start", false, running, false, Left::Removed},
        {"a session that has ended", true,
         [this](const QString &) {
             monitor.startQuickBlock({"com.example.chat"}, {"video.example"}, 30);
             clock.advance(30 * 60 * 1000);
         },
         false, Left::Removed},
        {"a file cut short", true, [&](const QString &path) { writeWithMode(path, whole.left(40), 0600); }, false,
         Left::Removed},
        {"a field of the wrong type", true,
         [&](const QString &path) {
             writeWithMode(path, QByteArray(whole).replace(R"("domains":["video.example"])", R"("domains":"x")"), 0600);
         },
         false, Left::Removed},
        {"a file others may write", true, [&](const QString &path) { writeWithMode(path, whole, 0660); }, false,
         Left::MovedAside},
        {"a file others may read", true, [&](const QString &path) { writeWithMode(path, whole, 0644); }, false,
         Left::MovedAside},
        {"a huge file", true,
         [&](const QString &path) {
             writeWithMode(path, whole + QByteArray(ProcessMonitorService::kMaxSessionFileBytes, ' '), 0600);
         },
         false, Left::MovedAside},
        {"a FIFO", true, [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         false, Left::MovedAside},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = ProcessMonitorService::sessionFileIn(folder.path());
        monitor.setSessionFolder(folder.path());
        clock.setNow(localTime(12, 0));
        c.plant(path);
        ASSERT_TRUE(QFileInfo::exists(path));

        StartedAgain again(workspace, clock, scheduler, browserTabs, folder.path());
        EXPECT_EQ(again.monitor.takeStoredQuickBlock(c.startedAgainInPlace), c.takenBack);
        EXPECT_EQ(again.monitor.activeQuickBlock().has_value(), c.takenBack);
        EXPECT_EQ(again.monitor.isQuickBlockTimerRunning(), c.takenBack);
        EXPECT_EQ(QFileInfo::exists(path), c.left == Left::Nothing);
        EXPECT_EQ(QFileInfo::exists(path + ".refused"), c.left == Left::MovedAside);
        monitor.setSessionFolder({});
        monitor.stopQuickBlock();
    }
}

// Another program of the profile (on another display) keeps a session of its
// own: neither takes nor removes the other's. One left by a run that has
// ended goes at the next start.
TEST_F(ProcessMonitorTest, SessionsOfOtherRunsAreNeverTakenAndGoOnceTheirRunHasEnded)
{
    QTemporaryDir folder;
    // A process that runs (this test's parent) and one that cannot be.
    const QString otherRunning
        = folder.filePath("quick-block-" + QString::fromLatin1(ProcessMark::of(::getppid())) + ".json");
    const QString ended = folder.filePath("quick-block-999999999-1.json");
    const QByteArray whole = R"({"bundleIds":["com.example.chat"],"domains":[],)"
                             R"("expiresAt":"2024-05-01T12:30:00.000Z","durationMinutes":30})";
    ASSERT_TRUE(writeFileAtomically(otherRunning, whole));
    ASSERT_TRUE(writeFileAtomically(ended, whole));

    for (const bool startedAgainInPlace : {true, false}) {
        StartedAgain again(workspace, clock, scheduler, browserTabs, folder.path());
        EXPECT_FALSE(again.monitor.takeStoredQuickBlock(startedAgainInPlace));
        EXPECT_FALSE(again.monitor.activeQuickBlock().has_value());
        EXPECT_TRUE(QFileInfo::exists(otherRunning));
        EXPECT_FALSE(QFileInfo::exists(ended));
    }
}

} // namespace
