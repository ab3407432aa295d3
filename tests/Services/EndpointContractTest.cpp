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

QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

DevReply answer(const std::string &json, int status = 200)
{
    return DevReply::raw(status, bytes(json), "application/json");
}

std::string list(const std::string &element)
{
    return "[" + element + "]";
}

template <typename T>
T record(const std::string &json)
{
    return decodeJsonBytes<T>(bytes(json));
}

// The fixture with one key taken out.
std::string without(const std::string &json, const QString &key)
{
    QJsonObject object = QJsonDocument::fromJson(bytes(json)).object();
    object.remove(key);
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

const char *const kNoBody = nullptr;

enum class Outcome { completes, decodingError, invalidURL, serverError };

void PrintTo(Outcome outcome, std::ostream *os)
{
    static const char *const names[] = {"completes", "decoding error", "invalid URL", "server error"};
    *os << names[int(outcome)];
}

struct Contract
{
    const char *name;
    // Calls the operation and checks what it returned.
    std::function<QCoro::Task<void>(APIService &)> call;
    DevReply reply;
    // What reaches the backend. An empty path: nothing may be sent.
    QByteArray method;
    QString path; // escaping kept
    QString query = {};
    const char *body = kNoBody; // JSON; kNoBody: no body at all
    bool authenticated = true;
    Outcome outcome = Outcome::completes;
};

using Client = APIService &;
using Done = QCoro::Task<void>;

// --- account, devices and configuration ----------------------------------------

const Contract kAccount[] = {
    {"getAppConfig",
     [](Client c) -> Done {
         auto reply = c.getAppConfig();
         const AppConfig config = co_await std::move(reply);
         EXPECT_EQ(config.minVersion, u"1.0.0"_s);
         EXPECT_EQ(config.forceUpdateUrl, u"https://example.com/get"_s);
     },
     answer(fx::kAppConfig),
     "GET",
     u"/app-config"_s,
     {},
     kNoBody,
     false},
    {"getAppConfig refused with 401 is a plain server error",
     [](Client c) -> Done {
         auto reply = c.getAppConfig();
         co_await std::move(reply);
     },
     DevReply::error(401, u"Nope"_s),
     "GET",
     u"/app-config"_s,
     {},
     kNoBody,
     false,
     Outcome::serverError},
    {"requestDeviceCode",
     [](Client c) -> Done {
         auto reply = c.requestDeviceCode();
         const DeviceCodeResponse code = co_await std::move(reply);
         EXPECT_EQ(code.deviceCode, u"dc-123"_s);
         EXPECT_EQ(code.interval, 5);
     },
     answer(fx::kDeviceCodeResponse),
     "POST",
     u"/auth/device-code"_s,
     {},
     kNoBody,
     false},
    {"pollDeviceCode sends the code unchanged in its snake-case body",
     [](Client c) -> Done {
         auto reply = c.pollDeviceCode(u" dc 123+ "_s);
         const DeviceCodePollResponse poll = co_await std::move(reply);
         EXPECT_EQ(poll.status, u"approved"_s);
         EXPECT_EQ(poll.user.value_or(QMUser{}).email, u"ada@example.com"_s);
     },
     answer(fx::kDeviceCodePollResponse),
     "POST",
     u"/auth/device-code/poll"_s,
     {},
     R"({"device_code":" dc 123+ "})",
     false},
    {"registerDevice",
     [](Client c) -> Done {
         auto reply = c.registerDevice(u"Ada's desk"_s, u"macos"_s);
         const QMDevice device = co_await std::move(reply);
         EXPECT_EQ(device.id, u"D1"_s);
         EXPECT_TRUE(device.isActive);
     },
     answer(fx::kDevice),
     "POST",
     u"/devices"_s,
     {},
     R"({"deviceName":"Ada's desk","platform":"macos"})"},
    {"registerDevice answered without isActive",
     [](Client c) -> Done {
         auto reply = c.registerDevice(u"Mac"_s, u"macos"_s);
         co_await std::move(reply);
     },
     answer(without(fx::kDevice, u"isActive"_s)),
     "POST",
     u"/devices"_s,
     {},
     R"({"deviceName":"Mac","platform":"macos"})",
     true,
     Outcome::decodingError},
    {"getDevices",
     [](Client c) -> Done {
         auto reply = c.getDevices();
         const QList<QMDevice> devices = co_await std::move(reply);
         EXPECT_EQ(devices.size(), 1);
         EXPECT_EQ(devices.value(0).platform, u"macos"_s);
     },
     answer(list(fx::kDevice)), "GET", u"/devices"_s},
    {"getDevices with no devices",
     [](Client c) -> Done {
         auto reply = c.getDevices();
         const auto result = co_await std::move(reply);
         EXPECT_TRUE(result.isEmpty());
     },
     answer("[]"), "GET", u"/devices"_s},
    {"sendHeartbeat escapes the device id and always says blocking was active",
     [](Client c) -> Done {
         auto reply = c.sendHeartbeat(u"dev 1"_s, 0);
         co_await std::move(reply);
     },
     answer(R"({"ok":true})"),
     "POST",
     u"/devices/dev%201/heartbeat"_s,
     {},
     R"({"blockedAttempts":0,"blockingWasActive":true})"},
    {"getMe",
     [](Client c) -> Done {
         auto reply = c.getMe();
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.displayName, u"Ada"_s);
     },
     answer(fx::kUser), "GET", u"/auth/me"_s},
    {"registerPushToken without a device leaves the key out",
     [](Client c) -> Done {
         auto reply = c.registerPushToken(u"0a1b"_s, u"apns"_s);
         co_await std::move(reply);
     },
     answer("{}"),
     "POST",
     u"/notifications/register"_s,
     {},
     R"({"token":"0a1b","platform":"apns"})"},
    {"registerPushToken with a device; any acknowledgement will do",
     [](Client c) -> Done {
         auto reply = c.registerPushToken(u"0a1b"_s, u"apns"_s, u"D1"_s);
         co_await std::move(reply);
     },
     answer(R"({"registered":true})"),
     "POST",
     u"/notifications/register"_s,
     {},
     R"({"token":"0a1b","platform":"apns","deviceId":"D1"})"},
    {"deleteAccount sends no body; an answer nobody reads cannot fail it",
     [](Client c) -> Done {
         auto reply = c.deleteAccount();
         co_await std::move(reply);
     },
     answer("[]"), "DELETE", u"/auth/account"_s},
    {"exportUserData",
     [](Client c) -> Done {
         auto reply = c.exportUserData();
         const UserDataExport data = co_await std::move(reply);
         EXPECT_EQ(data.user.id, u"U1"_s);
         EXPECT_EQ(data.blockRules.size(), 1);
         EXPECT_EQ(data.tasks.size(), 1);
     },
     answer(fx::kUserDataExport), "GET", u"/auth/export"_s},
    {"exportUserData with one undecodable rule fails as a whole",
     [](Client c) -> Done {
         auto reply = c.exportUserData();
         co_await std::move(reply);
     },
     answer(R"({"user":)" + fx::kUser + R"(,"devices":[],"blockRules":[)" + without(fx::kBlockRule, u"unblockPolicy"_s)
            + R"(],"schedules":[],"tasks":[]})"),
     "GET",
     u"/auth/export"_s,
     {},
     kNoBody,
     true,
     Outcome::decodingError},
};

// --- block rules and schedules -----------------------------------------------------

BlockRule plainRule()
{
    BlockRule rule;
    rule.id = u"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s;
    rule.category = u"social_media"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"strict"_s;
    return rule;
}

BlockSchedule alwaysSchedule()
{
    BlockSchedule schedule;
    schedule.id = u"S2"_s;
    schedule.name = u"Always"_s;
    schedule.scheduleType = u"always"_s;
    schedule.timezone = u"Europe/Istanbul"_s;
    schedule.enabled = true;
    return schedule;
}

const Contract kBlocking[] = {
    {"getBlockRules",
     [](Client c) -> Done {
         auto reply = c.getBlockRules();
         const QList<BlockRule> rules = co_await std::move(reply);
         EXPECT_EQ(rules.size(), 1);
         EXPECT_EQ(rules.value(0).cooldownHours, 24);
     },
     answer(list(fx::kBlockRule)), "GET", u"/block-rules"_s},
    {"getBlockRules with no rules",
     [](Client c) -> Done {
         auto reply = c.getBlockRules();
         const auto result = co_await std::move(reply);
         EXPECT_TRUE(result.isEmpty());
     },
     answer("[]"), "GET", u"/block-rules"_s},
    {"getBlockRules with one rule lacking its policy",
     [](Client c) -> Done {
         auto reply = c.getBlockRules();
         co_await std::move(reply);
     },
     answer("[" + fx::kBlockRule + "," + without(fx::kBlockRule, u"unblockPolicy"_s) + "]"),
     "GET",
     u"/block-rules"_s,
     {},
     kNoBody,
     true,
     Outcome::decodingError},
    {"createBlockRule sends the whole rule",
     [](Client c) -> Done {
         auto reply = c.createBlockRule(record<BlockRule>(fx::kBlockRule));
         const BlockRule created = co_await std::move(reply);
         EXPECT_EQ(created.id, u"R1"_s);
     },
     answer(fx::kBlockRule),
     "POST",
     u"/block-rules"_s,
     {},
     fx::kBlockRule.c_str()},
    {"createBlockRule leaves out what the rule does not have",
     [](Client c) -> Done {
         auto reply = c.createBlockRule(plainRule());
         co_await std::move(reply);
     },
     answer(fx::kBlockRule),
     "POST",
     u"/block-rules"_s,
     {},
     R"({"id":"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90","category":"social_media","enabled":true,
         "customDomains":[],"excludedDomains":[],"unblockPolicy":"strict"})"},
    {"deleteBlockRule with an id made here goes out unchanged",
     [](Client c) -> Done {
         auto reply = c.deleteBlockRule(u"6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s);
         co_await std::move(reply);
     },
     answer(R"({"deleted":true})"), "DELETE", u"/block-rules/6F1C2A9E-0B7D-4C3E-9A51-2D8E4F6A7B90"_s},
    {"deleteBlockRule answered with 204 and no body",
     [](Client c) -> Done {
         auto reply = c.deleteBlockRule(u"R 1"_s);
         co_await std::move(reply);
     },
     DevReply::raw(204, {}, "application/json"), "DELETE", u"/block-rules/R%201"_s},
    {"deleteBlockRule with an empty id is never sent",
     [](Client c) -> Done {
         auto reply = c.deleteBlockRule(QString());
         co_await std::move(reply);
     },
     {},
     {},
     {},
     {},
     kNoBody,
     true,
     Outcome::invalidURL},
    {"getEffectiveRules",
     [](Client c) -> Done {
         auto reply = c.getEffectiveRules();
         const EffectiveRulesResponse effective = co_await std::move(reply);
         EXPECT_EQ(effective.rules.size(), 1);
         EXPECT_EQ(effective.guardianConnections.size(), 1);
     },
     answer(fx::kEffectiveRulesResponse), "GET", u"/block-rules/effective"_s},
    {"getEffectiveRules without guardianConnections",
     [](Client c) -> Done {
         auto reply = c.getEffectiveRules();
         co_await std::move(reply);
     },
     answer(without(fx::kEffectiveRulesResponse, u"guardianConnections"_s)),
     "GET",
     u"/block-rules/effective"_s,
     {},
     kNoBody,
     true,
     Outcome::decodingError},
    {"getSchedules",
     [](Client c) -> Done {
         auto reply = c.getSchedules();
         const QList<BlockSchedule> schedules = co_await std::move(reply);
         EXPECT_EQ(schedules.size(), 1);
         EXPECT_EQ(schedules.value(0).name, u"Work hours"_s);
     },
     answer(list(fx::kBlockSchedule)), "GET", u"/schedules"_s},
    {"createSchedule sends the whole schedule",
     [](Client c) -> Done {
         auto reply = c.createSchedule(record<BlockSchedule>(fx::kBlockSchedule));
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.id, u"S1"_s);
     },
     answer(fx::kBlockSchedule),
     "POST",
     u"/schedules"_s,
     {},
     fx::kBlockSchedule.c_str()},
    {"createSchedule for an always schedule has no days or times",
     [](Client c) -> Done {
         auto reply = c.createSchedule(alwaysSchedule());
         co_await std::move(reply);
     },
     answer(fx::kBlockSchedule),
     "POST",
     u"/schedules"_s,
     {},
     R"({"id":"S2","name":"Always","scheduleType":"always","timezone":"Europe/Istanbul","ruleIds":[],
         "enabled":true})"},
    {"deleteSchedule escapes a space",
     [](Client c) -> Done {
         auto reply = c.deleteSchedule(u"a b"_s);
         co_await std::move(reply);
     },
     answer("{}"), "DELETE", u"/schedules/a%20b"_s},
    {"deleteSchedule escapes a semicolon",
     [](Client c) -> Done {
         auto reply = c.deleteSchedule(u"a;b"_s);
         co_await std::move(reply);
     },
     answer("{}"), "DELETE", u"/schedules/a%3Bb"_s},
    {"deleteSchedule keeps a slash inside its one segment",
     [](Client c) -> Done {
         auto reply = c.deleteSchedule(u"a/b"_s);
         co_await std::move(reply);
     },
     answer("{}"), "DELETE", u"/schedules/a%2Fb"_s},
};

// --- tasks, groups and leaderboards -------------------------------------------------

const Contract kTasks[] = {
    {"getTasks with neither argument has no query",
     [](Client c) -> Done {
         auto reply = c.getTasks();
         const QList<QMTask> tasks = co_await std::move(reply);
         EXPECT_EQ(tasks.size(), 1);
         EXPECT_EQ(tasks.value(0).assignerName, u"Grace"_s);
     },
     answer(list(fx::kTask)), "GET", u"/tasks"_s},
    {"getTasks with a role only",
     [](Client c) -> Done {
         auto reply = c.getTasks(std::nullopt, u"assigner"_s);
         co_await std::move(reply);
     },
     answer("[]"), "GET", u"/tasks"_s, u"role=assigner"_s},
    {"getTasks with both, encoded in full; an empty text is a value",
     [](Client c) -> Done {
         auto reply = c.getTasks(u"a+b&c=d"_s, u""_s);
         co_await std::move(reply);
     },
     answer("[]"), "GET", u"/tasks"_s, u"groupId=a%2Bb%26c%3Dd&role="_s},
    {"getTasks with one task lacking a required key",
     [](Client c) -> Done {
         auto reply = c.getTasks();
         co_await std::move(reply);
     },
     answer(list(without(fx::kTask, u"assigneeId"_s))),
     "GET",
     u"/tasks"_s,
     {},
     kNoBody,
     true,
     Outcome::decodingError},
    {"createTask",
     [](Client c) -> Done {
         auto reply = c.createTask(record<CreateTaskBody>(fx::kCreateTaskBody));
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.id, u"T1"_s);
     },
     answer(fx::kTask),
     "POST",
     u"/tasks"_s,
     {},
     fx::kCreateTaskBody.c_str()},
    {"completeTask without a proof sends an empty object",
     [](Client c) -> Done {
         auto reply = c.completeTask(u"T 1"_s);
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.status, u"completed"_s);
     },
     answer(fx::kTask),
     "POST",
     u"/tasks/T%201/complete"_s,
     {},
     "{}"},
    {"completeTask with a proof",
     [](Client c) -> Done {
         auto reply = c.completeTask(u"T1"_s, record<TaskProof>(fx::kTaskProof));
         co_await std::move(reply);
     },
     answer(fx::kTask),
     "POST",
     u"/tasks/T1/complete"_s,
     {},
     fx::kTaskProof.c_str()},
    {"approveTask sends no body; ids with ; # and / are escaped",
     [](Client c) -> Done {
         auto reply = c.approveTask(u"t 1;#/x"_s);
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.id, u"T1"_s);
     },
     answer(fx::kTask), "POST", u"/tasks/t%201%3B%23%2Fx/approve"_s},
    {"rejectTask without a reason sends an empty object",
     [](Client c) -> Done {
         auto reply = c.rejectTask(u"T1"_s);
         co_await std::move(reply);
     },
     answer(fx::kTask),
     "POST",
     u"/tasks/T1/reject"_s,
     {},
     "{}"},
    {"rejectTask with a reason",
     [](Client c) -> Done {
         auto reply = c.rejectTask(u"T 1"_s, u"Not done"_s);
         co_await std::move(reply);
     },
     answer(fx::kTask),
     "POST",
     u"/tasks/T%201/reject"_s,
     {},
     R"({"reason":"Not done"})"},
    {"getTaskTemplates",
     [](Client c) -> Done {
         auto reply = c.getTaskTemplates();
         const QList<TaskTemplate> templates = co_await std::move(reply);
         EXPECT_EQ(templates.size(), 1);
         EXPECT_EQ(templates.value(0).rewardMinutes, 15);
     },
     answer(list(fx::kTaskTemplate)), "GET", u"/tasks/templates"_s},
    {"getGroupDashboard",
     [](Client c) -> Done {
         auto reply = c.getGroupDashboard(u"default"_s);
         const QList<GroupDashboardEntry> entries = co_await std::move(reply);
         EXPECT_EQ(entries.size(), 1);
         EXPECT_EQ(entries.value(0).screenTimeToday, 75);
     },
     answer(list(fx::kGroupDashboardEntry)), "GET", u"/groups/default/dashboard"_s},
    {"getLeaderboardStreak",
     [](Client c) -> Done {
         auto reply = c.getLeaderboardStreak(u"G1"_s);
         const QList<LeaderboardEntry> entries = co_await std::move(reply);
         EXPECT_EQ(entries.size(), 1);
         EXPECT_EQ(entries.value(0).focusHours, 2.5);
     },
     answer(list(fx::kLeaderboardEntry)), "GET", u"/leaderboard/streak"_s, u"groupId=G1"_s},
    {"getLeaderboardFocus",
     [](Client c) -> Done {
         auto reply = c.getLeaderboardFocus(u"G1"_s, u"week"_s);
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.size(), 1);
     },
     answer(list(fx::kLeaderboardEntry)), "GET", u"/leaderboard/focus"_s, u"groupId=G1&period=week"_s},
    {"getLeaderboardScreenTime",
     [](Client c) -> Done {
         auto reply = c.getLeaderboardScreenTime(u"G 1"_s, u"month"_s);
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.size(), 1);
     },
     answer(list(fx::kLeaderboardEntry)), "GET", u"/leaderboard/screen-time"_s, u"groupId=G%201&period=month"_s},
};

// --- streak, budget, screen time and notification preferences ------------------------

AppUsageEntry firefoxUsage()
{
    AppUsageEntry entry;
    entry.identifier = u"org.mozilla.firefox"_s;
    entry.name = u"Firefox"_s;
    entry.minutes = 42;
    return entry;
}

// Today's upload as the tracker sends it, with or without one application.
DailyScreenTime dailyUpload(bool withApplication)
{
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

const Contract kProgress[] = {
    {"getStreak",
     [](Client c) -> Done {
         auto reply = c.getStreak();
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.longestStreakDays, 9);
     },
     answer(fx::kStreak), "GET", u"/stats/streak"_s},
    {"getScreenTimeBudget",
     [](Client c) -> Done {
         auto reply = c.getScreenTimeBudget();
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.usedMinutesToday, 95);
     },
     answer(fx::kScreenTimeBudget), "GET", u"/sharing/budget"_s},
    {"reportUsage",
     [](Client c) -> Done {
         auto reply = c.reportUsage(12);
         co_await std::move(reply);
     },
     answer(R"({"success":true})"),
     "POST",
     u"/sharing/report-usage"_s,
     {},
     R"({"usedMinutes":12})"},
    {"reportUsage sends a negative count unchanged",
     [](Client c) -> Done {
         auto reply = c.reportUsage(-3);
         co_await std::move(reply);
     },
     answer("{}"),
     "POST",
     u"/sharing/report-usage"_s,
     {},
     R"({"usedMinutes":-3})"},
    {"getScreenTimeReport for a week",
     [](Client c) -> Done {
         auto reply = c.getScreenTimeReport(u"week"_s);
         const ScreenTimeReport report = co_await std::move(reply);
         EXPECT_EQ(report.totalPickups, 70);
         EXPECT_EQ(report.days.size(), 1);
     },
     answer(fx::kScreenTimeReport), "GET", u"/screen-time/report"_s, u"period=week"_s},
    {"getScreenTimeReport for a month",
     [](Client c) -> Done {
         auto reply = c.getScreenTimeReport(u"month"_s);
         co_await std::move(reply);
     },
     answer(fx::kScreenTimeReport), "GET", u"/screen-time/report"_s, u"period=month"_s},
    {"sendDailyScreenTime writes only what the day holds",
     [](Client c) -> Done {
         auto reply = c.sendDailyScreenTime(dailyUpload(true));
         co_await std::move(reply);
     },
     answer(R"({"ok":"stored"})"),
     "POST",
     u"/screen-time/daily"_s,
     {},
     R"({"deviceId":"D1","date":"2024-05-01T22:00:00Z","totalMinutes":95,
         "appUsage":[{"identifier":"org.mozilla.firefox","name":"Firefox","minutes":42}]})"},
    {"sendDailyScreenTime with no applications keeps an empty list",
     [](Client c) -> Done {
         auto reply = c.sendDailyScreenTime(dailyUpload(false));
         co_await std::move(reply);
     },
     answer("{}"),
     "POST",
     u"/screen-time/daily"_s,
     {},
     R"({"deviceId":"D1","date":"2024-05-01T22:00:00Z","totalMinutes":95,"appUsage":[]})"},
    {"getNotificationPreferences",
     [](Client c) -> Done {
         auto reply = c.getNotificationPreferences();
         const NotificationPreferences prefs = co_await std::move(reply);
         EXPECT_TRUE(prefs.authorityRequests);
         EXPECT_FALSE(prefs.limitWarnings);
     },
     answer(fx::kNotificationPreferences), "GET", u"/notifications/preferences"_s},
    {"updateNotificationPreferences sends all six and answers the backend's copy",
     [](Client c) -> Done {
         auto reply = c.updateNotificationPreferences(NotificationPreferences{});
         const NotificationPreferences copy = co_await std::move(reply);
         EXPECT_TRUE(copy.blockAlerts);
     },
     answer(fx::kNotificationPreferences),
     "PUT",
     u"/notifications/preferences"_s,
     {},
     R"({"blockAlerts":false,"streakReminders":false,"taskNotifications":false,"dailySummary":false,
         "authorityRequests":false,"limitWarnings":false})"},
};

// --- sharing ------------------------------------------------------------------------

const Contract kSharing[] = {
    {"generateSharingCode",
     [](Client c) -> Done {
         auto reply = c.generateSharingCode();
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.code, u"QM-7K2P"_s);
     },
     answer(fx::kSharingCode), "POST", u"/sharing/generate"_s},
    {"getMySharingCode",
     [](Client c) -> Done {
         auto reply = c.getMySharingCode();
         const auto result = co_await std::move(reply);
         EXPECT_TRUE(result.isActive);
     },
     answer(fx::kSharingCode), "GET", u"/sharing/my-code"_s},
    {"linkWithCode sends the code as typed",
     [](Client c) -> Done {
         auto reply = c.linkWithCode(u"  qm-7k2p "_s);
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.connection.controllerName, u"Grace"_s);
     },
     answer(fx::kLinkCodeResponse),
     "POST",
     u"/sharing/link"_s,
     {},
     R"({"code":"  qm-7k2p "})"},
    {"linkWithCode answered with an incomplete connection",
     [](Client c) -> Done {
         auto reply = c.linkWithCode(u"QM-7K2P"_s);
         co_await std::move(reply);
     },
     answer(R"({"connection":)" + without(fx::kSharingConnection, u"role"_s) + "}"),
     "POST",
     u"/sharing/link"_s,
     {},
     R"({"code":"QM-7K2P"})",
     true,
     Outcome::decodingError},
    {"getSharingConnections",
     [](Client c) -> Done {
         auto reply = c.getSharingConnections();
         const QList<SharingConnection> connections = co_await std::move(reply);
         EXPECT_EQ(connections.size(), 1);
         EXPECT_EQ(connections.value(0).dailyLimitMinutes, 120);
     },
     answer(list(fx::kSharingConnection)), "GET", u"/sharing/connections"_s},
    {"getSharingConnections with one malformed element",
     [](Client c) -> Done {
         auto reply = c.getSharingConnections();
         co_await std::move(reply);
     },
     answer("[" + fx::kSharingConnection + R"(,{"id":"C2"}])"),
     "GET",
     u"/sharing/connections"_s,
     {},
     kNoBody,
     true,
     Outcome::decodingError},
    {"getControlledUsers",
     [](Client c) -> Done {
         auto reply = c.getControlledUsers();
         const QList<ControlledUserSummary> users = co_await std::move(reply);
         EXPECT_EQ(users.size(), 1);
         EXPECT_EQ(users.value(0).guardianRules.value_or(QList<GuardianBlockRule>{}).size(), 1);
     },
     answer(list(fx::kControlledUserSummary)), "GET", u"/sharing/controlled-users"_s},
    {"getControlledUsers with none",
     [](Client c) -> Done {
         auto reply = c.getControlledUsers();
         const auto result = co_await std::move(reply);
         EXPECT_TRUE(result.isEmpty());
     },
     answer("[]"), "GET", u"/sharing/controlled-users"_s},
    {"setDailyLimit",
     [](Client c) -> Done {
         auto reply = c.setDailyLimit(u"C1"_s, 45);
         co_await std::move(reply);
     },
     answer(fx::kSharingConnection),
     "PUT",
     u"/sharing/limit"_s,
     {},
     R"({"connectionId":"C1","dailyLimitMinutes":45})"},
    {"setDailyLimit answered with something other than a connection still sets it",
     [](Client c) -> Done {
         auto reply = c.setDailyLimit(u"C1"_s, 480);
         co_await std::move(reply);
     },
     answer(R"({"updated":true})"),
     "PUT",
     u"/sharing/limit"_s,
     {},
     R"({"connectionId":"C1","dailyLimitMinutes":480})"},
    {"deleteConnection escapes the id",
     [](Client c) -> Done {
         auto reply = c.deleteConnection(u"c 1"_s);
         co_await std::move(reply);
     },
     answer(R"({"deleted":"yes"})"), "DELETE", u"/sharing/connections/c%201"_s},
};

// --- guardian ---------------------------------------------------------------------

// The rule row's switch: the new value and nothing else.
UpdateGuardianRuleBody ruleSwitch(bool enabled)
{
    UpdateGuardianRuleBody body;
    body.enabled = enabled;
    return body;
}

GuardianConnectionSettings permanentMode()
{
    GuardianConnectionSettings settings;
    settings.flexibilityMode = u"permanent"_s;
    return settings;
}

const Contract kGuardian[] = {
    {"createGuardianRule",
     [](Client c) -> Done {
         auto reply = c.createGuardianRule(u"C 1"_s, record<CreateGuardianRuleBody>(fx::kCreateGuardianRuleBody));
         const GuardianBlockRule rule = co_await std::move(reply);
         EXPECT_EQ(rule.controllerUserId, u"U2"_s);
     },
     answer(fx::kGuardianBlockRule),
     "POST",
     u"/guardian/connections/C%201/rules"_s,
     {},
     fx::kCreateGuardianRuleBody.c_str()},
    {"updateGuardianRule with only the switch",
     [](Client c) -> Done {
         auto reply = c.updateGuardianRule(u"GR 1"_s, ruleSwitch(true));
         const auto result = co_await std::move(reply);
         EXPECT_TRUE(result.enabled);
     },
     answer(fx::kGuardianBlockRule),
     "PUT",
     u"/guardian/rules/GR%201"_s,
     {},
     R"({"enabled":true})"},
    {"updateGuardianRule answered without controllerUserId",
     [](Client c) -> Done {
         auto reply = c.updateGuardianRule(u"GR1"_s, ruleSwitch(false));
         co_await std::move(reply);
     },
     answer(without(fx::kGuardianBlockRule, u"controllerUserId"_s)),
     "PUT",
     u"/guardian/rules/GR1"_s,
     {},
     R"({"enabled":false})",
     true,
     Outcome::decodingError},
    {"deleteGuardianRule escapes a space",
     [](Client c) -> Done {
         auto reply = c.deleteGuardianRule(u"r 1"_s);
         co_await std::move(reply);
     },
     answer(R"({"success":true})"), "DELETE", u"/guardian/rules/r%201"_s},
    {"deleteGuardianRule keeps a slash inside its one segment; a message answer will do",
     [](Client c) -> Done {
         auto reply = c.deleteGuardianRule(u"a/b"_s);
         co_await std::move(reply);
     },
     answer(R"({"message":"deleted"})"), "DELETE", u"/guardian/rules/a%2Fb"_s},
    {"updateConnectionSettings with the automatic illustration sends {}",
     [](Client c) -> Done {
         auto reply = c.updateConnectionSettings(u"C 1"_s, GuardianConnectionSettings{});
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.flexibilityMode, u"permanent"_s);
     },
     answer(fx::kSharingConnection),
     "PUT",
     u"/guardian/connections/C%201/settings"_s,
     {},
     "{}"},
    {"updateConnectionSettings with the mode only",
     [](Client c) -> Done {
         auto reply = c.updateConnectionSettings(u"C1"_s, permanentMode());
         co_await std::move(reply);
     },
     answer(fx::kSharingConnection),
     "PUT",
     u"/guardian/connections/C1/settings"_s,
     {},
     R"({"flexibilityMode":"permanent"})"},
    {"getGuardianActivity",
     [](Client c) -> Done {
         auto reply = c.getGuardianActivity(u"c1"_s, 7);
         const QList<GuardianActivityEvent> events = co_await std::move(reply);
         EXPECT_EQ(events.size(), 1);
         EXPECT_EQ(events.value(0).id, 42);
     },
     answer(list(fx::kGuardianActivityEvent)), "GET", u"/guardian/connections/c1/activity"_s, u"days=7"_s},
    {"getGuardianActivity for no days",
     [](Client c) -> Done {
         auto reply = c.getGuardianActivity(u"c 1"_s, 0);
         co_await std::move(reply);
     },
     answer("[]"), "GET", u"/guardian/connections/c%201/activity"_s, u"days=0"_s},
    {"assignGuardianTask",
     [](Client c) -> Done {
         auto reply = c.assignGuardianTask(u"C 1"_s, record<CreateTaskBody>(fx::kCreateTaskBody));
         const auto result = co_await std::move(reply);
         EXPECT_EQ(result.title, u"Read"_s);
     },
     answer(fx::kTask),
     "POST",
     u"/guardian/connections/C%201/tasks"_s,
     {},
     fx::kCreateTaskBody.c_str()},
    {"getIllustrations",
     [](Client c) -> Done {
         auto reply = c.getIllustrations();
         const QList<IllustrationOption> options = co_await std::move(reply);
         EXPECT_EQ(options.size(), 1);
         EXPECT_EQ(options.value(0).key, u"ill-owl"_s);
     },
     answer(list(fx::kIllustrationOption)), "GET", u"/guardian/illustrations"_s},
    {"reportTampering with details",
     [](Client c) -> Done {
         auto reply = c.reportTampering(u"app_deletion_attempt"_s, u"App terminated while in permanent mode"_s);
         co_await std::move(reply);
     },
     answer(R"({"success":true})"),
     "POST",
     u"/guardian/tampering"_s,
     {},
     R"({"eventType":"app_deletion_attempt","details":"App terminated while in permanent mode"})"},
    {"reportTampering without details leaves the key out; 204 completes it",
     [](Client c) -> Done {
         auto reply = c.reportTampering(u"bypass_attempt"_s);
         co_await std::move(reply);
     },
     DevReply::raw(204, {}, "application/json"),
     "POST",
     u"/guardian/tampering"_s,
     {},
     R"({"eventType":"bypass_attempt"})"},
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
        backend.clearRequests();
        if (!row.path.isEmpty())
            backend.script(row.method, row.path, row.reply);

        Outcome outcome = Outcome::completes;
        try {
            test::run(row.call(client));
        } catch (const DecodingError &) {
            outcome = Outcome::decodingError;
        } catch (const APIError &error) {
            outcome = error.kind() == APIError::Kind::invalidURL ? Outcome::invalidURL
                : error.kind() == APIError::Kind::server         ? Outcome::serverError
                                                                 : Outcome::completes;
            if (outcome == Outcome::completes)
                ADD_FAILURE() << "unexpected error: " << error.what();
        }
        EXPECT_EQ(outcome, row.outcome);

        if (row.path.isEmpty()) {
            EXPECT_TRUE(backend.requests().isEmpty());
            return;
        }
        ASSERT_EQ(backend.requests().size(), 1);
        const dev::DevRequest &sent = backend.requests().first();
        EXPECT_EQ(sent.method.toStdString(), row.method.toStdString());
        EXPECT_EQ(sent.path.toStdString(), row.path.toStdString());
        EXPECT_EQ(sent.query.toStdString(), row.query.toStdString());
        if (row.body) {
            const QJsonDocument expected = QJsonDocument::fromJson(row.body);
            ASSERT_FALSE(expected.isNull()) << "the row's body is no JSON";
            EXPECT_EQ(QJsonDocument::fromJson(sent.body), expected)
                << "sent: " << sent.body.toStdString()
                << "\nwanted: " << expected.toJson(QJsonDocument::Compact).toStdString();
        } else {
            EXPECT_TRUE(sent.body.isEmpty()) << "sent: " << sent.body.toStdString();
        }
        if (row.authenticated)
            EXPECT_EQ(sent.header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
        else
            EXPECT_FALSE(sent.header("Authorization")) << "sent the bearer token";
    }

    template <size_t N>
    void checkAll(const Contract (&rows)[N])
    {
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
