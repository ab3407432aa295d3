// The dashboard in the main window over the store and the development
// backend: what each visit asks of the backend, what the tab shows of the
// store, and its one link.

#include "App/Screens/SettingsScreens.h"
#include "Views/SettingsTabs/DashboardTab.h"
#include "Views/SettingsTabs/RuleList.h"
#include "Views/SettingsTabs/StatCard.h"
#include "Views/SettingsTabs/TasksTab.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include "RuleSheetShell.h"

#include "Platform/AppEvents.h"
#include "Services/ProcessMonitorService.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "support/AppStateAccess.h"
#include "support/Eventually.h"
#include "support/FakeWorkspace.h"
#include "support/RunTask.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using qm::dev::DevReply;

namespace {

const QString kStreak = u"/stats/streak"_s;
// The last request of a refresh.
const QString kEffective = u"/block-rules/effective"_s;

class DashboardFlow : public RuleSheetShellTest
{
protected:
    void SetUp() override
    {
        RuleSheetShellTest::SetUp();
        AppStateAccess::setIsAuthenticated(state(), true);
        // As the shell does: the window is shown, then told the tab.
        context().openSettingsToTab = [](SettingsTab::Tag tag) { emit AppEvents::shared().qmNavigateToTab(int(tag)); };
        startCounting();
    }

    // Counts requests and refreshes from here on.
    void startCounting()
    {
        backend.clearRequests();
        m_handOvers = std::make_unique<QSignalSpy>(&monitor, &ProcessMonitorService::configurationChanged);
    }

    std::unique_ptr<SettingsWindow> shownWindow(SettingsTab::Tag tag = SettingsTab::Tag::Dashboard)
    {
        std::unique_ptr<SettingsWindow> window(makeSettingsWindow(context(), tag));
        window->resize(900, 640);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    int refreshes() const { return backend.requestCount("GET", kStreak); }
    // A refresh ends by handing the rules to the engine.
    int finished() const { return int(m_handOvers->count()); }

    // Waits until every refresh started has reached its end: none may be
    // left waiting for a reply when the backend and the client go.
    void waitForRefreshes(int count)
    {
        QM_ASSERT_EVENTUALLY(finished() == count, 10000);
        settle();
        EXPECT_EQ(refreshes(), count);
        EXPECT_EQ(backend.requestCount("GET", kEffective), count);
    }

private:
    std::unique_ptr<QSignalSpy> m_handOvers;
};

} // namespace

TEST_F(DashboardFlow, EachVisitRefreshesOnceAndMinimisingIsNoVisit)
{
    BlockRule rule;
    rule.id = u"r-news"_s;
    rule.category = u"news"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"permanent"_s;
    run(api->createBlockRule(rule));
    startCounting();

    auto window = shownWindow();
    auto *tab = qobject_cast<DashboardTab *>(window->shownTab());
    ASSERT_NE(tab, nullptr);
    waitForRefreshes(1);
    // The refresh's rules are drawn as they arrive.
    EXPECT_EQ(tab->ruleList()->ids(), QStringList{u"r-news"_s});
    EXPECT_EQ(tab->statCards().at(2)->value(), u"1"_s);
    EXPECT_FALSE(state().isOffline());

    // Closing hides the window and lets its tab go; showing it again makes
    // the tab anew: another visit.
    QPointer<DashboardTab> closed = tab;
    window->close();
    settle();
    flushDeletes();
    EXPECT_EQ(refreshes(), 1);
    EXPECT_FALSE(closed);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tab = qobject_cast<DashboardTab *>(window->shownTab());
    ASSERT_NE(tab, nullptr);
    waitForRefreshes(2);

    // Minimised and restored: the same visit.
    window->showMinimized();
    settle();
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    EXPECT_EQ(refreshes(), 2);

    // Away and back: the tab is made anew, another visit.
    window->selectTab(int(SettingsTab::Tag::Schedule));
    window->selectTab(int(SettingsTab::Tag::Dashboard));
    flushDeletes();
    waitForRefreshes(3);
}

TEST_F(DashboardFlow, LeavingDuringTheRefreshIsHarmless)
{
    BlockRule rule;
    rule.id = u"r-late"_s;
    rule.category = u"gaming"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"permanent"_s;
    run(api->createBlockRule(rule));
    const QJsonObject streak{{u"currentStreakDays"_s, 4}, {u"longestStreakDays"_s, 9}};
    backend.script("GET", kStreak, DevReply::json(streak).heldBack());
    startCounting();

    auto window = shownWindow();
    QPointer<QWidget> dashboard = window->shownTab();
    ASSERT_NE(qobject_cast<DashboardTab *>(dashboard.data()), nullptr);
    QM_ASSERT_EVENTUALLY(refreshes() == 1, 10000);

    window->selectTab(int(SettingsTab::Tag::Schedule));
    flushDeletes();
    ASSERT_TRUE(dashboard.isNull());

    // The refresh goes on to its end: nothing is cancelled, nothing marks
    // the store offline.
    backend.releaseHeld();
    waitForRefreshes(1);
    EXPECT_FALSE(state().isOffline());
    EXPECT_EQ(state().streak().currentStreakDays, 4);
    ASSERT_EQ(state().blockRules().size(), 1);
    EXPECT_EQ(state().blockRules().at(0).id, u"r-late"_s);
}

TEST_F(DashboardFlow, ViewAllShowsTheTasksTab)
{
    auto window = shownWindow();
    waitForRefreshes(1);
    QPointer<DashboardTab> tab = qobject_cast<DashboardTab *>(window->shownTab());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->tasksEmptyState()->isVisible());

    QTest::mouseClick(tab->viewAllButton(), Qt::LeftButton);
    EXPECT_EQ(window->selectedTab(), int(SettingsTab::Tag::Tasks));
    auto *tasks = qobject_cast<TasksTab *>(window->shownTab());
    ASSERT_NE(tasks, nullptr);
    // The tasks tab loads its lists: they end before the backend does.
    auto *tasksModel = tasks->findChild<TasksTabModel *>();
    ASSERT_NE(tasksModel, nullptr);
    QM_ASSERT_EVENTUALLY(!tasksModel->isLoading(), 10000);
    flushDeletes();
    EXPECT_TRUE(tab.isNull());
    settle();
    // The tasks tab is no visit of the dashboard.
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(DashboardFlow, BlockedAttemptsCountAsTheyHappen)
{
    BlockRule rule;
    rule.id = u"r-game"_s;
    rule.category = u"custom"_s;
    rule.customName = u"Games"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"permanent"_s;
    rule.customApps = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = u"org.example.game"_s, .name = u"Game"_s}}}};
    run(api->createBlockRule(rule));
    state().setBlockRules({rule});
    state().syncBlockingState();
    monitor.startMonitoring();
    startCounting();

    auto window = shownWindow(SettingsTab::Tag(int(SettingsTab::Tag::Guardian) + 100));
    auto *tab = qobject_cast<DashboardTab *>(window->shownTab());
    ASSERT_NE(tab, nullptr) << "a tag without a row shows the dashboard";
    waitForRefreshes(1);
    ASSERT_EQ(state().blockRules().size(), 1);
    const QString before = tab->statCards().at(1)->value();

    workspace.activate(FakeApplication::make("org.example.game", "Game", "game"));
    ASSERT_EQ(monitor.blockedAppAttempts(), before.toInt() + 1);
    EXPECT_EQ(tab->statCards().at(1)->value(), QString::number(before.toInt() + 1));
}
