/*
 * Tests DashboardModel against a StoreFixture: the model rebuilds its content when store state or
 * the hosts watch changes, and emits contentChanged only when what is shown differs. "View all
 * tasks" is handed to the tab-opening callback given at construction.
 */
#include "ViewModels/SettingsTabs/DashboardModel.h"

#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "support/AppStateAccess.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

QMTask pending(const QString &id)
{
    QMTask t;
    t.id = id;
    t.title = QStringLiteral("Read");
    t.status = QStringLiteral("pending");
    return t;
}

} // namespace

TEST(DashboardModel, RedrawsWithTheStoreAndOnlyWhenSomethingShownChanged)
{
    StoreFixture store;
    QList<int> opened;
    // The callback records each tab tag the model asks to open, so the test can check which tab
    // was requested.
    DashboardModel model(
        {store.state, store.monitor, [&opened](SettingsTab::Tag tag) { opened << int(tag); }, {}, TextLookup::keys()});
    EXPECT_TRUE(model.content().tasks.emptyText);
    QSignalSpy changed(&model, &DashboardModel::contentChanged);

    // Setting tasks through the store is enough to redraw, with no call on the model itself.
    AppStateAccess::setTasks(store.state, {pending(QStringLiteral("a"))});
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(model.content().tasks.rows.size(), 1);
    EXPECT_EQ(model.content().tasks.rows.at(0).id, QStringLiteral("a"));

    // A refresh that brings the same values back draws nothing again.
    AppStateAccess::setTasks(store.state, {pending(QStringLiteral("a"))});
    EXPECT_EQ(changed.count(), 1);

    Streak streak;
    streak.currentStreakDays = 3;
    AppStateAccess::setStreak(store.state, streak);
    // A new streak changes the first stat card, so exactly one more change is signalled.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.content().stats.at(0).value, QStringLiteral("3 time.days"));

    model.viewAllTasks();
    EXPECT_EQ(opened, QList<int>{int(SettingsTab::Tag::Tasks)});
}

// The banner follows the hosts watch: a section refused turns it to the
// warning as it happens, and one put in place turns it back.
TEST(DashboardModel, BannerFollowsWhetherWebsitesAreBlocked)
{
    StoreFixture store;
    store.state.markBlockingActive();
    // Passing the hosts watch lets the banner follow it; protection is marked active so the dot
    // starts at success.
    DashboardModel model({store.state, store.monitor, {}, {}, TextLookup::keys(), &store.hosts});
    EXPECT_EQ(model.content().banner.dot, Tint::success);
    QSignalSpy changed(&model, &DashboardModel::contentChanged);

    // A refusing runner makes applying blocks end in passwordNotGiven, as the next assertion
    // confirms.
    store.hostsRunner.refusing = true;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    ASSERT_EQ(store.hosts.problem(), HostsProblem::passwordNotGiven);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.content().banner.dot, Tint::warning);
    EXPECT_EQ(model.content().banner.text, QStringLiteral("desktop.menuBar.websitesNotBlocked"));

    // Applying again with the runner agreeing clears the problem and turns the banner back.
    store.hostsRunner.refusing = false;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    EXPECT_EQ(model.content().banner.dot, Tint::success);
    EXPECT_EQ(model.content().banner.text, QStringLiteral("dashboard.protectionsActive"));
}
