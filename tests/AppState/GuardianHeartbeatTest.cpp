// A guardian's word reaches the controlled user's computer by itself: each
// heartbeat also fetches what the guardian holds over the user and hands
// blocking over when it changed.

#include "Models/CreateGuardianRuleBody.h"
#include "Models/GuardianConnectionSettings.h"
#include "Models/LinkCodeResponse.h"
#include "Models/SharingCode.h"

#include "support/AppStateAccess.h"
#include "support/TwoUserFixture.h"

#include <QJsonArray>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class GuardianHeartbeatTest : public TwoUserTest
{
protected:
    void SetUp() override
    {
        TwoUserTest::SetUp();
        connectionId = link(*parent, *kid);
        kid->state().setIsOnboarding(false);
        run(kid->state().bootstrap());
        ASSERT_TRUE(kid->state().isAuthenticated());
        ASSERT_TRUE(kid->state().isHeartbeatRunning());
        ASSERT_EQ(monitor().guardianFlexibilityMode(), u"flexible"_s);
    }

    ProcessMonitorService &monitor() { return kid->store.monitor; }

    // One heartbeat of the kid's computer, to the end of its guardian check.
    void heartbeat()
    {
        const int before = backend.requestCount("GET", u"/sharing/connections"_s);
        kid->store.scheduler.advance(AppState::kHeartbeatIntervalSeconds * 1000);
        QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/connections"_s) > before, 30000);
        QM_ASSERT_EVENTUALLY(!AppStateAccess::guardianCheckInFlight(kid->state()), 30000);
    }

    GuardianBlockRule guardianRule(QStringList domains)
    {
        CreateGuardianRuleBody body;
        body.category = u"custom"_s;
        body.customName = u"Homework"_s;
        body.enabled = true;
        body.customDomains = std::move(domains);
        return run(parent->api().createGuardianRule(connectionId, body));
    }

    QString connectionId;
};

TEST_F(GuardianHeartbeatTest, ModeLimitMessageAndRulesAreInForceAfterOneHeartbeat)
{
    GuardianConnectionSettings settings;
    settings.flexibilityMode = u"permanent"_s;
    settings.customBlockMessage = u"Homework first"_s;
    settings.blockIllustrationKey = u"ill-reading"_s;
    run(parent->api().updateConnectionSettings(connectionId, settings));
    run(parent->api().setDailyLimit(connectionId, 45));
    guardianRule({u"Guarded.example"_s});

    heartbeat();
    QM_ASSERT_EVENTUALLY(monitor().guardianFlexibilityMode() == u"permanent"_s, 30000);
    EXPECT_EQ(monitor().guardianMessage(), u"Homework first"_s);
    EXPECT_EQ(monitor().guardianIllustrationKey(), u"ill-reading"_s);
    ASSERT_TRUE(kid->state().budget());
    EXPECT_EQ(kid->state().budget()->dailyLimitMinutes, 45);
    ASSERT_EQ(kid->state().guardianRulesForMe().size(), 1);
    // The guardian's site is blocked everywhere, not in browser tabs alone.
    EXPECT_TRUE(monitor().blockedDomains().contains(u"guarded.example"_s));
    EXPECT_EQ(monitor().domainCategories().value(u"guarded.example"_s), u"custom"_s);
    EXPECT_TRUE(kid->store.hosts.ruleDomains().contains(u"Guarded.example"_s));
    ASSERT_FALSE(kid->store.hostsRunner.sections.isEmpty());
    EXPECT_TRUE(kid->store.hostsRunner.sections.constLast().contains("127.0.0.1 guarded.example\n"));
    EXPECT_FALSE(kid->state().isOffline());

    // The guardian lets go: at the next heartbeat the user is free again.
    run(parent->api().deleteConnection(connectionId));
    heartbeat();
    QM_ASSERT_EVENTUALLY(monitor().guardianFlexibilityMode() == u"flexible"_s, 30000);
    QM_ASSERT_EVENTUALLY(kid->state().guardianRulesForMe().isEmpty(), 30000);
    EXPECT_FALSE(monitor().guardianMessage().has_value());
    EXPECT_FALSE(monitor().blockedDomains().contains(u"guarded.example"_s));
    EXPECT_FALSE(kid->store.hosts.ruleDomains().contains(u"Guarded.example"_s));
}

// The refresh's own rules hold: nothing changed is nothing handed over, a
// failed fetch keeps what is in force (and the store online), and a sign-out
// during the fetch leaves the next user nothing of this one's guardian.
TEST_F(GuardianHeartbeatTest, UnchangedFailedAndOvertakenChecksLeaveBlockingAlone)
{
    int handOvers = 0;
    QObject::connect(&monitor(), &ProcessMonitorService::configurationChanged, [&] { ++handOvers; });
    heartbeat();
    EXPECT_EQ(handOvers, 0) << "nothing changed, yet blocking was handed over";

    guardianRule({u"kept.example"_s});
    backend.script("GET", u"/sharing/connections"_s, DevReply::error(500, u"Down"_s));
    backend.script("GET", u"/block-rules/effective"_s, DevReply::error(500, u"Down"_s));
    heartbeat();
    EXPECT_TRUE(kid->state().guardianRulesForMe().isEmpty());
    EXPECT_EQ(kid->state().sharingConnections().size(), 1);
    EXPECT_FALSE(kid->state().isOffline());

    heartbeat();
    EXPECT_EQ(kid->state().guardianRulesForMe().size(), 1);

    // Held back until the user has signed out.
    run(parent->api().updateConnectionSettings(connectionId, GuardianConnectionSettings{u"permanent"_s, {}, {}}));
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(QJsonArray{}).heldBack());
    const int before = backend.requestCount("GET", u"/sharing/connections"_s);
    kid->store.scheduler.advance(AppState::kHeartbeatIntervalSeconds * 1000);
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/connections"_s) > before, 30000);
    kid->state().logout();
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!AppStateAccess::guardianCheckInFlight(kid->state()), 30000);
    EXPECT_TRUE(kid->state().sharingConnections().isEmpty());
    EXPECT_TRUE(kid->state().guardianRulesForMe().isEmpty());
    EXPECT_EQ(monitor().guardianFlexibilityMode(), u"flexible"_s);
}

} // namespace
