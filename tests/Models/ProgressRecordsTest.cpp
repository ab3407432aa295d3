/*
 * Runs the shared record checks over the progress and screen-time records. It then checks two
 * behaviours of DailyScreenTime: an id made from device and date, and an appUsage list that keeps
 * empty and absent apart.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/AppUsageEntry.h"
#include "Models/DailyScreenTime.h"
#include "Models/NotificationPreferences.h"
#include "Models/OnboardingSetup.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/ScreenTimeReport.h"
#include "Models/Streak.h"

#include <QJsonArray>

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// Nested paths reach into the first day and its first app entry. A report's days and their minutes
// are required, while an app's name is optional. A daily record's appUsage is optional as a whole,
// but each entry in it needs both identifier and minutes.
QM_RECORD_TABLE(
    Progress,
    {"Streak",
     recoderFor<Streak>(),
     fx::kStreak,
     {"currentStreakDays", "longestStreakDays"},
     {"streakStartDate", "lastActiveDate"}},
    {"ScreenTimeBudget",
     recoderFor<ScreenTimeBudget>(),
     fx::kScreenTimeBudget,
     {"dailyLimitMinutes", "earnedMinutesToday", "usedMinutesToday", "pendingTaskCount", "completedTaskCount"},
     {}},
    {"ScreenTimeReport",
     recoderFor<ScreenTimeReport>(),
     fx::kScreenTimeReport,
     {"period", "startDate", "endDate", "totalMinutes", "avgDailyMinutes", "totalPickups", "days", "days[0].date",
      "days[0].totalMinutes", "days[0].appUsage[0].minutes"},
     {"days[0].appUsage[0].name"}},
    {"DailyScreenTime",
     recoderFor<DailyScreenTime>(),
     fx::kDailyScreenTime,
     {"date", "totalMinutes", "appUsage[0].identifier", "appUsage[0].minutes"},
     {"userId", "deviceId", "pickupCount", "appUsage", "categoryTotals", "createdAt"}},
    {"AppUsageEntry",
     recoderFor<AppUsageEntry>(),
     fx::kAppUsageEntry,
     {"identifier", "minutes"},
     {"name", "category", "openCount"}},
    {"NotificationPreferences",
     recoderFor<NotificationPreferences>(),
     fx::kNotificationPreferences,
     {"blockAlerts", "streakReminders", "taskNotifications", "dailySummary", "authorityRequests", "limitWarnings"},
     {}},
    {"OnboardingSetup",
     recoderFor<OnboardingSetup>(),
     fx::kOnboardingSetup,
     {"categories", "policy", "cooldownHours", "scheduleType", "startTime", "endTime"},
     {"userType", "morningReminder", "eveningReminder", "wantsAffiliate"}});

// The id is the device id and the date joined by a hyphen. In the fixture that gives
// D1-2024-05-01. userId takes no part in it.
TEST(ProgressRecords, DayIdentityIsDeviceAndDate)
{
    const DailyScreenTime day = decodeJson<DailyScreenTime>(jsonObject(fx::kDailyScreenTime));
    EXPECT_EQ(day.id(), QStringLiteral("D1-2024-05-01"));

    DailyScreenTime otherOwner = day;
    otherOwner.userId = QStringLiteral("U9");
    EXPECT_EQ(otherOwner.id(), day.id());

    // When deviceId is absent, the literal unknown stands in its place.
    const auto noDevice = decodeJson<DailyScreenTime>(jsonObject(R"({"date":"2024-05-01","totalMinutes":3})"));
    EXPECT_EQ(noDevice.id(), QStringLiteral("unknown-2024-05-01"));
}

TEST(ProgressRecords, EmptyAppUsageDiffersFromAbsent)
{
    // An empty list stays present and is written back as [], while null decodes as absent.
    const auto empty = decodeJson<DailyScreenTime>(jsonObject(R"({"date":"d","totalMinutes":0,"appUsage":[]})"));
    ASSERT_TRUE(empty.appUsage.has_value());
    EXPECT_TRUE(empty.appUsage->isEmpty());
    EXPECT_EQ(encodeJson(empty).toObject().value(QStringLiteral("appUsage")), QJsonArray());

    const auto absent = decodeJson<DailyScreenTime>(jsonObject(R"({"date":"d","totalMinutes":0,"appUsage":null})"));
    EXPECT_FALSE(absent.appUsage.has_value());
}

} // namespace
