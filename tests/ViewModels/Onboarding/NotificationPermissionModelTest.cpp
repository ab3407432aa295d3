/*
 * Tests the notification permission page model. Requesting notifications stores the wish in the
 * defaults and shows a confirmation at once, then calls the continue callback 500 ms later through
 * the scheduler. Skip continues at once and stores nothing, and back during the delay stops the
 * pending move. Each test builds the model on a fresh temporary environment with a manual clock
 * and scheduler, and counts calls to the continue and back callbacks.
 */
#include "ViewModels/Onboarding/NotificationPermissionModel.h"

#include "Platform/Defaults.h"

#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class NotificationPermissionModelTest : public ::testing::Test
{
protected:
    TempEnv env;
    ManualClock clock;
    // The scheduler fires timers only when advance moves the manual clock, so the delay can be
    // checked to the millisecond.
    ManualScheduler scheduler{clock};
    int continued = 0;
    int backs = 0;
    NotificationPermissionModel model{
        {env.defaults(), scheduler, [this] { ++continued; }, [this] { ++backs; }, TextLookup::keys()}};
};

} // namespace

TEST_F(NotificationPermissionModelTest, EnableStoresTheWishConfirmsAtOnceAndMovesOnAfterHalfASecond)
{
    EXPECT_FALSE(model.content().showsConfirmation);
    EXPECT_FALSE(env.defaults().contains(keys::kWantsNotifications));

    model.requestNotifications();
    EXPECT_TRUE(env.defaults().boolValue(keys::kWantsNotifications));
    EXPECT_TRUE(model.content().showsConfirmation);
    EXPECT_EQ(continued, 0);
    // 499 ms is one short of the delay. The next millisecond fires it, and later time fires
    // nothing more.
    scheduler.advance(499);
    EXPECT_EQ(continued, 0);
    scheduler.advance(1);
    EXPECT_EQ(continued, 1);
    scheduler.advance(5000);
    EXPECT_EQ(continued, 1);
}

TEST_F(NotificationPermissionModelTest, SkipGoesOnAtOnceAndStoresNothing)
{
    model.skip();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(env.defaults().contains(keys::kWantsNotifications));
    EXPECT_FALSE(model.content().showsConfirmation);
}

TEST_F(NotificationPermissionModelTest, BackWithinTheHalfSecondIsNotOverridden)
{
    model.requestNotifications();
    scheduler.advance(300);
    // Back at 300 ms drops the pending move, so no continue comes even after the full delay has
    // passed.
    model.back();
    EXPECT_EQ(backs, 1);
    scheduler.advance(1000);
    EXPECT_EQ(continued, 0);
    // The wish stays stored.
    EXPECT_TRUE(env.defaults().boolValue(keys::kWantsNotifications));
}

TEST_F(NotificationPermissionModelTest, SecondTapSchedulesNothingMore)
{
    model.requestNotifications();
    scheduler.advance(200);
    model.requestNotifications();
    // A second request while the first timer is pending adds no timer. The move fires once, 500 ms
    // after the first tap.
    EXPECT_EQ(scheduler.activeTimers(), 1);
    scheduler.advance(300);
    EXPECT_EQ(continued, 1);
    scheduler.advance(1000);
    EXPECT_EQ(continued, 1);
}

TEST_F(NotificationPermissionModelTest, ContentListsTheBenefits)
{
    const auto &c = model.content();
    EXPECT_EQ(c.title, u"onboarding.notifications.title"_s);
    ASSERT_EQ(c.benefits.size(), 4);
    EXPECT_EQ(c.benefits[0],
              (NotificationPermissionContent::Benefit{u"shield.fill"_s, u"onboarding.notifications.blockAlerts"_s}));
    EXPECT_EQ(
        c.benefits[3],
        (NotificationPermissionContent::Benefit{u"chart.bar.fill"_s, u"onboarding.notifications.dailySummary"_s}));
    EXPECT_EQ(c.enableTitle, u"onboarding.notifications.enable"_s);
    EXPECT_EQ(c.skipTitle, u"desktop.permissions.skipForNow"_s);
}
