// A guardian's word reaches the controlled user's computer by itself: each
// heartbeat also fetches what the guardian holds over the user and hands
// blocking over when it changed.

#include "Models/CreateGuardianRuleBody.h"
#include "Models/GuardianConnectionSettings.h"
#include "Models/LinkCodeResponse.h"
#include "Models/SharingCode.h"

#include "State/CachedState.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"

#include "support/AppStateAccess.h"
#include "support/FakeDesktopActions.h"
#include "support/TwoUserFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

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

    // One heartbeat of the kid's computer, to the end of its guardian check
    // and its budget fetch, which run side by side.
    void heartbeat()
    {
        const int checks = backend.requestCount("GET", u"/sharing/connections"_s);
        const int budgets = backend.requestCount("GET", u"/sharing/budget"_s);
        kid->store.scheduler.advance(AppState::kHeartbeatIntervalSeconds * 1000);
        QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/connections"_s) > checks, 30000);
        QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/budget"_s) > budgets, 30000);
        QM_ASSERT_EVENTUALLY(!AppStateAccess::guardianCheckInFlight(kid->state()), 30000);
        QM_ASSERT_EVENTUALLY(!AppStateAccess::budgetFetchInFlight(kid->state()), 30000);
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

    std::optional<CachedState> snapshot()
    {
        QFile file(kid->state().cacheFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return decodeJsonBytes<CachedState>(file.readAll(), DateCoding::Reference);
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
    EXPECT_TRUE(kid->store.hostsRunner.sections.constLast().contains("127.0.0.1 guarded.example guarded.example.\n"));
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

// The refresh's own rules hold: nothing changed is nothing handed over, and
// a failed fetch keeps what is in force (and the store online).
TEST_F(GuardianHeartbeatTest, UnchangedAndFailedChecksLeaveBlockingAlone)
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
}

// --- heartbeats beside loads and sign-outs ------------------------------------

// The kid's requests whose answers these tests hold back, each with the
// answer the backend gives when asked.
struct HeldFetch
{
    const char *name;
    QString path;
    QJsonValue (*answerNow)(APIService &kid);
};

const HeldFetch kConnections{"Connections", u"/sharing/connections"_s,
                             [](APIService &kid) { return encodeJson(run(kid.getSharingConnections())); }};
const HeldFetch kGuardianRules{"GuardianRules", u"/block-rules/effective"_s,
                               [](APIService &kid) { return encodeJson(run(kid.getEffectiveRules())); }};
const HeldFetch kBudget{"Budget", u"/sharing/budget"_s,
                        [](APIService &kid) { return encodeJson(run(kid.getScreenTimeBudget())); }};

void PrintTo(const HeldFetch &fetch, std::ostream *out)
{
    *out << fetch.name;
}

std::string fetchName(const ::testing::TestParamInfo<HeldFetch> &info)
{
    return info.param.name;
}

class HeldHeartbeatFetch : public GuardianHeartbeatTest, public ::testing::WithParamInterface<HeldFetch>
{
protected:
    // The guardian holds the kid to their word: permanent mode, a site and a
    // daily limit.
    void guardianTightens()
    {
        run(parent->api().updateConnectionSettings(connectionId, GuardianConnectionSettings{u"permanent"_s, {}, {}}));
        guardianRule({u"Guarded.example"_s});
        run(parent->api().setDailyLimit(connectionId, 45));
    }

    // The backend's present answer to this case's request, held back the
    // next time the kid asks.
    void holdTheAnswer()
    {
        backend.script("GET", GetParam().path, DevReply::json(GetParam().answerNow(kid->api())).heldBack());
    }

    // A heartbeat of the kid's, started once its request for this case's
    // data has reached the backend.
    std::shared_ptr<TaskOutcome<void>> heartbeatUntilAsked()
    {
        const int before = backend.requestCount("GET", GetParam().path);
        auto outcome = start(kid->state().sendHeartbeat());
        if (!spinUntil([&] { return backend.requestCount("GET", GetParam().path) > before; }))
            ADD_FAILURE() << "the heartbeat never asked for " << GetParam().path.toStdString();
        return outcome;
    }

    bool tightened(const AppState &state)
    {
        return !state.sharingConnections().isEmpty() && state.sharingConnections()[0].flexibilityMode == u"permanent"_s
            && state.guardianRulesForMe().size() == 1 && state.budget() && state.budget()->dailyLimitMinutes == 45;
    }
    bool tightened(const CachedState &saved)
    {
        return saved.sharingConnections && !saved.sharingConnections->isEmpty()
            && (*saved.sharingConnections)[0].flexibilityMode == u"permanent"_s && saved.guardianRulesForMe
            && saved.guardianRulesForMe->size() == 1 && saved.budget && saved.budget->dailyLimitMinutes == 45;
    }
    bool tightened()
    {
        return monitor().guardianFlexibilityMode() == u"permanent"_s
            && monitor().blockedDomains().contains(u"guarded.example"_s) && monitor().budgetRemainingMinutes() > 0;
    }
};

// The heartbeat asked before the guardian tightened, a refresh after: the
// refresh's answer lands first, and the heartbeat's older one, arriving
// later, must not loosen the store, blocking or the snapshot again.
using OlderHeartbeatAnswer = HeldHeartbeatFetch;

TEST_P(OlderHeartbeatAnswer, ArrivingAfterARefreshIsDropped)
{
    holdTheAnswer();
    auto outcome = heartbeatUntilAsked();
    guardianTightens();
    run(kid->state().refreshData());
    ASSERT_TRUE(tightened(kid->state()));
    ASSERT_TRUE(tightened());

    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));

    EXPECT_TRUE(tightened(kid->state())) << "the store";
    EXPECT_TRUE(tightened()) << "blocking";
    const std::optional<CachedState> saved = snapshot();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(tightened(*saved)) << "the snapshot";
}

INSTANTIATE_TEST_SUITE_P(Heartbeat, OlderHeartbeatAnswer, ::testing::Values(kConnections, kGuardianRules, kBudget),
                         fetchName);

// A sign-out while the heartbeat waits for a guardian's answer: the next
// user gets nothing of it, in the store, in blocking or on disk.
using HeartbeatOvertakenBySignOut = HeldHeartbeatFetch;

TEST_P(HeartbeatOvertakenBySignOut, LeavesTheNextUserNothing)
{
    guardianTightens();
    holdTheAnswer();
    auto outcome = heartbeatUntilAsked();
    kid->state().logout();
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));

    EXPECT_TRUE(kid->state().sharingConnections().isEmpty());
    EXPECT_TRUE(kid->state().guardianRulesForMe().isEmpty());
    EXPECT_FALSE(kid->state().budget());
    EXPECT_EQ(monitor().guardianFlexibilityMode(), u"flexible"_s);
    EXPECT_FALSE(monitor().blockedDomains().contains(u"guarded.example"_s));
    EXPECT_EQ(monitor().budgetRemainingMinutes(), -1);
    EXPECT_FALSE(snapshot());
}

INSTANTIATE_TEST_SUITE_P(Heartbeat, HeartbeatOvertakenBySignOut,
                         ::testing::Values(kConnections, kGuardianRules, kBudget), fetchName);

// A fetch that drips in is not asked for again by the next heartbeat, which
// ends without waiting for it.
using OneHeartbeatFetchAtATime = HeldHeartbeatFetch;

TEST_P(OneHeartbeatFetchAtATime, NextHeartbeatLeavesItOut)
{
    holdTheAnswer();
    auto first = heartbeatUntilAsked();
    const int asked = backend.requestCount("GET", GetParam().path);
    auto second = start(kid->state().sendHeartbeat());
    ASSERT_TRUE(spinUntil([&] { return second->done(); }));
    EXPECT_EQ(backend.requestCount("GET", GetParam().path), asked);
    EXPECT_FALSE(first->done());

    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return first->done(); }));
    // Once it is in, the next heartbeat asks again.
    auto third = start(kid->state().sendHeartbeat());
    ASSERT_TRUE(spinUntil([&] { return third->done(); }));
    EXPECT_EQ(backend.requestCount("GET", GetParam().path), asked + 1);
}

INSTANTIATE_TEST_SUITE_P(Heartbeat, OneHeartbeatFetchAtATime, ::testing::Values(kConnections, kBudget), fetchName);

// A budget reply that drips in holds back neither the guardian's mode nor
// their rules.
TEST_F(GuardianHeartbeatTest, GuardianCheckDoesNotWaitForTheBudget)
{
    run(parent->api().updateConnectionSettings(connectionId, GuardianConnectionSettings{u"permanent"_s, {}, {}}));
    guardianRule({u"Guarded.example"_s});
    backend.script("GET", u"/sharing/budget"_s, DevReply::json(kBudget.answerNow(kid->api())).heldBack());

    const int before = backend.requestCount("GET", u"/sharing/budget"_s);
    auto outcome = start(kid->state().sendHeartbeat());
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/budget"_s) > before, 30000);
    // Well within the time the client gives a silent reply.
    QM_ASSERT_EVENTUALLY(monitor().guardianFlexibilityMode() == u"permanent"_s, 10000);
    EXPECT_TRUE(monitor().blockedDomains().contains(u"guarded.example"_s));
    EXPECT_FALSE(outcome->done());

    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
}

// --- a refresh whose request fails beside a heartbeat ---------------------------

// The guardian's hold is in force (permanent mode, a message, a daily limit)
// when a refresh's request for part of it fails. The heartbeat asked for the
// same part just before; its answer comes after the refresh has ended, and
// is either the guardian's newer word or a failure too.
struct FailedRefreshFetch
{
    const char *name;
    const HeldFetch *fetch;
    bool heartbeatAnswers;
};

void PrintTo(const FailedRefreshFetch &c, std::ostream *out)
{
    *out << c.name;
}

class RefreshFailingBesideAHeartbeat : public GuardianHeartbeatTest,
                                       public ::testing::WithParamInterface<FailedRefreshFetch>
{
protected:
    static constexpr qint64 kFirstLimit = 30;
    static constexpr qint64 kNewerLimit = 45;
    static inline const QString kFirstMessage = u"Homework first"_s;
    static inline const QString kNewerMessage = u"Reading first"_s;

    bool isBudget() const { return GetParam().fetch == &kBudget; }
    // What the heartbeat's answer brings, or, when it fails too, what was in
    // force before.
    qint64 expectedLimit() const { return isBudget() && GetParam().heartbeatAnswers ? kNewerLimit : kFirstLimit; }
    QString expectedMessage() const
    {
        return !isBudget() && GetParam().heartbeatAnswers ? kNewerMessage : kFirstMessage;
    }
    // The guardian's word changes where this case's request asks.
    void guardianChangesTheirWord()
    {
        if (isBudget())
            run(parent->api().setDailyLimit(connectionId, kNewerLimit));
        else
            run(parent->api().updateConnectionSettings(connectionId,
                                                       GuardianConnectionSettings{u"permanent"_s, kNewerMessage, {}}));
    }
};

TEST_P(RefreshFailingBesideAHeartbeat, LiftsNothingAndDoesNotOutrankTheHeartbeat)
{
    run(parent->api().updateConnectionSettings(connectionId,
                                               GuardianConnectionSettings{u"permanent"_s, kFirstMessage, {}}));
    run(parent->api().setDailyLimit(connectionId, kFirstLimit));
    run(kid->state().refreshData());
    ASSERT_EQ(monitor().guardianFlexibilityMode(), u"permanent"_s);
    ASSERT_EQ(monitor().guardianMessage(), kFirstMessage);
    ASSERT_TRUE(kid->state().budget());
    ASSERT_EQ(kid->state().budget()->dailyLimitMinutes, kFirstLimit);

    guardianChangesTheirWord();
    const QString path = GetParam().fetch->path;
    const QJsonValue newer = GetParam().fetch->answerNow(kid->api());
    backend.script(
        "GET", path,
        (GetParam().heartbeatAnswers ? DevReply::json(newer) : DevReply::error(502, u"Bad gateway"_s)).heldBack());
    const int before = backend.requestCount("GET", path);
    auto outcome = start(kid->state().sendHeartbeat());
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", path) > before; }));

    backend.script("GET", path, DevReply::error(502, u"Bad gateway"_s));
    run(kid->state().refreshData());
    EXPECT_EQ(backend.requestCount("GET", path), before + 2);
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));

    const AppState &state = kid->state();
    ASSERT_EQ(state.sharingConnections().size(), 1) << "the store";
    EXPECT_EQ(state.sharingConnections()[0].flexibilityMode, u"permanent"_s);
    EXPECT_EQ(state.sharingConnections()[0].customBlockMessage, expectedMessage());
    ASSERT_TRUE(state.budget()) << "the store";
    EXPECT_EQ(state.budget()->dailyLimitMinutes, expectedLimit());

    EXPECT_EQ(monitor().guardianFlexibilityMode(), u"permanent"_s) << "blocking";
    EXPECT_EQ(monitor().guardianMessage(), expectedMessage());
    const ScreenTimeBudget &budget = *state.budget();
    EXPECT_EQ(monitor().budgetRemainingMinutes(),
              budget.dailyLimitMinutes + budget.earnedMinutesToday - budget.usedMinutesToday);

    const std::optional<CachedState> saved = snapshot();
    ASSERT_TRUE(saved && saved->sharingConnections && saved->sharingConnections->size() == 1) << "the snapshot";
    EXPECT_EQ((*saved->sharingConnections)[0].flexibilityMode, u"permanent"_s);
    EXPECT_TRUE((*saved->sharingConnections)[0].customBlockMessage.has_value());
    ASSERT_TRUE(saved->budget) << "the snapshot";
    EXPECT_GT(saved->budget->dailyLimitMinutes, 0);
}

INSTANTIATE_TEST_SUITE_P(Refresh, RefreshFailingBesideAHeartbeat,
                         ::testing::Values(FailedRefreshFetch{"BudgetHeartbeatAnswersLater", &kBudget, true},
                                           FailedRefreshFetch{"BudgetHeartbeatFailsToo", &kBudget, false},
                                           FailedRefreshFetch{"ConnectionsHeartbeatAnswersLater", &kConnections, true},
                                           FailedRefreshFetch{"ConnectionsHeartbeatFailsToo", &kConnections, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The guardian dashboard asked for the connections before a heartbeat that
// brought the guardian's newer mode: its older list, coming last, must not
// put the older mode back, neither in the store nor at the next hand-over.
TEST_F(GuardianHeartbeatTest, AnOlderDashboardAnswerDoesNotPutTheOlderModeBack)
{
    FakeDesktopActions desktop;
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(kConnections.answerNow(kid->api())).heldBack());
    const int before = backend.requestCount("GET", u"/sharing/connections"_s);
    GuardianDashboardModel dashboard(
        {kid->state(), kid->api(), kid->store.clock, kid->store.scheduler, desktop, TextLookup::keys()});
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/sharing/connections"_s) > before; }));

    run(parent->api().updateConnectionSettings(connectionId, GuardianConnectionSettings{u"permanent"_s, {}, {}}));
    heartbeat();
    QM_ASSERT_EVENTUALLY(monitor().guardianFlexibilityMode() == u"permanent"_s, 30000);

    QSignalSpy refreshed(&dashboard, &GuardianDashboardModel::refreshed);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(refreshed.count() == 1, 30000);

    ASSERT_EQ(kid->state().sharingConnections().size(), 1);
    EXPECT_EQ(kid->state().sharingConnections()[0].flexibilityMode, u"permanent"_s);
    kid->state().syncBlockingState();
    EXPECT_EQ(monitor().guardianFlexibilityMode(), u"permanent"_s);
}

} // namespace
