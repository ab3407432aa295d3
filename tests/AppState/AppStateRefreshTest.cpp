/*
 * Tests AppState::refreshData and logout against the scripted development backend. A refresh first
 * sends the streak, block-rules and devices requests together. It then sends the schedules,
 * budget, connections, both task roles and effective rules one after another. The cases check that
 * order and how a failed block-rules request stops the rest and marks the store offline. They also
 * check that later failures quietly empty the user's lists while the guardian's settings stay, and
 * what the result hands to the monitor, the hosts file and the cache. The logout cases check what
 * is cleared at once, what is kept, and that a refresh overtaken by logout writes nothing back.
 */
#include "AppStateFixture.h"

#include "Models/Vocabulary.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

// Assigner U2, assignee U1 and a pending status. The title falls back to the id, so titles() can
// tell two copies of a shared id apart only when a title is given.
QMTask task(const QString &id, const QString &title = {})
{
    QMTask t;
    t.id = id;
    t.assignerId = u"U2"_s;
    t.assigneeId = u"U1"_s;
    t.title = title.isEmpty() ? id : title;
    t.status = u"pending"_s;
    return t;
}

QStringList titles(const QList<QMTask> &tasks)
{
    QStringList out;
    for (const QMTask &t : tasks)
        out << t.title;
    return out;
}

struct MergeCase
{
    const char *name;
    QList<QMTask> assigned, assignedByMe;
    QStringList expected;
};

class TaskMerge : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(TaskMerge, AssignedFirstThenTheOthers)
{
    // Per the cases, assigned comes first in its own order, then each assignedByMe task whose id
    // is not already in assigned. For t1 and t2 mine against t2 theirs and t3, the result is t1,
    // t2 mine, t3. Repeats inside the second list are not collapsed.
    EXPECT_EQ(titles(AppState::mergeTasks(GetParam().assigned, GetParam().assignedByMe)), GetParam().expected);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Refresh, TaskMerge,
    ::testing::Values(MergeCase{"SharedIdTakenFromAssigned",
                                {task(u"t1"_s), task(u"t2"_s, u"t2 mine"_s)},
                                {task(u"t2"_s, u"t2 theirs"_s), task(u"t3"_s)},
                                {u"t1"_s, u"t2 mine"_s, u"t3"_s}},
                      MergeCase{"RepeatsInSecondListKept", {}, {task(u"t3"_s), task(u"t3"_s)}, {u"t3"_s, u"t3"_s}},
                      MergeCase{"BothEmpty", {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// An enabled custom rule blocking one domain, with a flexible unblock policy.
BlockRule serverRule(const QString &id, const QString &domain)
{
    BlockRule r;
    r.id = id;
    r.userId = u"demo"_s;
    r.category = u"custom"_s;
    r.enabled = true;
    r.customDomains = {domain};
    r.unblockPolicy = u"flexible"_s;
    return r;
}

QJsonValue rulesJson(const QList<BlockRule> &rules)
{
    return encodeJson(rules);
}

class RefreshTest : public AppStateTest
{
protected:
    // A signed-in store whose backend answers with these rules.
    void signedInWith(const QList<BlockRule> &rules)
    {
        signIn();
        // signIn only gives the client tokens, so the store's own flag is set directly; as
        // SignedOutSendsNothing shows, refreshData sends nothing while that flag is false.
        AppStateAccess::setIsAuthenticated(state(), true);
        backend.script("GET", u"/block-rules"_s, DevReply::json(rulesJson(rules)));
    }
    // Each request as its method, path and query, in the order the backend received them.
    QStringList pathsSent() const
    {
        QStringList out;
        for (const DevRequest &r : backend.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path + (r.query.isEmpty() ? QString() : u'?' + r.query);
        return out;
    }
};

TEST_F(RefreshTest, SignedOutSendsNothing)
{
    // The streak signal is the one watched for an emission.
    QSignalSpy any(&state(), &AppState::streakChanged);
    run(state().refreshData());
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(any.count(), 0);
}

TEST_F(RefreshTest, LoadsEverythingHandsOverAndSaves)
{
    signedInWith({serverRule(u"R1"_s, u"fresh.example"_s)});
    // The two /tasks replies are used in turn: the first answers role=assignee and the second
    // role=assigner, so the merge gives a1 once, then b1.
    backend.script("GET", u"/tasks"_s, DevReply::json(encodeJson(QList<QMTask>{task(u"a1"_s)})));
    backend.script("GET", u"/tasks"_s, DevReply::json(encodeJson(QList<QMTask>{task(u"a1"_s), task(u"b1"_s)})));
    EffectiveRule mine{.id = u"E1"_s, .userId = u"U1"_s, .enabled = true, ._source = u"user"_s};
    EffectiveRule guardians{.id = u"E2"_s,
                            .userId = u"U1"_s,
                            .category = u"gaming"_s,
                            .enabled = true,
                            .customApps
                            = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = u"Com.Game"_s, .name = u"G"_s}}}},
                            ._source = u"guardian"_s};
    // E1 has source user and E3 has Guardian with a capital letter, so only E2 counts as a
    // guardian rule.
    EffectiveRule other{.id = u"E3"_s, .userId = u"U1"_s, .enabled = true, ._source = u"Guardian"_s};
    backend.script("GET", u"/block-rules/effective"_s,
                   DevReply::json(QJsonObject{{u"rules"_s, encodeJson(QList<EffectiveRule>{mine, guardians, other})},
                                              {u"guardianConnections"_s, QJsonArray{}}}));

    run(state().refreshData());

    // The first three go out together and may arrive in any order.
    const QStringList sent = pathsSent();
    // Three concurrent requests plus six sequential ones.
    ASSERT_EQ(sent.size(), 9);
    EXPECT_EQ(QSet<QString>(sent.begin(), sent.begin() + 3),
              (QSet<QString>{u"GET /stats/streak"_s, u"GET /block-rules"_s, u"GET /devices"_s}));
    EXPECT_EQ(
        sent.mid(3),
        (QStringList{u"GET /schedules"_s, u"GET /sharing/budget"_s, u"GET /sharing/connections"_s,
                     u"GET /tasks?role=assignee"_s, u"GET /tasks?role=assigner"_s, u"GET /block-rules/effective"_s}));
    EXPECT_EQ(titles(state().tasks()), (QStringList{u"a1"_s, u"b1"_s}));
    ASSERT_EQ(state().guardianRulesForMe().size(), 1) << "only rules whose source is exactly \"guardian\"";
    const GuardianBlockRule &g = state().guardianRulesForMe()[0];
    EXPECT_EQ(g.id, u"E2"_s);
    // No guardian connections were returned, so the connection and controller ids stay empty,
    // while the controlled user is the rule's userId.
    EXPECT_EQ(g.connectionId, QString());
    EXPECT_EQ(g.controllerUserId, QString());
    EXPECT_EQ(g.controlledUserId, u"U1"_s);
    EXPECT_FALSE(state().isOffline());
    // The bundle id Com.Game reaches the monitor lowercased.
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"com.game"_s));
    EXPECT_TRUE(QFile::exists(state().cacheFilePath()));
    // The hosts edit is queued, so it only becomes visible after the event loop runs.
    settle();
    EXPECT_TRUE(hostsSection().contains(u"fresh.example"_s));
    QFile config(blockedConfigPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(config.readAll()).object().value(u"domains"_s).toArray(),
              QJsonArray{u"fresh.example"_s});
}

TEST_F(RefreshTest, FirstThreeRequestsAreInFlightTogether)
{
    signIn();
    AppStateAccess::setIsAuthenticated(state(), true);
    // The streak, awaited first, answers only when released.
    backend.script("GET", u"/stats/streak"_s,
                   DevReply::json(QJsonObject{{u"currentStreakDays"_s, 4}, {u"longestStreakDays"_s, 4}}).heldBack());
    auto outcome = start(state().refreshData());
    // With the streak held back, all three requests still arrive, which shows they are not awaited
    // one by one.
    ASSERT_TRUE(spinUntil([&] { return backend.requests().size() == 3; }));
    EXPECT_FALSE(outcome->done());
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
    // Once released, the held reply is applied.
    EXPECT_EQ(state().streak().currentStreakDays, 4);
}

TEST_F(RefreshTest, RulesFailingAfterStreakKeepsTheRestAndWritesNothing)
{
    // Rules set before sign-in give the refresh something to keep.
    state().setBlockRules({serverRule(u"old"_s, u"old.example"_s)});
    signIn();
    AppStateAccess::setIsAuthenticated(state(), true);
    // The streak succeeds and the block rules fail.
    backend.script("GET", u"/block-rules"_s, DevReply::error(500, u"Rules are resting"_s));
    backend.script("GET", u"/stats/streak"_s,
                   DevReply::json(QJsonObject{{u"currentStreakDays"_s, 7}, {u"longestStreakDays"_s, 8}}));
    QSignalSpy devices(&state(), &AppState::devicesChanged);
    LogCapture logs;

    run(state().refreshData());

    EXPECT_EQ(state().streak().currentStreakDays, 7);
    ASSERT_EQ(state().blockRules().size(), 1);
    EXPECT_EQ(state().blockRules()[0].id, u"old"_s);
    // No devices update is announced, even though the streak's answer was applied.
    EXPECT_EQ(devices.count(), 0);
    EXPECT_TRUE(state().isOffline());
    EXPECT_EQ(logs.count(u"[AppState] Refresh failed: Rules are resting"_s), 1);
    EXPECT_FALSE(QFile::exists(state().cacheFilePath()));
    // The rules failure stops the refresh before its sequential part.
    EXPECT_EQ(backend.requestCount("GET", u"/schedules"_s), 0);
    EXPECT_EQ(hostsRunner.started, 0) << "no hand-over";
}

// What a guardian holds (the budget, the connections' mode and message, the
// guardian's rules) stays when its request fails; the user's own lists empty.
TEST_F(RefreshTest, LaterFailuresEmptyTheUsersListsButTheGuardiansHoldStays)
{
    // The first stage succeeds with no rules, so only the later requests fail.
    signedInWith({});
    GuardianBlockRule kept;
    kept.id = u"G-kept"_s;
    AppStateAccess::setGuardianRulesForMe(state(), {kept});
    AppStateAccess::setBudget(state(), ScreenTimeBudget{.dailyLimitMinutes = 5});
    SharingConnection controlled;
    controlled.id = u"C1"_s;
    controlled.role = u"controlled"_s;
    controlled.flexibilityMode = u"permanent"_s;
    AppStateAccess::setConnections(state(), {controlled});
    state().setSharingConnections({controlled});
    // /tasks is listed twice because both roles are requested, and each request takes one scripted
    // reply.
    for (const QString &path : {u"/schedules"_s, u"/sharing/budget"_s, u"/sharing/connections"_s, u"/tasks"_s,
                                u"/tasks"_s, u"/block-rules/effective"_s})
        backend.script("GET", path, DevReply::error(503, u"Later"_s));
    LogCapture logs;

    run(state().refreshData());

    EXPECT_TRUE(state().schedules().isEmpty());
    EXPECT_TRUE(state().tasks().isEmpty());
    ASSERT_TRUE(state().budget());
    EXPECT_EQ(state().budget()->dailyLimitMinutes, 5);
    ASSERT_EQ(state().connections().size(), 1);
    ASSERT_EQ(state().sharingConnections().size(), 1);
    EXPECT_EQ(monitor.guardianFlexibilityMode(), u"permanent"_s);
    ASSERT_EQ(state().guardianRulesForMe().size(), 1);
    // Unlike a block-rules failure, these failures leave the store online and log nothing under
    // [AppState].
    EXPECT_FALSE(state().isOffline());
    EXPECT_FALSE(logs.contains(u"[AppState]"_s));
}

// --- sign-out -----------------------------------------------------------------

TEST_F(RefreshTest, LogoutStopsClearsAndResets)
{
    signedInWith({serverRule(u"R1"_s, u"fresh.example"_s)});
    SharingConnection controlled;
    controlled.id = u"C1"_s;
    controlled.role = u"controlled"_s;
    controlled.flexibilityMode = u"permanent"_s;
    controlled.customBlockMessage = u"Not now"_s;
    // The connection's mode reaches the monitor through the refresh.
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(encodeJson(QList<SharingConnection>{controlled})));
    run(state().refreshData());
    settle();
    ASSERT_EQ(monitor.guardianFlexibilityMode(), u"permanent"_s);
    ASSERT_TRUE(hostsSection().contains(u"fresh.example"_s));
    ASSERT_TRUE(tokenFilesExist());
    // Start everything that logout is expected to stop.
    monitor.startMonitoring();
    tracker.startTracking();
    state().startHeartbeat();
    state().startConfigCheckTimer();
    state().setIsOnboarding(false);
    // Flags that logout must leave as they are.
    AppStateAccess::setIsMaintenanceMode(state(), true);
    AppStateAccess::setRequiredVersion(state(), u"9.0"_s);
    AppStateAccess::setSharingCode(state(), u"ABC123"_s);
    // The DNS proxy's next save fails.
    dnsFacility.saveError = u"The configuration cannot be saved."_s;

    state().logout();

    // At once, before anything else runs.
    EXPECT_FALSE(api->isAuthenticated());
    // The stored token files are removed, not only the client's copies.
    EXPECT_FALSE(tokenFilesExist());
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_FALSE(tracker.isTracking());
    EXPECT_FALSE(state().isHeartbeatRunning());
    EXPECT_FALSE(state().isConfigCheckRunning());
    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_FALSE(state().isBlockingActive());
    EXPECT_TRUE(state().blockRules().isEmpty());
    EXPECT_TRUE(state().devices().isEmpty());
    EXPECT_EQ(state().streak().longestStreakDays, 0);
    EXPECT_FALSE(state().sharingCode());
    EXPECT_FALSE(state().currentUser());
    EXPECT_TRUE(state().connections().isEmpty());
    // The next user inherits no guardian hold.
    EXPECT_TRUE(state().sharingConnections().isEmpty());
    EXPECT_TRUE(state().guardianRulesForMe().isEmpty());
    EXPECT_FALSE(monitor.guardianMessage());
    EXPECT_EQ(monitor.guardianFlexibilityMode(), u"flexible"_s);
    EXPECT_TRUE(monitor.blockedDomains().isEmpty());
    // Kept.
    EXPECT_FALSE(state().isOnboarding());
    EXPECT_TRUE(state().isMaintenanceMode());
    EXPECT_EQ(state().requiredVersion(), u"9.0"_s);
    EXPECT_FALSE(QFile::exists(state().cacheFilePath()));

    // The proxy's disable fails afterwards; nothing comes of it.
    settle();
    // One save attempt was made and it failed. Even so, the store stays signed out and the hosts
    // section and the blocked config are emptied.
    EXPECT_EQ(dnsFacility.saves, 1);
    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_TRUE(hostsSection().isEmpty());
    QFile config(blockedConfigPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(config.readAll()).object().value(u"domains"_s).toArray().size(), 0);
}

TEST_F(RefreshTest, RefreshOvertakenByLogoutWritesNothingBack)
{
    signedInWith({serverRule(u"R1"_s, u"late.example"_s)});
    // Holding the schedules reply pauses the refresh after its first stage.
    backend.script("GET", u"/schedules"_s, DevReply::json(QJsonArray{}).heldBack());
    auto outcome = start(state().refreshData());
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/schedules"_s) == 1; }));
    // The first stage's rules are already in the store when logout runs.
    ASSERT_EQ(state().blockRules().size(), 1);

    state().logout();
    // Made after logout, so it counts only what the resumed refresh might emit.
    QSignalSpy anyValue(&state(), &AppState::schedulesChanged);
    // The hand-overs so far, to show that the resumed refresh adds none.
    const int handOvers = hostsRunner.started;
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
    settle();

    EXPECT_EQ(anyValue.count(), 0);
    EXPECT_TRUE(state().blockRules().isEmpty());
    EXPECT_FALSE(QFile::exists(state().cacheFilePath()));
    // The refresh stops after the held reply instead of sending the next request.
    EXPECT_EQ(backend.requestCount("GET", u"/sharing/budget"_s), 0);
    EXPECT_EQ(hostsRunner.started, handOvers);
    EXPECT_TRUE(monitor.blockedDomains().isEmpty());
}

} // namespace
