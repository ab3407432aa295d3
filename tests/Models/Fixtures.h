/*
 * Holds JSON fixtures as strings, one per record type, which the record tests parse, decode and
 * compare against. Records that contain others are built by concatenating the inner fixtures.
 * Editing kUser, kAppInfo or another part therefore changes every fixture that embeds it. These
 * are inline variables, shared by all test files without duplicate definitions. Within a file they
 * are initialised in the order written, so each composite must stay below the fixtures it uses.
 */
#pragma once

// One full JSON object per record, every key present, dates in whole seconds
// of the backend's text. Records that hold others are built from these.

#include <string>

namespace qm::test::fixtures {

// Also used as the nested user in kDeviceCodePollResponse and kUserDataExport.
inline const std::string kUser = R"({"id":"U1","email":"ada@example.com","displayName":"Ada","emailVerified":true})";

// The timestamps use the full form with a zone; parseBackendDate refuses a bare day or a missing
// zone.
inline const std::string kDevice = R"({"id":"D1","userId":"U1","deviceName":"Ada's desk","platform":"macos",
  "osVersion":"14.4","appVersion":"1.2.0","lastHeartbeatAt":"2024-05-01T10:00:00Z","isActive":true,
  "createdAt":"2024-04-01T08:30:00Z","updatedAt":"2024-05-01T10:00:05Z"})";

inline const std::string kAppConfig = R"({"maintenanceMode":false,"maintenanceMessage":"Back soon","minVersion":"1.0.0",
  "forceUpdateMessage":"Please update","forceUpdateUrl":"https://example.com/get"})";

// expiresIn and interval are plain numbers; AccountRecordsTest sets interval to 0 and renames
// deviceCode to test those edges.
inline const std::string kDeviceCodeResponse = R"({"deviceCode":"dc-123","userCode":"ABCD-EFGH",
  "verificationUrl":"https://example.com/device",
  "verificationUrlComplete":"https://example.com/device?user_code=ABCD-EFGH","expiresIn":900,"interval":5})";

// The user object is kUser spliced in, which lets the table check user.id and user.email.
inline const std::string kDeviceCodePollResponse
    = R"({"status":"approved","accessToken":"access-1","refreshToken":"refresh-1","user":)" + kUser + "}";

// Every AppInfo key is set here, while the windows app in kBlockRule gives only name and
// executableName.
inline const std::string kAppInfo
    = R"({"bundleId":"com.example.chat","packageName":"com.example.chat.android","executableName":"chat","name":"Chat"})";

// The cooldown policy with 24 hours is what CooldownHoursAreWrittenOnlyWhenSet reads back. The
// windows entry carries only part of the AppInfo keys.
inline const std::string kBlockRule
    = R"({"id":"R1","userId":"U1","category":"custom","customName":"Chats","enabled":true,
  "customDomains":["chat.example.com"],"excludedDomains":["help.example.com"],
  "customApps":{"macos":[)"
    + kAppInfo + R"(],"windows":[{"name":"Chat.exe","executableName":"chat.exe"}]},
  "unblockPolicy":"cooldown","cooldownHours":24,"createdAt":"2024-04-01T08:30:00Z","updatedAt":"2024-04-02T09:00:00Z"})";

// Holds three date shapes: HH:MM clock times, bare calendar days, and full Z timestamps for
// createdAt and updatedAt.
inline const std::string kBlockSchedule = R"({"id":"S1","userId":"U1","name":"Work hours","scheduleType":"recurring",
  "days":["mon","tue","wed","thu","fri"],"startTime":"09:00","endTime":"17:00","startDate":"2024-05-01",
  "endDate":"2024-12-31","timezone":"Europe/Istanbul","ruleIds":["R1"],"enabled":true,
  "createdAt":"2024-04-01T08:30:00Z","updatedAt":"2024-04-02T09:00:00Z"})";

// With _source guardian and _connectionId C1, this is the rule guardianRulesFromEffective keeps,
// and its expected guardian form in BlockRecordsTest repeats these values.
inline const std::string kEffectiveRule
    = R"({"id":"E1","userId":"U1","category":"gaming","customName":"Games","enabled":true,
  "customDomains":["games.example.com"],"customApps":{"macos":[)"
    + kAppInfo + R"(]},
  "_source":"guardian","_connectionId":"C1"})";

inline const std::string kGuardianConnectionInfo
    = R"({"id":"C1","flexibilityMode":"permanent","customBlockMessage":"Not now","blockIllustrationKey":"ill-owl"})";

// One rule and one connection, so the table's index 0 paths reach both.
inline const std::string kEffectiveRulesResponse
    = R"({"rules":[)" + kEffectiveRule + R"(],"guardianConnections":[)" + kGuardianConnectionInfo + "]}";

inline const std::string kProcessBlockEntry
    = R"({"processName":"gnome-terminal-server","displayName":"Terminal","category":"terminal"})";

// The emoji puts multi-byte UTF-8 text into the data, and dueDate, completedAt and approvedAt are
// full timestamps.
inline const std::string kTask = R"({"id":"T1","groupId":"G1","assignerId":"U2","assigneeId":"U1","title":"Read",
  "description":"Twenty pages","emoji":"📚","rewardMinutes":30,"dueDate":"2024-05-02T18:00:00Z","repeatType":"daily",
  "requiresProof":true,"status":"completed","completedAt":"2024-05-02T17:00:00Z","approvedAt":"2024-05-02T17:30:00Z",
  "rejectedReason":"Too short","createdAt":"2024-05-01T08:00:00Z","updatedAt":"2024-05-02T17:30:00Z",
  "assignerName":"Grace"})";

// Each list holds one fixture, so index 0 paths such as tasks[0].dueDate reach the embedded
// records.
inline const std::string kUserDataExport = R"({"user":)" + kUser + R"(,"devices":[)" + kDevice + R"(],"blockRules":[)"
    + kBlockRule + R"(],"schedules":[)" + kBlockSchedule + R"(],"tasks":[)" + kTask + "]}";

// This request body gives dueDate as a bare day, not as a timestamp as in kTask.
inline const std::string kCreateTaskBody
    = R"({"groupId":"G1","assigneeId":"U1","title":"Read","description":"Twenty pages",
  "emoji":"📚","rewardMinutes":30,"dueDate":"2024-05-02","repeatType":"once","requiresProof":false})";

inline const std::string kTaskTemplate
    = R"({"emoji":"🧹","title":"Tidy up","description":"Your desk","rewardMinutes":15,"category":"home"})";

inline const std::string kTaskProof = R"({"type":"text","content":"Done","url":"https://example.com/p.jpg"})";

inline const std::string kGroupDashboardEntry = R"({"userId":"U1","displayName":"Ada","role":"admin","streak":3,
  "longestStreak":9,"activeRules":4,"screenTimeToday":75})";

// focusHours is the only fractional number here: 150 focus minutes are 2.5 hours.
inline const std::string kLeaderboardEntry = R"({"rank":1,"userId":"U1","displayName":"Ada",
  "avatarUrl":"https://example.com/a.png","role":"member","currentStreak":3,"longestStreak":9,"focusMinutes":150,
  "focusHours":2.5,"totalScreenTimeMinutes":300,"avgDailyMinutes":43})";

inline const std::string kStreak
    = R"({"currentStreakDays":3,"longestStreakDays":9,"streakStartDate":"2024-04-28","lastActiveDate":"2024-05-01"})";

inline const std::string kScreenTimeBudget = R"({"dailyLimitMinutes":120,"earnedMinutesToday":30,"usedMinutesToday":95,
  "pendingTaskCount":2,"completedTaskCount":0})";

inline const std::string kAppUsageEntry
    = R"({"identifier":"org.mozilla.firefox","name":"Firefox","minutes":42,"category":"social_media","openCount":7})";

// categoryTotals is an object of counts keyed by category and includes a zero entry for news;
// appUsage embeds kAppUsageEntry.
inline const std::string kDailyScreenTime = R"({"userId":"U1","deviceId":"D1","date":"2024-05-01","totalMinutes":95,
  "pickupCount":12,"appUsage":[)"
    + kAppUsageEntry + R"(],"categoryTotals":{"social_media":42,"news":0},
  "createdAt":"2024-05-01T23:00:00Z"})";

// Only one day is embedded although the period is a week, and the totals are independent numbers
// rather than sums over days.
inline const std::string kScreenTimeReport = R"({"period":"week","startDate":"2024-04-25","endDate":"2024-05-01",
  "totalMinutes":600,"avgDailyMinutes":86,"totalPickups":70,"days":[)"
    + kDailyScreenTime + "]}";

inline const std::string kNotificationPreferences = R"({"blockAlerts":true,"streakReminders":false,
  "taskNotifications":true,"dailySummary":false,"authorityRequests":true,"limitWarnings":false})";

inline const std::string kOnboardingSetup = R"({"categories":["social_media","gaming"],"policy":"cooldown",
  "cooldownHours":48,"scheduleType":"night","startTime":"22:00","endTime":"07:00","userType":"student",
  "morningReminder":true,"eveningReminder":false,"wantsAffiliate":false})";

inline const std::string kSharingCode = R"({"code":"QM-7K2P","userId":"U1","createdAt":"2024-05-01T08:00:00Z",
  "expiresAt":"2024-05-08T08:00:00Z","isActive":true})";

inline const std::string kSharingConnection = R"({"id":"C1","controllerUserId":"U2","controlledUserId":"U1",
  "controllerName":"Grace","controlledName":"Ada","role":"controlled","dailyLimitMinutes":120,
  "flexibilityMode":"permanent","customBlockMessage":"Back to work","blockIllustrationKey":"ill-owl","isActive":true,
  "createdAt":"2024-05-01T08:00:00Z"})";

inline const std::string kLinkCodeResponse = R"({"connection":)" + kSharingConnection + "}";

inline const std::string kGuardianBlockRule = R"({"id":"GR1","connectionId":"C1","controllerUserId":"U2",
  "controlledUserId":"U1","category":"custom","customName":"Games","enabled":true,"customDomains":["games.example.com"],
  "customApps":{"macos":[)"
    + kAppInfo + R"(]},"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T11:00:00Z"})";

// Embeds kGuardianBlockRule, which in turn embeds kAppInfo, so this fixture nests three levels
// deep.
inline const std::string kControlledUserSummary = R"({"id":"C1","userId":"U1","displayName":"Ada","screenTimeToday":75,
  "dailyLimit":120,"earnedMinutes":15,"pendingTasks":2,"completedTasks":5,"streak":3,"isOnline":false,
  "lastActiveAt":"2024-05-01T12:00:00Z","flexibilityMode":"flexible","customBlockMessage":"Back to work",
  "blockIllustrationKey":"ill-owl","guardianRules":[)"
    + kGuardianBlockRule + "]}";

inline const std::string kGuardianConnectionSettings
    = R"({"flexibilityMode":"permanent","customBlockMessage":"Focus","blockIllustrationKey":"ill-owl"})";

// id is a number here while other ids are strings, and metadata is a free-form object.
inline const std::string kGuardianActivityEvent = R"({"id":42,"connectionId":"C1","actorUserId":"U1",
  "eventType":"bypass_attempt","message":"Tried to quit","metadata":{"app":"Firefox"},"createdAt":"2024-05-01T12:00:00Z"})";

inline const std::string kIllustrationOption = R"({"key":"ill-owl","name":"Owl","category":"animals"})";

inline const std::string kCreateGuardianRuleBody = R"({"category":"custom","customName":"Games","enabled":true,
  "customDomains":["games.example.com"],"customApps":{"macos":[)"
    + kAppInfo + "]}}";

// The keys come in a different order from kCreateGuardianRuleBody. QJsonObject keeps its keys
// sorted, so comparisons of parsed objects do not depend on this order.
inline const std::string kUpdateGuardianRuleBody = R"({"enabled":false,"customDomains":["games.example.com"],
  "customApps":{"macos":[)"
    + kAppInfo + R"(]},"customName":"Games"})";

} // namespace qm::test::fixtures
