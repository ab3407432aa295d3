// The application's own backend client against the backend's own routes, end
// to end: what one answers, the other must take, for every operation.
#include "Services/APIService.h"

#include "Models/Vocabulary.h"
#include "Platform/Text.h"
#include "Services/BackendTestEnv.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::run;

// Adds to the backend fixture a way to sign clients in through the device-code flow, so each
// account in a test starts with real tokens.
class ClientJourneyTest : public test::BackendTest
{
protected:
    // A client signed in the way the application signs in: by device code,
    // approved on the page, for the account with that address.
    std::unique_ptr<APIService> signedInByDeviceCode(const QString &email)
    {
        // Built from the fixture's options(), so every client made here talks to the same backend.
        auto client = std::make_unique<APIService>(options());
        const DeviceCodeResponse code = run(client->requestDeviceCode());
        // The first poll comes before approval and must be answered as pending, which checks that
        // the client takes a not-yet-approved answer.
        EXPECT_EQ(run(client->pollDeviceCode(code.deviceCode)).status, u"pending"_s);
        // The approval is made on the backend itself, as the page would make it, for the account
        // with the given email.
        EXPECT_TRUE(backend.approveDeviceCode(code.userCode, email));
        const DeviceCodePollResponse answer = run(client->pollDeviceCode(code.deviceCode));
        EXPECT_EQ(answer.status, u"approved"_s);
        // Tokens are set only when both came back; otherwise the client stays signed out and the
        // failed expectations above already report it.
        if (answer.accessToken && answer.refreshToken)
            client->setTokens(*answer.accessToken, *answer.refreshToken);
        return client;
    }
};

// One long sequence in which later steps use ids and totals made by earlier ones: the device id,
// the connection id, the task id, the limit and the minutes.
TEST_F(ClientJourneyTest, EveryOperationIsAnsweredInAShapeTheClientTakes)
{
    // Kim becomes the controlled account and Pat links to it as the parent.
    auto kid = signedInByDeviceCode(u"kim@example.com"_s);
    auto parent = signedInByDeviceCode(u"pat@example.com"_s);
    EXPECT_EQ(run(kid->getMe()).email, u"kim@example.com"_s);
    EXPECT_FALSE(run(kid->getAppConfig()).maintenanceMode);

    // Account and devices.
    const QMDevice device = run(kid->registerDevice(u"Desk"_s, QString(vocab::kPlatformMacos)));
    EXPECT_EQ(run(kid->getDevices()).size(), 1);
    run(kid->sendHeartbeat(device.id, 3));
    run(kid->registerPushToken(u"abcdef"_s, QString(vocab::kPushPlatformApns)));
    // The same push token is registered twice, once without a device and once with one, so a
    // repeated token must be accepted.
    run(kid->registerPushToken(u"abcdef"_s, QString(vocab::kPushPlatformApns), device.id));

    // Rules and schedules, with ids made on the device.
    BlockRule rule;
    // The id is made on the client, and the check below requires the backend to return that id
    // rather than one of its own.
    rule.id = newUuidString();
    rule.category = QString(vocab::kCategoryGaming);
    rule.enabled = true;
    rule.unblockPolicy = QString(vocab::kPolicyFlexible);
    rule.createdAt = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(run(kid->createBlockRule(rule)).id, rule.id);
    EXPECT_EQ(run(kid->getBlockRules()).size(), 1);
    BlockSchedule schedule;
    schedule.id = newUuidString();
    schedule.name = u"Always"_s;
    schedule.scheduleType = QString(vocab::kScheduleTypeAlways);
    schedule.timezone = u"Europe/Istanbul"_s;
    schedule.enabled = true;
    EXPECT_EQ(run(kid->createSchedule(schedule)).id, schedule.id);
    EXPECT_EQ(run(kid->getSchedules()).size(), 1);
    // The schedule goes at once, while the rule is kept until the teardown at the end.
    run(kid->deleteSchedule(schedule.id));

    // Progress.
    run(kid->reportUsage(12));
    // This single day of 20 minutes makes every total checked below: 20 for the week, one day for
    // the month, a streak of one, and 20 used minutes in the budget.
    DailyScreenTime day;
    day.deviceId = device.id;
    day.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    day.totalMinutes = 20;
    day.appUsage = QList<AppUsageEntry>{};
    run(kid->sendDailyScreenTime(day));
    EXPECT_EQ(run(kid->getScreenTimeReport(QString(vocab::kPeriodWeek))).totalMinutes, 20);
    EXPECT_EQ(run(kid->getScreenTimeReport(QString(vocab::kPeriodMonth))).days.size(), 1);
    EXPECT_EQ(run(kid->getStreak()).currentStreakDays, 1);
    NotificationPreferences preferences = run(kid->getNotificationPreferences());
    preferences.dailySummary = false;
    // The preferences are read, changed in one field and sent back whole; the reply must carry the
    // change.
    EXPECT_FALSE(run(kid->updateNotificationPreferences(preferences)).dailySummary);

    // Linking: the kid's code, typed by the parent.
    run(kid->generateSharingCode());
    const SharingCode code = run(kid->getMySharingCode()).value();
    // The code is padded with spaces, so the backend must trim what the parent types.
    const LinkCodeResponse link = run(parent->linkWithCode(u" "_s + code.code + u" "_s));
    const QString connection = link.connection.id;
    EXPECT_EQ(run(kid->getSharingConnections()).value(0).role, QString(vocab::kRoleControlled));
    // The 45-minute limit set here is read back later both in the kid's budget and in the parent's
    // summary.
    run(parent->setDailyLimit(connection, 45));
    GuardianConnectionSettings settings;
    settings.customBlockMessage = u"Homework first"_s;
    EXPECT_EQ(run(parent->updateConnectionSettings(connection, settings)).customBlockMessage, u"Homework first"_s);

    // Guardian rules and tasks.
    CreateGuardianRuleBody guardianRule;
    guardianRule.category = QString(vocab::kCategorySocialMedia);
    guardianRule.enabled = true;
    const GuardianBlockRule made = run(parent->createGuardianRule(connection, guardianRule));
    UpdateGuardianRuleBody off;
    off.enabled = false;
    // The rule is turned off, yet the effective rules below still list it.
    EXPECT_FALSE(run(parent->updateGuardianRule(made.id, off)).enabled);
    const QList<EffectiveRule> effective = run(kid->getEffectiveRules()).rules;
    EXPECT_EQ(guardianRulesFromEffective(effective).size(), 1);

    CreateTaskBody chore;
    chore.title = u"Tidy up"_s;
    chore.rewardMinutes = 15;
    chore.repeatType = QString(vocab::kRepeatOnce);
    const QMTask assigned = run(parent->assignGuardianTask(connection, chore));
    EXPECT_EQ(run(kid->getTasks(std::nullopt, u"assignee"_s)).size(), 1);
    // The task goes completed, rejected with a reason, completed again with a text proof and then
    // approved; only approval adds its 15 reward minutes to earnedMinutesToday.
    EXPECT_EQ(run(kid->completeTask(assigned.id)).status, QString(vocab::kTaskStatusCompleted));
    EXPECT_EQ(run(parent->rejectTask(assigned.id, u"Not yet"_s)).rejectedReason, u"Not yet"_s);
    TaskProof proof{u"text"_s, u"Done now"_s, std::nullopt};
    run(kid->completeTask(assigned.id, proof));
    EXPECT_EQ(run(parent->approveTask(assigned.id)).status, QString(vocab::kTaskStatusApproved));
    const ScreenTimeBudget budget = run(kid->getScreenTimeBudget());
    EXPECT_EQ(budget.dailyLimitMinutes, 45);
    EXPECT_EQ(budget.earnedMinutesToday, 15);
    EXPECT_EQ(budget.usedMinutesToday, 20);

    const QList<ControlledUserSummary> controlled = run(parent->getControlledUsers());
    ASSERT_EQ(controlled.size(), 1);
    EXPECT_EQ(controlled[0].dailyLimit, 45);
    EXPECT_FALSE(run(parent->getIllustrations()).isEmpty());
    EXPECT_FALSE(run(parent->getTaskTemplates()).isEmpty());
    // Two entries here and in the leaderboards, one for each linked account.
    EXPECT_EQ(run(parent->getGroupDashboard(u"default"_s)).size(), 2);
    EXPECT_EQ(run(parent->getLeaderboardStreak(u"default"_s)).value(0).userId, controlled[0].userId);
    EXPECT_EQ(run(parent->getLeaderboardFocus(u"default"_s, u"week"_s)).size(), 2);
    EXPECT_EQ(run(parent->getLeaderboardScreenTime(u"default"_s, u"month"_s)).size(), 2);
    run(kid->reportTampering(QString(vocab::kEventBypassAttempt), std::nullopt));
    run(kid->reportTampering(QString(vocab::kEventAppDeletionAttempt), u"App terminated while in permanent mode"_s));
    // At least 8 entries over 7 days, counting the two tampering reports just made.
    EXPECT_GE(run(parent->getGuardianActivity(connection, 7)).size(), 8);

    // An access token that ran out is renewed on the way.
    backend.expireAccessTokens();
    // Every access token is now expired, so this call succeeds only if the client renews its token
    // with the refresh token and then repeats the call.
    EXPECT_EQ(run(kid->exportUserData()).tasks.size(), 1);

    // And everything comes apart again.
    run(parent->deleteGuardianRule(made.id));
    run(kid->deleteBlockRule(rule.id));
    // Both rules are deleted before the connection goes, and after deleteAccount the backend state
    // must no longer hold the kid's user id.
    run(parent->deleteConnection(connection));
    EXPECT_TRUE(run(kid->getSharingConnections()).isEmpty());
    run(kid->deleteAccount());
    EXPECT_FALSE(backend.state().users.contains(controlled[0].userId));
}

} // namespace
} // namespace qm
