// Every family of records round trip: made, listed, changed, removed, with
// every reply decoding as the application's records.
#include "DevBackendFixture.h"

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/GroupDashboardEntry.h"
#include "Models/IllustrationOption.h"
#include "Models/LeaderboardEntry.h"
#include "Models/NotificationPreferences.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/ScreenTimeReport.h"
#include "Models/Streak.h"
#include "Models/TaskTemplate.h"
#include "Models/UserDataExport.h"

#include <functional>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// One day in milliseconds, 24 × 60 × 60 × 1000 = 86,400,000; each advance of the manual clock by
// this moves the backend to the next calendar date, which the streak and report checks below count
// in.
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// Each test here runs as the one user "ada", whose token is stored before the test body starts;
// the helpers pick records out of a list reply by their "id".
class FamiliesTest : public test::DevBackendTest
{
protected:
    void SetUp() override
    {
        // The backend has to be listening before signIn can send its request, so the base set-up
        // runs first.
        DevBackendTest::SetUp();
        // Kept in a member so that a test can replace it, as the progress test does after each
        // simulated day.
        token = signIn(u"ada"_s, u"Ada"_s);
    }
    // Collects the "id" of every element of the reply's top-level array, in reply order; a body
    // that is not an array gives an empty list, and an element without an id adds an empty string.
    QStringList idsIn(const HttpReply &list)
    {
        QStringList ids;
        for (const QJsonValue &item : list.array())
            ids.append(item.toObject().value(u"id"_s).toString());
        return ids;
    }
    // Returns the first element whose "id" matches, or an empty object when none does, so a later
    // value() lookup gives an undefined value and the comparison fails rather than crashing.
    QJsonObject itemIn(const HttpReply &list, const QString &id)
    {
        for (const QJsonValue &item : list.array()) {
            if (item.toObject().value(u"id"_s).toString() == id)
                return item.toObject();
        }
        return {};
    }
    QString token;
};

TEST_F(FamiliesTest, MadeListedChangedAndRemoved)
{
    struct Change
    {
        QByteArray method;
        QString path; // "{id}" stands for the made record's id
        QJsonValue body;
        QString key; // in the listed record afterwards
        QJsonValue value;
    };
    // One row per family: a trace name, where and what to create, where to list, a check that the
    // list decodes as the application's model, an optional change, and an optional removal. The
    // block rule's removal path is spelled already encoded and has no "{id}", so it checks that
    // the backend decodes "R%201%3Bx" back to the id "R 1;x". Devices and tasks are never removed,
    // so the export at the end still holds one of each.
    const struct
    {
        const char *name;
        QString path;
        QJsonObject body;
        QString listPath;
        std::function<void(const HttpReply &)> decodesList;
        std::optional<Change> change;
        std::optional<QString> removePath;
    } families[] = {
        {"devices", u"/devices"_s, QJsonObject{{u"deviceName"_s, u"Desk"_s}, {u"platform"_s, u"macos"_s}},
         u"/devices"_s, [](const HttpReply &r) { r.as<QList<QMDevice>>(); },
         Change{"POST", u"/devices/{id}/heartbeat"_s,
                QJsonObject{{u"blockedAttempts"_s, 0}, {u"blockingWasActive"_s, true}}, u"lastHeartbeatAt"_s,
                u"2024-05-01T10:00:00Z"_s},
         std::nullopt},
        {"block rules", u"/block-rules"_s,
         QJsonObject{{u"id"_s, u"R 1;x"_s},
                     {u"category"_s, u"gaming"_s},
                     {u"enabled"_s, true},
                     {u"customDomains"_s, QJsonArray{}},
                     {u"excludedDomains"_s, QJsonArray{}},
                     {u"unblockPolicy"_s, u"cooldown"_s},
                     {u"cooldownHours"_s, 24}},
         u"/block-rules"_s, [](const HttpReply &r) { r.as<QList<BlockRule>>(); }, std::nullopt,
         u"/block-rules/R%201%3Bx"_s},
        {"schedules", u"/schedules"_s,
         QJsonObject{{u"id"_s, u"s1"_s},
                     {u"name"_s, u"Work"_s},
                     {u"scheduleType"_s, u"recurring"_s},
                     {u"days"_s, QJsonArray{u"mon"_s, u"fri"_s}},
                     {u"startTime"_s, u"09:00"_s},
                     {u"endTime"_s, u"17:00"_s},
                     {u"timezone"_s, u"Europe/Berlin"_s},
                     {u"ruleIds"_s, QJsonArray{}},
                     {u"enabled"_s, true}},
         u"/schedules"_s, [](const HttpReply &r) { r.as<QList<BlockSchedule>>(); }, std::nullopt, u"/schedules/{id}"_s},
        {"tasks", u"/tasks"_s,
         QJsonObject{{u"title"_s, u"  Read  "_s},
                     {u"rewardMinutes"_s, 30},
                     {u"repeatType"_s, u"once"_s},
                     {u"requiresProof"_s, false}},
         u"/tasks?role=assignee"_s, [](const HttpReply &r) { r.as<QList<QMTask>>(); },
         Change{"POST", u"/tasks/{id}/complete"_s, QJsonObject{}, u"status"_s, u"completed"_s}, std::nullopt},
    };

    for (const auto &family : families) {
        SCOPED_TRACE(family.name);
        // An ASSERT here ends the whole test, so the families after a failing one are not tried.
        const HttpReply made = call("POST", family.path, family.body, token);
        ASSERT_EQ(made.status, 201) << made.body.toStdString();
        // The id is read from the creation reply because devices and tasks are sent without one
        // and get theirs from the backend.
        const QString id = made.object().value(u"id"_s).toString();
        ASSERT_FALSE(id.isEmpty());
        // Percent-encodes the id before putting it into a path, so "R 1;x" becomes "R%201%3Bx" and
        // stays a single path segment.
        const auto path = [&](const QString &pattern) {
            return QString(pattern).replace(u"{id}"_s, QString::fromLatin1(QUrl::toPercentEncoding(id)));
        };

        HttpReply listed = get(family.listPath, token);
        ASSERT_EQ(listed.status, 200);
        family.decodesList(listed);
        // Exactly one record is expected, since the user starts with no records in any family.
        EXPECT_EQ(idsIn(listed), QStringList{id});

        // After the change the list is read again, so the check covers what the backend stored,
        // not only what it answered. The heartbeat's expected stamp is the time of the unadvanced
        // manual clock, not the wall clock.
        if (family.change) {
            const HttpReply changed
                = call(family.change->method, path(family.change->path), family.change->body, token);
            EXPECT_EQ(changed.status, 200) << changed.body.toStdString();
            listed = get(family.listPath, token);
            EXPECT_EQ(itemIn(listed, id).value(family.change->key), family.change->value);
        }
        // A removal answers 200 with {"success": true} and empties the list; removing the same
        // record again is expected to answer 404.
        if (family.removePath) {
            const HttpReply removed = send("DELETE", path(*family.removePath), std::nullopt, token);
            EXPECT_EQ(removed.status, 200);
            EXPECT_EQ(removed.object(), QJsonObject({{u"success"_s, true}}));
            EXPECT_TRUE(get(family.listPath, token).array().isEmpty());
            EXPECT_EQ(send("DELETE", path(*family.removePath), std::nullopt, token).status, 404);
        }
    }

    // The export holds what is left, in the application's own record.
    const auto exported = get(u"/auth/export"_s, token).as<UserDataExport>();
    // The export is expected to reflect the loop above: the device and task that were kept,
    // nothing for the removed rule and schedule, and the task title trimmed from "  Read  " to
    // "Read".
    EXPECT_EQ(exported.user.id, u"ada"_s);
    EXPECT_EQ(exported.devices.size(), 1);
    EXPECT_TRUE(exported.blockRules.isEmpty());
    EXPECT_TRUE(exported.schedules.isEmpty());
    ASSERT_EQ(exported.tasks.size(), 1);
    EXPECT_EQ(exported.tasks[0].title, u"Read"_s);
}

// Reads that a new user can make with nothing created first; each has to decode as the
// application's list and hold at least one entry.
TEST_F(FamiliesTest, CatalogsAndBoardsDecode)
{
    const struct
    {
        const char *path;
        // Decodes and returns the size; when decoding fails, as() records a failure and returns an
        // empty list, so the size check fails as well.
        std::function<qsizetype(const HttpReply &)> count;
    } reads[] = {
        {"/tasks/templates", [](const HttpReply &r) { return r.as<QList<TaskTemplate>>().size(); }},
        {"/guardian/illustrations", [](const HttpReply &r) { return r.as<QList<IllustrationOption>>().size(); }},
        {"/groups/default/dashboard", [](const HttpReply &r) { return r.as<QList<GroupDashboardEntry>>().size(); }},
        {"/leaderboard/streak?groupId=default",
         [](const HttpReply &r) { return r.as<QList<LeaderboardEntry>>().size(); }},
        {"/leaderboard/focus?groupId=default&period=week",
         [](const HttpReply &r) { return r.as<QList<LeaderboardEntry>>().size(); }},
        {"/leaderboard/screen-time?groupId=default&period=month",
         [](const HttpReply &r) { return r.as<QList<LeaderboardEntry>>().size(); }},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.path);
        const HttpReply reply = get(QString::fromLatin1(read.path), token);
        ASSERT_EQ(reply.status, 200);
        EXPECT_GE(read.count(reply), 1);
    }
}

// Heartbeats drive the streak, while usage reports and daily uploads drive the budget and the
// report, all on dates taken from the manual clock.
TEST_F(FamiliesTest, ProgressFollowsWhatTheDeviceReports)
{
    // The device id is taken from the creation reply without a status check.
    const QString device
        = call("POST", u"/devices"_s, QJsonObject{{u"deviceName"_s, u"Desk"_s}, {u"platform"_s, u"macos"_s}}, token)
              .object()
              .value(u"id"_s)
              .toString();
    // Each call counts as activity for the date the clock shows at that moment.
    const auto heartbeat = [&] {
        EXPECT_EQ(call("POST", u"/devices/"_s + device + u"/heartbeat"_s,
                       QJsonObject{{u"blockedAttempts"_s, 2}, {u"blockingWasActive"_s, true}}, token)
                      .status,
                  200);
    };

    // Three days in a row, then two days away.
    // (Access tokens run out overnight: sign in again each day.)
    for (int day = 0; day < 3; ++day) {
        heartbeat();
        clock.advance(kDayMs);
        token = signIn(u"ada"_s, u"Ada"_s);
    }
    // Heartbeats fell on days 0 to 2 and the clock now shows day 3 with no heartbeat yet; the
    // streak is still expected to be 3, starting on the date of the first heartbeat.
    auto streak = get(u"/stats/streak"_s, token).as<Streak>();
    EXPECT_EQ(streak.currentStreakDays, 3); // yesterday still counts
    EXPECT_EQ(streak.longestStreakDays, 3);
    EXPECT_EQ(streak.streakStartDate, u"2024-05-01"_s);
    // Day 4: the last active day is now two days back, so the current streak drops to 0 while the
    // longest stays 3.
    clock.advance(kDayMs);
    token = signIn(u"ada"_s, u"Ada"_s);
    streak = get(u"/stats/streak"_s, token).as<Streak>();
    EXPECT_EQ(streak.currentStreakDays, 0);
    EXPECT_EQ(streak.longestStreakDays, 3);
    EXPECT_EQ(streak.lastActiveDate, u"2024-05-03"_s);

    // Usage and the day's upload.
    EXPECT_EQ(call("POST", u"/sharing/report-usage"_s, QJsonObject{{u"usedMinutes"_s, 42}}, token).status, 200);
    // The 42 minutes reported above are used today; the limit is 0 because no connection sets one
    // for this user.
    auto budget = get(u"/sharing/budget"_s, token).as<ScreenTimeBudget>();
    EXPECT_EQ(budget.usedMinutesToday, 42);
    EXPECT_EQ(budget.dailyLimitMinutes, 0);

    // The date is the clock's full ISO date-time on day 4, and the report is expected to file it
    // under "2024-05-05".
    const QJsonObject upload{
        {u"deviceId"_s, device},
        {u"date"_s, clock.now().toUTC().toString(Qt::ISODate)},
        {u"totalMinutes"_s, 50},
        {u"appUsage"_s,
         QJsonArray{QJsonObject{{u"identifier"_s, u"code"_s}, {u"name"_s, u"Code"_s}, {u"minutes"_s, 50}}}}};
    EXPECT_EQ(call("POST", u"/screen-time/daily"_s, upload, token).status, 200);
    // A second upload for the same device and date is expected to replace the first, so the total
    // stays 50 rather than 100.
    EXPECT_EQ(call("POST", u"/screen-time/daily"_s, upload, token).status, 200); // replaces, not adds
    const auto report = get(u"/screen-time/report?period=week"_s, token).as<ScreenTimeReport>();
    EXPECT_EQ(report.period, u"week"_s);
    // The week runs seven days back through the current date, 2024-04-29 to 2024-05-05; the one
    // day with 50 minutes gives 50 / 7 ≈ 7.14, reported as 7.
    EXPECT_EQ(report.endDate, u"2024-05-05"_s);
    EXPECT_EQ(report.startDate, u"2024-04-29"_s);
    ASSERT_EQ(report.days.size(), 1);
    EXPECT_EQ(report.days[0].date, u"2024-05-05"_s);
    EXPECT_EQ(report.totalMinutes, 50);
    EXPECT_EQ(report.avgDailyMinutes, 7);
    // Today's used minutes are now expected to match the upload's 50 rather than the 42 reported
    // earlier.
    EXPECT_EQ(get(u"/sharing/budget"_s, token).as<ScreenTimeBudget>().usedMinutesToday, 50);

    // Preferences start all on and keep what is sent.
    EXPECT_EQ(get(u"/notifications/preferences"_s, token).object().value(u"dailySummary"_s), true);
    const QJsonObject preferences{{u"blockAlerts"_s, false},       {u"streakReminders"_s, true},
                                  {u"taskNotifications"_s, false}, {u"dailySummary"_s, false},
                                  {u"authorityRequests"_s, true},  {u"limitWarnings"_s, false}};
    // The reply to the PUT is expected to equal the object sent, with no keys added or dropped.
    EXPECT_EQ(call("PUT", u"/notifications/preferences"_s, preferences, token).object(), preferences);
    const HttpReply stored = get(u"/notifications/preferences"_s, token);
    // Decoded only so that a failure is recorded if the stored shape does not match the
    // application's model; the value is not used.
    stored.as<NotificationPreferences>();
    EXPECT_EQ(stored.object(), preferences);
}

} // namespace
} // namespace qm
