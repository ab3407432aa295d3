#include "ViewModels/Shared/StoreFollower.h"

#include "State/AppState.h"

#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace qm::test;

// A display-only screen redraws on the store signals it names, on no others,
// and stops following when its model goes.
TEST(StoreFollower, TurnsTheNamedSignalsIntoChanges)
{
    StoreFixture store;
    auto model = std::make_unique<QObject>();
    int changes = 0;
    auto *follower = new StoreFollower(
        store.state, {&AppState::isOnboardingChanged, &AppState::blockRulesChanged}, [&changes] { ++changes; },
        model.get());
    EXPECT_EQ(follower->followed(), 2);

    store.state.setIsOnboarding(false);
    EXPECT_EQ(changes, 1);
    // Every assignment announces itself, an equal value too.
    store.state.setIsOnboarding(false);
    store.state.setBlockRules({});
    EXPECT_EQ(changes, 3);
    // Not named: nothing happens.
    store.state.setSchedules({});
    EXPECT_EQ(changes, 3);

    model.reset();
    store.state.setIsOnboarding(true);
    EXPECT_EQ(changes, 3);
}
