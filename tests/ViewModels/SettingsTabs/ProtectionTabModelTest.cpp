/*
 * Drives ProtectionTabModel over a StoreFixture that supplies state, monitor, clock, scheduler,
 * hosts and notifier objects the tests can steer. The model is built lazily on first use, so a
 * test can prepare the store before it exists. Tests then change rules, monitoring, the hosts
 * runner or the clock, and read content() and the contentChanged signal to see how the model
 * follows. Texts are key-only, so expected strings read as their keys.
 */
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"

#include "Platform/AppEvents.h"
#include "ViewModels/SettingsTabs/ProtectionTabContent.h"

#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::StoreFixture;

namespace {

// Builds an enabled, permanent custom rule whose apps are listed under "macos", with ids prefixed
// by the rule id so two rules never share an app. The count line adds these up: appRule("a", 2)
// and appRule("b", 1) give 3.
BlockRule appRule(const QString &id, int apps)
{
    BlockRule r;
    r.id = id;
    r.category = QStringLiteral("custom");
    r.enabled = true;
    r.unblockPolicy = QStringLiteral("permanent");
    QList<AppInfo> list;
    for (int i = 0; i < apps; ++i)
        list << AppInfo{.bundleId = QStringLiteral("%1.app%2").arg(id).arg(i), .name = QStringLiteral("App")};
    r.customApps = AppInfoMap{{QStringLiteral("macos"), list}};
    return r;
}

class ProtectionTabModelTest : public ::testing::Test
{
protected:
    // Built once and kept. It passes &store.hosts, which is what lets hosts-section failures reach
    // the tab's websites text.
    ProtectionTabModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<ProtectionTabModel>(ProtectionTabModel::Deps{
                store.state, store.monitor, AppEvents::shared(), store.clock, store.scheduler,
                [](const QString &) { return QStringList{}; }, TextLookup::keys(), &store.hosts});
        return *m_model;
    }
    const ProtectionTabContent &content() { return model().content(); }
    // Starts a session through the monitor directly, not through the model, with apps distinct ids
    // and one domain, lasting minutes minutes.
    void startQuickBlock(int apps, int minutes)
    {
        QSet<QString> ids;
        for (int i = 0; i < apps; ++i)
            ids << QStringLiteral("quick%1").arg(i);
        store.monitor.startQuickBlock(ids, {QStringLiteral("site.example")}, minutes);
    }

    StoreFixture store;

private:
    std::unique_ptr<ProtectionTabModel> m_model;
};

} // namespace

TEST_F(ProtectionTabModelTest, CountLineFollowsWhatTheMonitorBlocksAndTheAttempts)
{
    // Before the first hand-over the monitor holds its eight default rows.
    EXPECT_EQ(content().status.countLine,
              QStringLiteral("8 desktop.quickblock.apps \u00B7 0 desktop.menubar.sitesshielded"));
    EXPECT_TRUE(content().empty);

    QSignalSpy changed(&model(), &ProtectionTabModel::contentChanged);
    // The count is checked after syncBlockingState. The spy only asks for at least one emission,
    // since both calls may announce a change.
    store.state.setBlockRules({appRule("a", 2), appRule("b", 1)});
    store.state.syncBlockingState();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(content().status.countLine,
              QStringLiteral("3 desktop.quickblock.apps \u00B7 0 desktop.menubar.sitesshielded"));
    EXPECT_FALSE(content().empty);
    // One row per rule: two rules give two rows.
    EXPECT_EQ(model().rows().size(), 2);

    // An empty rule list brings the count to 0, not back to the eight default rows, and the empty
    // state returns.
    store.state.setBlockRules({});
    store.state.syncBlockingState();
    EXPECT_EQ(content().status.countLine,
              QStringLiteral("0 desktop.quickblock.apps \u00B7 0 desktop.menubar.sitesshielded"));
    EXPECT_TRUE(content().empty);
}

TEST_F(ProtectionTabModelTest, DotFollowsMonitoring)
{
    // The dot follows the monitor's start and stop calls with no refresh from the test in between.
    EXPECT_EQ(content().status.dot, Tint::muted);
    store.monitor.startMonitoring();
    EXPECT_EQ(content().status.dot, Tint::success);
    store.monitor.stopMonitoring();
    EXPECT_EQ(content().status.dot, Tint::muted);
}

TEST_F(ProtectionTabModelTest, SaysSoWhileTheHostsSectionIsRefusedOrNotWritten)
{
    EXPECT_TRUE(content().websites.isEmpty());
    QSignalSpy changed(&model(), &ProtectionTabModel::contentChanged);
    // The hosts runner's refusing and failing flags make applyBlocks fail. Each failing apply
    // emits contentChanged exactly once (counts 1 then 2), and each failure kind sets its own key.
    store.hostsRunner.refusing = true;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(content().websites, QLatin1String("desktop.protection.websitesNotBlocked"));

    store.hostsRunner.refusing = false;
    store.hostsRunner.failing = true;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(content().websites, QLatin1String("desktop.protection.websitesWriteFailed"));

    // A successful apply clears the websites text again.
    store.hostsRunner.failing = false;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    EXPECT_TRUE(content().websites.isEmpty());
}

TEST_F(ProtectionTabModelTest, RemainingMinutesAreWorkedOutFromTheClock)
{
    struct Case
    {
        const char *name;
        qint64 secondsLeft;
        std::optional<qint64> minutes;
    };
    // Each case builds a fresh model after moving the clock, so its content reflects the clock at
    // construction. This model is built without the hosts argument. With 90 s left it reads 1 and
    // with 59 s it reads 0. One second past the end there is no card and no clock, although the
    // monitor still holds the session.
    const Case cases[] = {
        {"90 s", 90, 1},
        {"59 s", 59, 0},
        {"passed, not yet cleared by the engine", -1, std::nullopt},
    };
    startQuickBlock(3, 10);
    const QDateTime end = store.monitor.activeQuickBlock()->expiresAt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock moves without the engine's own check running.
        store.clock.setNow(end.addSecs(-c.secondsLeft));
        const ProtectionTabModel tab({store.state, store.monitor, AppEvents::shared(), store.clock, store.scheduler,
                                      [](const QString &) { return QStringList{}; }, TextLookup::keys()});
        if (c.minutes) {
            ASSERT_TRUE(tab.content().quickBlock);
            EXPECT_EQ(tab.content().quickBlock->minutesLeft, *c.minutes);
            EXPECT_EQ(tab.content().quickBlock->remainingLine,
                      QStringLiteral("3 desktop.quickblock.apps \u00B7 %1m controller.remaining").arg(*c.minutes));
            // The minute clock runs only while a card shows.
            EXPECT_TRUE(tab.isClockRunning());
        } else {
            EXPECT_FALSE(tab.content().quickBlock);
            EXPECT_FALSE(tab.isClockRunning());
        }
    }
}

TEST_F(ProtectionTabModelTest, ACardCountsDownAMinuteLaterAndTheClockStopsWithIt)
{
    // A five-minute session reads 5 right after starting.
    startQuickBlock(0, 5);
    EXPECT_EQ(content().quickBlock->minutesLeft, 5);
    EXPECT_EQ(content().quickBlock->remainingLine,
              QStringLiteral("0 desktop.quickblock.apps \u00B7 5m controller.remaining"));
    EXPECT_TRUE(model().isClockRunning());

    QSignalSpy changed(&model(), &ProtectionTabModel::contentChanged);
    // One second later 4:59 remains, which truncates to 4. Thirty more seconds leave 4:29, still
    // 4, so there is no emission. Another 30 s leave 3:59, which reads 3.
    store.scheduler.advance(1000);
    EXPECT_EQ(content().quickBlock->minutesLeft, 4);
    EXPECT_EQ(changed.count(), 1);
    // Nothing changes within the minute: no redrawing.
    store.scheduler.advance(30 * 1000);
    EXPECT_EQ(changed.count(), 1);
    store.scheduler.advance(30 * 1000);
    EXPECT_EQ(content().quickBlock->minutesLeft, 3);

    // Ending through the model clears the monitor's session, the card and the clock together.
    model().endQuickBlock();
    EXPECT_FALSE(store.monitor.activeQuickBlock());
    EXPECT_FALSE(content().quickBlock);
    EXPECT_FALSE(model().isClockRunning());
    // Ending it tells nobody.
    EXPECT_TRUE(store.notifier.posted.isEmpty());
}

TEST_F(ProtectionTabModelTest, QuickBlockRequestsReachTheModelWhileItExists)
{
    QSignalSpy requested(&model(), &ProtectionTabModel::quickBlockSheetRequested);
    // The model listens to AppEvents::shared().qmShowQuickBlock and re-emits it as
    // quickBlockSheetRequested, once per event.
    emit AppEvents::shared().qmShowQuickBlock();
    EXPECT_EQ(requested.count(), 1);
}
