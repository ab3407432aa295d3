// What every endpoint operation puts on the wire, and what it makes of the
// answer: one row per operation and per edge case that matters, run against
// the development backend with scripted replies.

#include "Services/APIService.h"

#include "../Models/Fixtures.h"
#include "BackendTestEnv.h"
#include "support/RunTask.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
namespace fx = test::fixtures;
using dev::DevReply;

// Copies a std::string into a QByteArray so the std::string fixtures and row literals can feed the
// JSON and reply helpers.
QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

// A scripted reply carrying the given JSON text with a JSON content type; status defaults to 200,
// so most rows pass only a body.
DevReply answer(const std::string &json, int status = 200)
{
    return DevReply::raw(status, bytes(json), "application/json");
}

// Wraps one JSON element in a one-element array, e.g. list("{...}") gives "[{...}]", for endpoints
// that answer with lists.
std::string list(const std::string &element)
{
    return "[" + element + "]";
}

template <typename T>
T record(const std::string &json)
{
    // Decodes a fixture into a model value, so rows such as createBlockRule can pass that value
    // and expect the fixture's own JSON on the wire.
    return decodeJsonBytes<T>(bytes(json));
}

// The fixture with one key taken out.
std::string without(const std::string &json, const QString &key)
{
    // Text that is not a JSON object yields an empty object here, so the fixture passed in must be
    // an object; the result is re-serialized compactly.
    QJsonObject object = QJsonDocument::fromJson(bytes(json)).object();
    object.remove(key);
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Means no body at all, as opposed to "{}", which is an empty JSON object; the runner then
// requires the sent body to be empty.
const char *const kNoBody = nullptr;

// How a row's call ended, as the runner classifies it from what was thrown; completes means
// nothing was thrown.
enum class Outcome { completes, decodingError, invalidURL, serverError };

// Lets gtest print an Outcome by name in failure messages; the names table must follow the
// enumerators' order.
void PrintTo(Outcome outcome, std::ostream *os)
{
    static const char *const names[] = {"completes", "decoding error", "invalid URL", "server error"};
    *os << names[int(outcome)];
}

// What reaches the backend. An empty path: nothing may be sent.
struct Wire
{
    QByteArray method;
    // Compared with the sent path as text, so characters the client escapes must appear encoded,
    // such as %20 or %2F.
    QString path; // escaping kept
    // Written without a leading '?', e.g. "groupId=G1&period=week"; empty means no query is
    // expected.
    QString query = {};
    const char *body = kNoBody; // JSON; kNoBody: no body at all
    // False for calls made before sign-in; the runner then requires that no Authorization header
    // was sent.
    bool authenticated = true;
};

// Builders per HTTP method: get may carry a query, post an optional body, put a required body, and
// del neither.
Wire get(const QString &path, const QString &query = {})
{
    return {"GET", path, query};
}
Wire post(const QString &path, const char *body = kNoBody)
{
    return {"POST", path, {}, body};
}
Wire put(const QString &path, const char *body)
{
    return {"PUT", path, {}, body};
}
Wire del(const QString &path)
{
    return {"DELETE", path};
}
// Sent before sign-in: without the bearer token.
Wire withoutToken(Wire wire)
{
    wire.authenticated = false;
    return wire;
}
// A Wire with an empty path, which the runner reads as "no request may reach the backend"; it then
// scripts no reply.
Wire nothingSent()
{
    return {};
}

// One table row: a label for traces, the call with its own value checks, the backend's reply, the
// request expected to go out, and how the call must end.
struct Contract
{
    const char *name;
    // Calls the operation and checks what it returned.
    std::function<QCoro::Task<void>(APIService &)> call;
    // Scripted on the row's method and path before the call; left empty and unused when nothing
    // may be sent.
    DevReply reply;
    Wire sent;
    // Defaults to completes, so only rows expected to fail name an outcome.
    Outcome outcome = Outcome::completes;
};

using Client = APIService &;
using Done = QCoro::Task<void>;

// The row's call, only waited for: what it sent and how it ended are what
// the row checks.
template <typename T>
Done sent(QCoro::Task<T> reply)
{
    // Any exception from the call propagates to the runner, which turns it into an Outcome.
    co_await std::move(reply);
}

// The row's call, its answer handed to `check`.
template <typename T, typename Check>
Done checked(QCoro::Task<T> reply, Check check)
{
    // The value is taken only if the call completes; a throw skips check and reaches the runner.
    const T value = co_await std::move(reply);
    check(value);
}

// --- account, devices and configuration ----------------------------------------

const Contract kAccount[] = {
    {"getAppConfig",
     [](Client c) {
         // The configuration and device-code calls go out without the bearer token. A 401 on the
         // configuration is classified as an ordinary server error, and checkAll then confirms
         // that no refresh was attempted.
         return checked(c.getAppConfig(), [](const AppConfig &config) {
             EXPECT_EQ(config.minVersion, u"1.0.0"_s);
             EXPECT_EQ(config.forceUpdateUrl, u"https://example.com/get"_s);
         });
     },
     answer(fx::kAppConfig), withoutToken(get(u"/app-config"_s))},
    {"getAppConfig refused with 401 is a plain server error", [](Client c) { return sent(c.getAppConfig()); },
     DevReply::error(401, u"Nope"_s), withoutToken(get(u"/app-config"_s)), Outcome::serverError},
    {"requestDeviceCode",
     [](Client c) {
         return checked(c.requestDeviceCode(), [](const DeviceCodeResponse &code) {
             EXPECT_EQ(code.deviceCode, u"dc-123"_s);
             EXPECT_EQ(code.interval, 5);
         });
     },
     answer(fx::kDeviceCodeResponse), withoutToken(post(u"/auth/device-code"_s))},
    {"pollDeviceCode sends the code unchanged in its snake-case body",
     [](Client c) {
         // The device code keeps its leading and trailing spaces and its plus sign in the
         // device_code body: no trimming and no encoding.
         return checked(c.pollDeviceCode(u" dc 123+ "_s), [](const DeviceCodePollResponse &poll) {
             EXPECT_EQ(poll.status, u"approved"_s);
             EXPECT_EQ(poll.user.value_or(QMUser{}).email, u"ada@example.com"_s);
         });
     },
     answer(fx::kDeviceCodePollResponse),
     withoutToken(post(u"/auth/device-code/poll"_s, R"({"device_code":" dc 123+ "})"))},
    {"registerDevice",
     [](Client c) {
         // The device name goes out verbatim, apostrophe included, beside the platform; the next
         // row shows that a reply without isActive fails to decode.
         return checked(c.registerDevice(u"Ada's desk"_s, u"macos"_s), [](const QMDevice &device) {
             EXPECT_EQ(device.id, u"D1"_s);
             EXPECT_TRUE(device.isActive);
         });
     },
     answer(fx::kDevice), post(u"/devices"_s, R"({"deviceName":"Ada's desk","platform":"macos"})")},
    {"registerDevice answered without isActive", [](Client c) { return sent(c.registerDevice(u"Mac"_s, u"macos"_s)); },
     answer(without(fx::kDevice, u"isActive"_s)), post(u"/devices"_s, R"({"deviceName":"Mac","platform":"macos"})"),
     Outcome::decodingError},
    {"getDevices",
     [](Client c) {
         // Device lists are decoded from a JSON array; the next row shows that [] gives an empty
         // list, not an error.
         return checked(c.getDevices(), [](const QList<QMDevice> &devices) {
             EXPECT_EQ(devices.size(), 1);
             EXPECT_EQ(devices.value(0).platform, u"macos"_s);
         });
     },
     answer(list(fx::kDevice)), get(u"/devices"_s)},
    {"getDevices with no devices",
     [](Client c) { return checked(c.getDevices(), [](const auto &result) { EXPECT_TRUE(result.isEmpty()); }); },
     answer("[]"), get(u"/devices"_s)},
    {"sendHeartbeat escapes the device id and always says blocking was active",
     [](Client c) { return sent(c.sendHeartbeat(u"dev 1"_s, 0)); }, answer(R"({"ok":true})"),
     post(u"/devices/dev%201/heartbeat"_s, R"({"blockedAttempts":0,"blockingWasActive":true})")},
    {"getMe",
     [](Client c) { return checked(c.getMe(), [](const auto &result) { EXPECT_EQ(result.displayName, u"Ada"_s); }); },
     answer(fx::kUser), get(u"/auth/me"_s)},
    {"registerPushToken without a device leaves the key out",
     [](Client c) { return sent(c.registerPushToken(u"0a1b"_s, u"apns"_s)); }, answer("{}"),
     post(u"/notifications/register"_s, R"({"token":"0a1b","platform":"apns"})")},
    {"registerPushToken with a device; any acknowledgement will do",
     [](Client c) { return sent(c.registerPushToken(u"0a1b"_s, u"apns"_s, u"D1"_s)); },
     answer(R"({"registered":true})"),
     post(u"/notifications/register"_s, R"({"token":"0a1b","platform":"apns","deviceId":"D1"})")},
    {"deleteAccount sends no body; an answer nobody reads cannot fail it",
     [](Client c) { return sent(c.deleteAccount()); }, answer("[]"), del(u"/auth/account"_s)},
    {"exportUserData",
     [](Client c) {
         // The export decodes the nested user, rules and tasks; the next row shows that a single
         // rule without unblockPolicy fails the whole export with a decoding error.
         return checked(c.exportUserData(), [](const UserDataExport &data) {
             EXPECT_EQ(data.user.id, u"U1"_s);
             EXPECT_EQ(data.blockRules.size(), 1);
             EXPECT_EQ(data.tasks.size(), 1);
         });
     },
     answer(fx::kUserDataExport), get(u"/auth/export"_s)},
    {"exportUserData with one undecodable rule fails as a whole", [](Client c) { return sent(c.exportUserData()); },
     answer(R"({"user":)" + fx::kUser + R"(,"devices":[],"blockRules":[)" + without(fx::kBlockRule, u"unblockPolicy"_s)
            + R"(],"schedules":[],"tasks":[]})"),
     get(u"/auth/export"_s), Outcome::decodingError},
};

// --- block rules and schedules -----------------------------------------------------

BlockRule plainRule()
{
    // Only id, category, enabled and unblockPolicy are set; the expected body holds just those
    // plus empty customDomains and excludedDomains, so optional fields the rule lacks stay out.
    BlockRule rule;
    rule.id = u"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s;
    rule.category = u"social_media"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"strict"_s;
    return rule;
}

BlockSchedule alwaysSchedule()
{
    // An always-type schedule with no days or times; its expected body carries an empty ruleIds
    // list and no day or time keys.
    BlockSchedule schedule;
    schedule.id = u"S2"_s;
    schedule.name = u"Always"_s;
    schedule.scheduleType = u"always"_s;
    schedule.timezone = u"Europe/Istanbul"_s;
    schedule.enabled = true;
    return schedule;
}

// Besides the plain calls, these rows show that a list with one undecodable element fails as a
// whole, a 204 with no body still completes a delete, and an empty id throws invalidURL before any
// request is made.
const Contract kBlocking[] = {
    {"getBlockRules",
     [](Client c) {
         return checked(c.getBlockRules(), [](const QList<BlockRule> &rules) {
             EXPECT_EQ(rules.size(), 1);
             EXPECT_EQ(rules.value(0).cooldownHours, 24);
         });
     },
     answer(list(fx::kBlockRule)), get(u"/block-rules"_s)},
    {"getBlockRules with no rules",
     [](Client c) { return checked(c.getBlockRules(), [](const auto &result) { EXPECT_TRUE(result.isEmpty()); }); },
     answer("[]"), get(u"/block-rules"_s)},
    {"getBlockRules with one rule lacking its policy", [](Client c) { return sent(c.getBlockRules()); },
     answer("[" + fx::kBlockRule + "," + without(fx::kBlockRule, u"unblockPolicy"_s) + "]"), get(u"/block-rules"_s),
     Outcome::decodingError},
    {"createBlockRule sends the whole rule",
     [](Client c) {
         // The rule decoded from the fixture must go out as the fixture's JSON; the runner
         // compares parsed documents, so key order and spacing do not matter.
         return checked(c.createBlockRule(record<BlockRule>(fx::kBlockRule)),
                        [](const BlockRule &created) { EXPECT_EQ(created.id, u"R1"_s); });
     },
     answer(fx::kBlockRule), post(u"/block-rules"_s, fx::kBlockRule.c_str())},
    {"createBlockRule leaves out what the rule does not have",
     [](Client c) { return sent(c.createBlockRule(plainRule())); }, answer(fx::kBlockRule),
     post(u"/block-rules"_s, R"({"id":"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90","category":"social_media","enabled":true,
         "customDomains":[],"excludedDomains":[],"unblockPolicy":"strict"})")},
    {"deleteBlockRule with an id made here goes out unchanged",
     [](Client c) { return sent(c.deleteBlockRule(u"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s)); },
     answer(R"({"deleted":true})"), del(u"/block-rules/6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s)},
    {"deleteBlockRule answered with 204 and no body", [](Client c) { return sent(c.deleteBlockRule(u"R 1"_s)); },
     DevReply::raw(204, {}, "application/json"), del(u"/block-rules/R%201"_s)},
    {"deleteBlockRule with an empty id is never sent",
     [](Client c) { return sent(c.deleteBlockRule(QString())); },
     {},
     nothingSent(),
     Outcome::invalidURL},
    {"getEffectiveRules",
     [](Client c) {
         // guardianConnections is required: the next row, whose reply lacks it, must end in a
         // decoding error.
         return checked(c.getEffectiveRules(), [](const EffectiveRulesResponse &effective) {
             EXPECT_EQ(effective.rules.size(), 1);
             EXPECT_EQ(effective.guardianConnections.size(), 1);
         });
     },
     answer(fx::kEffectiveRulesResponse), get(u"/block-rules/effective"_s)},
    {"getEffectiveRules without guardianConnections", [](Client c) { return sent(c.getEffectiveRules()); },
     answer(without(fx::kEffectiveRulesResponse, u"guardianConnections"_s)), get(u"/block-rules/effective"_s),
     Outcome::decodingError},
    {"getSchedules",
     [](Client c) {
         return checked(c.getSchedules(), [](const QList<BlockSchedule> &schedules) {
             EXPECT_EQ(schedules.size(), 1);
             EXPECT_EQ(schedules.value(0).name, u"Work hours"_s);
         });
     },
     answer(list(fx::kBlockSchedule)), get(u"/schedules"_s)},
    {"createSchedule sends the whole schedule",
     [](Client c) {
         // The deleteSchedule rows after this one show each id percent-encoded as a single path
         // segment: a b becomes a%20b, a;b becomes a%3Bb, and a/b becomes a%2Fb.
         return checked(c.createSchedule(record<BlockSchedule>(fx::kBlockSchedule)),
                        [](const auto &result) { EXPECT_EQ(result.id, u"S1"_s); });
     },
     answer(fx::kBlockSchedule), post(u"/schedules"_s, fx::kBlockSchedule.c_str())},
    {"createSchedule for an always schedule has no days or times",
     [](Client c) { return sent(c.createSchedule(alwaysSchedule())); }, answer(fx::kBlockSchedule),
     post(u"/schedules"_s,
          R"({"id":"S2","name":"Always","scheduleType":"always","timezone":"Europe/Istanbul","ruleIds":[],
         "enabled":true})")},
    {"deleteSchedule escapes a space", [](Client c) { return sent(c.deleteSchedule(u"a b"_s)); }, answer("{}"),
     del(u"/schedules/a%20b"_s)},
    {"deleteSchedule escapes a semicolon", [](Client c) { return sent(c.deleteSchedule(u"a;b"_s)); }, answer("{}"),
     del(u"/schedules/a%3Bb"_s)},
    {"deleteSchedule keeps a slash inside its one segment", [](Client c) { return sent(c.deleteSchedule(u"a/b"_s)); },
     answer("{}"), del(u"/schedules/a%2Fb"_s)},
};

// --- tasks, groups and leaderboards -------------------------------------------------

const Contract kTasks[] = {
    {"getTasks with neither argument has no query",
     [](Client c) {
         // With no arguments there is no query. With a role only it is role=assigner. With both,
         // the group id is encoded in full (a+b&c=d becomes a%2Bb%26c%3Dd), and an empty role
         // still appears as role=.
         return checked(c.getTasks(), [](const QList<QMTask> &tasks) {
             EXPECT_EQ(tasks.size(), 1);
             EXPECT_EQ(tasks.value(0).assignerName, u"Grace"_s);
         });
     },
     answer(list(fx::kTask)), get(u"/tasks"_s)},
    {"getTasks with a role only", [](Client c) { return sent(c.getTasks(std::nullopt, u"assigner"_s)); }, answer("[]"),
     get(u"/tasks"_s, u"role=assigner"_s)},
    {"getTasks with both, encoded in full; an empty text is a value",
     [](Client c) { return sent(c.getTasks(u"a+b&c=d"_s, u""_s)); }, answer("[]"),
     get(u"/tasks"_s, u"groupId=a%2Bb%26c%3Dd&role="_s)},
    {"getTasks with one task lacking a required key", [](Client c) { return sent(c.getTasks()); },
     answer(list(without(fx::kTask, u"assigneeId"_s))), get(u"/tasks"_s), Outcome::decodingError},
    {"createTask",
     [](Client c) {
         return checked(c.createTask(record<CreateTaskBody>(fx::kCreateTaskBody)),
                        [](const auto &result) { EXPECT_EQ(result.id, u"T1"_s); });
     },
     answer(fx::kTask), post(u"/tasks"_s, fx::kCreateTaskBody.c_str())},
    {"completeTask without a proof sends an empty object",
     [](Client c) {
         // Without a proof, completeTask posts {} rather than no body, while approveTask below
         // posts no body at all; the id is escaped, T 1 becoming T%201.
         return checked(c.completeTask(u"T 1"_s), [](const auto &result) { EXPECT_EQ(result.status, u"completed"_s); });
     },
     answer(fx::kTask), post(u"/tasks/T%201/complete"_s, "{}")},
    {"completeTask with a proof",
     [](Client c) { return sent(c.completeTask(u"T1"_s, record<TaskProof>(fx::kTaskProof))); }, answer(fx::kTask),
     post(u"/tasks/T1/complete"_s, fx::kTaskProof.c_str())},
    {"approveTask sends no body; ids with ; # and / are escaped",
     [](Client c) {
         // Space, semicolon, hash and slash are all encoded so the id stays one segment: t 1;#/x
         // becomes t%201%3B%23%2Fx.
         return checked(c.approveTask(u"t 1;#/x"_s), [](const auto &result) { EXPECT_EQ(result.id, u"T1"_s); });
     },
     answer(fx::kTask), post(u"/tasks/t%201%3B%23%2Fx/approve"_s)},
    {"rejectTask without a reason sends an empty object", [](Client c) { return sent(c.rejectTask(u"T1"_s)); },
     answer(fx::kTask), post(u"/tasks/T1/reject"_s, "{}")},
    {"rejectTask with a reason", [](Client c) { return sent(c.rejectTask(u"T 1"_s, u"Not done"_s)); },
     answer(fx::kTask), post(u"/tasks/T%201/reject"_s, R"({"reason":"Not done"})")},
    {"getTaskTemplates",
     [](Client c) {
         return checked(c.getTaskTemplates(), [](const QList<TaskTemplate> &templates) {
             EXPECT_EQ(templates.size(), 1);
             EXPECT_EQ(templates.value(0).rewardMinutes, 15);
         });
     },
     answer(list(fx::kTaskTemplate)), get(u"/tasks/templates"_s)},
    {"getGroupDashboard",
     [](Client c) {
         // The group id is a path segment here, while the leaderboard calls below put it in a
         // groupId query parameter, followed by period when one is given.
         return checked(c.getGroupDashboard(u"default"_s), [](const QList<GroupDashboardEntry> &entries) {
             EXPECT_EQ(entries.size(), 1);
             EXPECT_EQ(entries.value(0).screenTimeToday, 75);
         });
     },
     answer(list(fx::kGroupDashboardEntry)), get(u"/groups/default/dashboard"_s)},
    {"getLeaderboardStreak",
     [](Client c) {
         return checked(c.getLeaderboardStreak(u"G1"_s), [](const QList<LeaderboardEntry> &entries) {
             EXPECT_EQ(entries.size(), 1);
             // 2.5 is exact in binary floating point, so plain equality holds after decoding.
             EXPECT_EQ(entries.value(0).focusHours, 2.5);
         });
     },
     answer(list(fx::kLeaderboardEntry)), get(u"/leaderboard/streak"_s, u"groupId=G1"_s)},
    {"getLeaderboardFocus",
     [](Client c) {
         return checked(c.getLeaderboardFocus(u"G1"_s, u"week"_s),
                        [](const auto &result) { EXPECT_EQ(result.size(), 1); });
     },
     answer(list(fx::kLeaderboardEntry)), get(u"/leaderboard/focus"_s, u"groupId=G1&period=week"_s)},
    {"getLeaderboardScreenTime",
     [](Client c) {
         // A space in the group id is encoded in the query as %20, not as +.
         return checked(c.getLeaderboardScreenTime(u"G 1"_s, u"month"_s),
                        [](const auto &result) { EXPECT_EQ(result.size(), 1); });
     },
     answer(list(fx::kLeaderboardEntry)), get(u"/leaderboard/screen-time"_s, u"groupId=G%201&period=month"_s)},
};

// --- streak, budget, screen time and notification preferences ------------------------

AppUsageEntry firefoxUsage()
{
    // One application usage entry: the expected appUsage element of the daily upload body.
    AppUsageEntry entry;
    entry.identifier = u"org.mozilla.firefox"_s;
    entry.name = u"Firefox"_s;
    entry.minutes = 42;
    return entry;
}

// Today's upload as the tracker sends it, with or without one application.
DailyScreenTime dailyUpload(bool withApplication)
{
    // When withApplication is false the list stays empty, and the upload body must still carry
    // "appUsage":[].
    QList<AppUsageEntry> apps;
    if (withApplication)
        apps.append(firefoxUsage());
    DailyScreenTime day;
    day.deviceId = u"D1"_s;
    day.date = u"2024-05-01T22:00:00Z"_s;
    day.totalMinutes = 95;
    day.appUsage = std::move(apps);
    return day;
}

// The reportUsage rows show the minute count sent unchanged, negative values included, with no
// range check on the way out.
const Contract kProgress[] = {
    {"getStreak",
     [](Client c) {
         return checked(c.getStreak(), [](const auto &result) { EXPECT_EQ(result.longestStreakDays, 9); });
     },
     answer(fx::kStreak), get(u"/stats/streak"_s)},
    {"getScreenTimeBudget",
     [](Client c) {
         return checked(c.getScreenTimeBudget(), [](const auto &result) { EXPECT_EQ(result.usedMinutesToday, 95); });
     },
     answer(fx::kScreenTimeBudget), get(u"/sharing/budget"_s)},
    {"reportUsage", [](Client c) { return sent(c.reportUsage(12)); }, answer(R"({"success":true})"),
     post(u"/sharing/report-usage"_s, R"({"usedMinutes":12})")},
    {"reportUsage sends a negative count unchanged", [](Client c) { return sent(c.reportUsage(-3)); }, answer("{}"),
     post(u"/sharing/report-usage"_s, R"({"usedMinutes":-3})")},
    {"getScreenTimeReport for a week",
     [](Client c) {
         // The period goes in the query as period=week or period=month; the same report fixture
         // answers both rows.
         return checked(c.getScreenTimeReport(u"week"_s), [](const ScreenTimeReport &report) {
             EXPECT_EQ(report.totalPickups, 70);
             EXPECT_EQ(report.days.size(), 1);
         });
     },
     answer(fx::kScreenTimeReport), get(u"/screen-time/report"_s, u"period=week"_s)},
    {"getScreenTimeReport for a month", [](Client c) { return sent(c.getScreenTimeReport(u"month"_s)); },
     answer(fx::kScreenTimeReport), get(u"/screen-time/report"_s, u"period=month"_s)},
    {"sendDailyScreenTime writes only what the day holds",
     [](Client c) { return sent(c.sendDailyScreenTime(dailyUpload(true))); }, answer(R"({"ok":"stored"})"),
     post(u"/screen-time/daily"_s, R"({"deviceId":"D1","date":"2024-05-01T22:00:00Z","totalMinutes":95,
         "appUsage":[{"identifier":"org.mozilla.firefox","name":"Firefox","minutes":42}]})")},
    {"sendDailyScreenTime with no applications keeps an empty list",
     [](Client c) { return sent(c.sendDailyScreenTime(dailyUpload(false))); }, answer("{}"),
     post(u"/screen-time/daily"_s,
          R"({"deviceId":"D1","date":"2024-05-01T22:00:00Z","totalMinutes":95,"appUsage":[]})")},
    {"getNotificationPreferences",
     [](Client c) {
         return checked(c.getNotificationPreferences(), [](const NotificationPreferences &prefs) {
             EXPECT_TRUE(prefs.authorityRequests);
             EXPECT_FALSE(prefs.limitWarnings);
         });
     },
     answer(fx::kNotificationPreferences), get(u"/notifications/preferences"_s)},
    {"updateNotificationPreferences sends all six and answers the backend's copy",
     [](Client c) {
         // A default-constructed value sends all six flags as false. The result is decoded from
         // the reply, so its blockAlerts comes from the fixture, not from what was sent.
         return checked(c.updateNotificationPreferences(NotificationPreferences{}),
                        [](const NotificationPreferences &copy) { EXPECT_TRUE(copy.blockAlerts); });
     },
     answer(fx::kNotificationPreferences),
     put(u"/notifications/preferences"_s,
         R"({"blockAlerts":false,"streakReminders":false,"taskNotifications":false,"dailySummary":false,
         "authorityRequests":false,"limitWarnings":false})")},
};

// --- sharing ------------------------------------------------------------------------

const Contract kSharing[] = {
    {"generateSharingCode",
     [](Client c) {
         // Generating a code is a POST with no body.
         return checked(c.generateSharingCode(), [](const auto &result) { EXPECT_EQ(result.code, u"QM-7K2P"_s); });
     },
     answer(fx::kSharingCode), post(u"/sharing/generate"_s)},
    {"getMySharingCode",
     [](Client c) {
         // The result is optional; the check requires it to hold a value whose isActive is true.
         return checked(c.getMySharingCode(), [](const auto &result) { EXPECT_TRUE(result && result->isActive); });
     },
     answer(fx::kSharingCode), get(u"/sharing/my-code"_s)},
    {"linkWithCode sends the code as typed",
     [](Client c) {
         // The code goes out as typed, with spaces and lowercase kept; the next row shows that a
         // connection without role fails to decode.
         return checked(c.linkWithCode(u"  qm-7k2p "_s),
                        [](const auto &result) { EXPECT_EQ(result.connection.controllerName, u"Grace"_s); });
     },
     answer(fx::kLinkCodeResponse), post(u"/sharing/link"_s, R"({"code":"  qm-7k2p "})")},
    {"linkWithCode answered with an incomplete connection", [](Client c) { return sent(c.linkWithCode(u"QM-7K2P"_s)); },
     answer(R"({"connection":)" + without(fx::kSharingConnection, u"role"_s) + "}"),
     post(u"/sharing/link"_s, R"({"code":"QM-7K2P"})"), Outcome::decodingError},
    {"getSharingConnections",
     [](Client c) {
         // The next row shows that one list element holding only an id fails the whole list with a
         // decoding error.
         return checked(c.getSharingConnections(), [](const QList<SharingConnection> &connections) {
             EXPECT_EQ(connections.size(), 1);
             EXPECT_EQ(connections.value(0).dailyLimitMinutes, 120);
         });
     },
     answer(list(fx::kSharingConnection)), get(u"/sharing/connections"_s)},
    {"getSharingConnections with one malformed element", [](Client c) { return sent(c.getSharingConnections()); },
     answer("[" + fx::kSharingConnection + R"(,{"id":"C2"}])"), get(u"/sharing/connections"_s), Outcome::decodingError},
    {"getControlledUsers",
     [](Client c) {
         return checked(c.getControlledUsers(), [](const QList<ControlledUserSummary> &users) {
             EXPECT_EQ(users.size(), 1);
             // guardianRules is optional per summary; value_or yields an empty list when it is
             // absent, so the size check also fails if the key is missing.
             EXPECT_EQ(users.value(0).guardianRules.value_or(QList<GuardianBlockRule>{}).size(), 1);
         });
     },
     answer(list(fx::kControlledUserSummary)), get(u"/sharing/controlled-users"_s)},
    {"getControlledUsers with none",
     [](Client c) {
         // The setDailyLimit rows after this one put the connection id and the minutes in a PUT
         // body; a reply not shaped like a connection still completes.
         return checked(c.getControlledUsers(), [](const auto &result) { EXPECT_TRUE(result.isEmpty()); });
     },
     answer("[]"), get(u"/sharing/controlled-users"_s)},
    {"setDailyLimit", [](Client c) { return sent(c.setDailyLimit(u"C1"_s, 45)); }, answer(fx::kSharingConnection),
     put(u"/sharing/limit"_s, R"({"connectionId":"C1","dailyLimitMinutes":45})")},
    {"setDailyLimit answered with something other than a connection still sets it",
     [](Client c) { return sent(c.setDailyLimit(u"C1"_s, 480)); }, answer(R"({"updated":true})"),
     put(u"/sharing/limit"_s, R"({"connectionId":"C1","dailyLimitMinutes":480})")},
    {"deleteConnection escapes the id", [](Client c) { return sent(c.deleteConnection(u"c 1"_s)); },
     answer(R"({"deleted":"yes"})"), del(u"/sharing/connections/c%201"_s)},
};

// --- guardian ---------------------------------------------------------------------

// The rule row's switch: the new value and nothing else.
UpdateGuardianRuleBody ruleSwitch(bool enabled)
{
    // Only enabled is set, so the expected body is just {"enabled":...} and fields left unset stay
    // out.
    UpdateGuardianRuleBody body;
    body.enabled = enabled;
    return body;
}

GuardianConnectionSettings permanentMode()
{
    // Only the mode is set, so the expected body carries flexibilityMode alone.
    GuardianConnectionSettings settings;
    settings.flexibilityMode = u"permanent"_s;
    return settings;
}

const Contract kGuardian[] = {
    {"createGuardianRule",
     [](Client c) {
         // The connection id becomes a path segment, C 1 becoming C%201, and the body is the
         // fixture's own JSON.
         return checked(c.createGuardianRule(u"C 1"_s, record<CreateGuardianRuleBody>(fx::kCreateGuardianRuleBody)),
                        [](const GuardianBlockRule &rule) { EXPECT_EQ(rule.controllerUserId, u"U2"_s); });
     },
     answer(fx::kGuardianBlockRule), post(u"/guardian/connections/C%201/rules"_s, fx::kCreateGuardianRuleBody.c_str())},
    {"updateGuardianRule with only the switch",
     [](Client c) {
         return checked(c.updateGuardianRule(u"GR 1"_s, ruleSwitch(true)),
                        [](const auto &result) { EXPECT_TRUE(result.enabled); });
     },
     answer(fx::kGuardianBlockRule), put(u"/guardian/rules/GR%201"_s, R"({"enabled":true})")},
    {"updateGuardianRule answered without controllerUserId",
     [](Client c) { return sent(c.updateGuardianRule(u"GR1"_s, ruleSwitch(false))); },
     answer(without(fx::kGuardianBlockRule, u"controllerUserId"_s)),
     put(u"/guardian/rules/GR1"_s, R"({"enabled":false})"), Outcome::decodingError},
    {"deleteGuardianRule escapes a space", [](Client c) { return sent(c.deleteGuardianRule(u"r 1"_s)); },
     answer(R"({"success":true})"), del(u"/guardian/rules/r%201"_s)},
    {"deleteGuardianRule keeps a slash inside its one segment; a message answer will do",
     [](Client c) { return sent(c.deleteGuardianRule(u"a/b"_s)); }, answer(R"({"message":"deleted"})"),
     del(u"/guardian/rules/a%2Fb"_s)},
    {"updateConnectionSettings with the automatic illustration sends {}",
     [](Client c) {
         // A default settings value sends {}; the flexibilityMode in the result comes from the
         // reply fixture.
         return checked(c.updateConnectionSettings(u"C 1"_s, GuardianConnectionSettings{}),
                        [](const auto &result) { EXPECT_EQ(result.flexibilityMode, u"permanent"_s); });
     },
     answer(fx::kSharingConnection), put(u"/guardian/connections/C%201/settings"_s, "{}")},
    {"updateConnectionSettings with the mode only",
     [](Client c) { return sent(c.updateConnectionSettings(u"C1"_s, permanentMode())); },
     answer(fx::kSharingConnection), put(u"/guardian/connections/C1/settings"_s, R"({"flexibilityMode":"permanent"})")},
    {"getGuardianActivity",
     [](Client c) {
         // days always goes in the query, even zero as days=0.
         return checked(c.getGuardianActivity(u"c1"_s, 7), [](const QList<GuardianActivityEvent> &events) {
             EXPECT_EQ(events.size(), 1);
             EXPECT_EQ(events.value(0).id, 42);
         });
     },
     answer(list(fx::kGuardianActivityEvent)), get(u"/guardian/connections/c1/activity"_s, u"days=7"_s)},
    {"getGuardianActivity for no days", [](Client c) { return sent(c.getGuardianActivity(u"c 1"_s, 0)); }, answer("[]"),
     get(u"/guardian/connections/c%201/activity"_s, u"days=0"_s)},
    {"assignGuardianTask",
     [](Client c) {
         // The same task body as createTask is posted, under the connection's path.
         return checked(c.assignGuardianTask(u"C 1"_s, record<CreateTaskBody>(fx::kCreateTaskBody)),
                        [](const auto &result) { EXPECT_EQ(result.title, u"Read"_s); });
     },
     answer(fx::kTask), post(u"/guardian/connections/C%201/tasks"_s, fx::kCreateTaskBody.c_str())},
    {"getIllustrations",
     [](Client c) {
         return checked(c.getIllustrations(), [](const QList<IllustrationOption> &options) {
             EXPECT_EQ(options.size(), 1);
             EXPECT_EQ(options.value(0).key, u"ill-owl"_s);
         });
     },
     answer(list(fx::kIllustrationOption)), get(u"/guardian/illustrations"_s)},
    {"reportTampering with details",
     [](Client c) {
         // details is sent when given; the next row shows it left out when absent, and a 204 with
         // no body still completes.
         return sent(c.reportTampering(u"app_deletion_attempt"_s, u"App terminated while in permanent mode"_s));
     },
     answer(R"({"success":true})"),
     post(u"/guardian/tampering"_s,
          R"({"eventType":"app_deletion_attempt","details":"App terminated while in permanent mode"})")},
    {"reportTampering without details leaves the key out; 204 completes it",
     [](Client c) { return sent(c.reportTampering(u"bypass_attempt"_s)); }, DevReply::raw(204, {}, "application/json"),
     post(u"/guardian/tampering"_s, R"({"eventType":"bypass_attempt"})")},
};

// --- the runner -----------------------------------------------------------------------

class EndpointContractTest : public test::BackendTest
{
protected:
    // Runs one row on a signed-in client and checks the request that reached
    // the backend.
    void check(APIService &client, const Contract &row)
    {
        SCOPED_TRACE(row.name);
        // Clears the backend's request log so that the count below holds only this row's request.
        backend.clearRequests();
        const Wire &wire = row.sent;
        // A nothing-sent row gets no scripted reply; any request it made would fail the
        // empty-requests check below.
        if (!wire.path.isEmpty())
            backend.script(wire.method, wire.path, row.reply);

        Outcome outcome = Outcome::completes;
        // Runs the row's task to its end; exceptions from the call or from its value checks land
        // in the handlers below.
        try {
            test::run(row.call(client));
        } catch (const DecodingError &) {
            outcome = Outcome::decodingError;
        } catch (const APIError &error) {
            // Only the invalidURL and server kinds are expected. Any other kind maps to completes
            // just so ADD_FAILURE can flag it, since a completes row would otherwise pass the
            // outcome check.
            outcome = error.kind() == APIError::Kind::invalidURL ? Outcome::invalidURL
                : error.kind() == APIError::Kind::server         ? Outcome::serverError
                                                                 : Outcome::completes;
            if (outcome == Outcome::completes)
                ADD_FAILURE() << "unexpected error: " << error.what();
        }
        EXPECT_EQ(outcome, row.outcome);

        // For a nothing-sent row, the only check is that no request reached the backend.
        if (wire.path.isEmpty()) {
            EXPECT_TRUE(backend.requests().isEmpty());
            return;
        }
        // Exactly one request per row, so a repeated or extra call fails here.
        ASSERT_EQ(backend.requests().size(), 1);
        const dev::DevRequest &sent = backend.requests().first();
        // Compared as std::string so gtest prints readable values on a mismatch.
        EXPECT_EQ(sent.method.toStdString(), wire.method.toStdString());
        EXPECT_EQ(sent.path.toStdString(), wire.path.toStdString());
        EXPECT_EQ(sent.query.toStdString(), wire.query.toStdString());
        // Bodies are compared as parsed JSON, so key order and whitespace do not matter, including
        // the line breaks inside the rows' raw strings.
        if (wire.body) {
            const QJsonDocument expected = QJsonDocument::fromJson(wire.body);
            // A row body that does not parse gives a null document, which would otherwise equal an
            // unparsable sent body.
            ASSERT_FALSE(expected.isNull()) << "the row's body is no JSON";
            EXPECT_EQ(QJsonDocument::fromJson(sent.body), expected)
                << "sent: " << sent.body.toStdString()
                << "\nwanted: " << expected.toJson(QJsonDocument::Compact).toStdString();
        } else {
            // A row without a body requires the request to have none, so "{}" and an empty body
            // are told apart.
            EXPECT_TRUE(sent.body.isEmpty()) << "sent: " << sent.body.toStdString();
        }
        // Signed-in rows must carry the fixture's access token as a Bearer header; pre-sign-in
        // rows must carry no Authorization header at all.
        if (wire.authenticated)
            EXPECT_EQ(sent.header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
        else
            EXPECT_FALSE(sent.header("Authorization")) << "sent the bearer token";
    }

    template <size_t N>
    void checkAll(const Contract (&rows)[N])
    {
        // All rows of one table share a single signed-in client, so a row that ended or renewed
        // the session would affect later rows; the checks after the loop catch that.
        auto client = signedInClient();
        for (const Contract &row : rows)
            check(*client, row);
        // No answer in these tables ends or renews the session.
        EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 0);
        EXPECT_TRUE(client->isAuthenticated());
    }
};

TEST_F(EndpointContractTest, AccountDevicesAndConfiguration)
{
    checkAll(kAccount);
}
TEST_F(EndpointContractTest, BlockRulesAndSchedules)
{
    checkAll(kBlocking);
}
TEST_F(EndpointContractTest, TasksGroupsAndLeaderboards)
{
    checkAll(kTasks);
}
TEST_F(EndpointContractTest, StreakBudgetScreenTimeAndNotifications)
{
    checkAll(kProgress);
}
TEST_F(EndpointContractTest, Sharing)
{
    checkAll(kSharing);
}
TEST_F(EndpointContractTest, Guardian)
{
    checkAll(kGuardian);
}

} // namespace
} // namespace qm
