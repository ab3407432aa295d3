/*
 * Tests what a new AppState reads at creation and how it reacts to app-wide events. The onboarding
 * flag comes from the stored settings and from whether tokens are stored. Every assignment
 * announces itself, even with an unchanged value. Certificate-pinning failures and forced logouts
 * sign out only once the event loop runs.
 */
#include "AppStateFixture.h"

#include "support/LogCapture.h"

#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct OnboardingCase
{
    const char *name;
    std::optional<bool> stored;
    bool isOnboarding;
    // Tokens of an earlier sign-in are stored.
    bool signedIn = false;
};

class OnboardingFlag : public AppStateTest, public ::testing::WithParamInterface<OnboardingCase>
{
};

TEST_P(OnboardingFlag, FollowsTheStoredFlag)
{
    // Absent cases leave the key out of the settings.
    if (GetParam().stored)
        env.defaults().setBool(keys::kOnboardingComplete, *GetParam().stored);
    if (GetParam().signedIn) {
        signIn();
        // A new launch: the client knows only what is stored.
        api = std::make_unique<APIService>(options());
    }
    // state() is first called here, so the store is built with the current client.
    EXPECT_EQ(state().isOnboarding(), GetParam().isOnboarding);
    // A signed-in user has been through the wizard: the mark lost with the
    // settings file is written back.
    if (GetParam().signedIn) {
        // A second Defaults over the same file reads what was written to disk, not the live
        // object.
        EXPECT_TRUE(Defaults(env.defaults().fileName()).boolValue(keys::kOnboardingComplete));
    }
}

// Onboarding stays on only with a stored false, or with an absent flag and no stored tokens.
INSTANTIATE_TEST_SUITE_P(Store, OnboardingFlag,
                         ::testing::Values(OnboardingCase{"Absent", std::nullopt, true},
                                           OnboardingCase{"Complete", true, false},
                                           OnboardingCase{"NotComplete", false, true},
                                           OnboardingCase{"AbsentButSignedIn", std::nullopt, false, true},
                                           OnboardingCase{"CompleteAndSignedIn", true, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppStateTest, CreationStartsFromTheDefaults)
{
    AppState &s = state();
    EXPECT_FALSE(s.isAuthenticated());
    EXPECT_FALSE(s.isOffline());
    EXPECT_TRUE(s.isBlockingActive());
    EXPECT_EQ(s.streak().currentStreakDays, 0);
    EXPECT_FALSE(s.streak().streakStartDate);
    EXPECT_TRUE(s.blockRules().isEmpty());
    EXPECT_FALSE(s.budget());
    EXPECT_FALSE(s.currentDeviceId());
    EXPECT_FALSE(s.isHeartbeatRunning());
    EXPECT_FALSE(s.isConfigCheckRunning());
    // The cache folder is created with owner-only permissions, 0700.
    EXPECT_EQ(fileMode(env.paths().dataHome() + u"/com.quillmoor.macos/cache"_s), 0700);
}

TEST_F(AppStateTest, EveryAssignmentAnnouncesAlsoAnEqualValue)
{
    QSignalSpy rules(&state(), &AppState::blockRulesChanged);
    QSignalSpy onboarding(&state(), &AppState::isOnboardingChanged);
    // Two equal assignments give two signals.
    state().setBlockRules({});
    state().setBlockRules({});
    state().setIsOnboarding(state().isOnboarding());
    EXPECT_EQ(rules.count(), 2);
    EXPECT_EQ(onboarding.count(), 1);
}

TEST_F(AppStateTest, PinningFailureLogsAtOnceAndSignsOutAfterTheEmit)
{
    signIn();
    AppStateAccess::setIsAuthenticated(state(), true);
    LogCapture logs;

    // The signal is handled synchronously: the log line is already written, and the sign-out is
    // queued.
    emit AppEvents::shared().qmCertificatePinningFailed();

    EXPECT_EQ(logs.count(u"[AppState] Certificate pinning failed — forcing logout for safety"_s), 1);
    EXPECT_TRUE(state().isAuthenticated()) << "signs out only once the event loop ran";
    settle();
    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_FALSE(api->isAuthenticated());
}

TEST_F(AppStateTest, ForcedLogoutSignsOutWithoutALine)
{
    signIn();
    AppStateAccess::setIsAuthenticated(state(), true);
    LogCapture logs;

    // The same deferred sign-out, but nothing is logged under [AppState].
    emit AppEvents::shared().qmForceLogout();
    EXPECT_TRUE(state().isAuthenticated());
    settle();

    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_FALSE(logs.contains(u"[AppState]"_s));
}

} // namespace
