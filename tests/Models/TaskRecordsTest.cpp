/*
 * Runs the shared record checks over the task, template, proof and leaderboard records. It then
 * tests number handling: reward minutes must be whole, while focusHours is a double that accepts
 * an integer.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/CreateTaskBody.h"
#include "Models/GroupDashboardEntry.h"
#include "Models/LeaderboardEntry.h"
#include "Models/QMTask.h"
#include "Models/TaskProof.h"
#include "Models/TaskTemplate.h"

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// CreateTaskBody's dueDate is text, not a date: it survives the stored
// (number) date coding unchanged, which the round trip shows.
QM_RECORD_TABLE(Task,
                {"QMTask",
                 recoderFor<QMTask>(),
                 fx::kTask,
                 {"id", "assignerId", "assigneeId", "title", "rewardMinutes", "status"},
                 {"groupId", "description", "emoji", "dueDate", "repeatType", "requiresProof", "completedAt",
                  "approvedAt", "rejectedReason", "createdAt", "updatedAt", "assignerName"}},
                {"CreateTaskBody",
                 recoderFor<CreateTaskBody>(),
                 fx::kCreateTaskBody,
                 {"title", "rewardMinutes", "repeatType", "requiresProof"},
                 {"groupId", "assigneeId", "description", "emoji", "dueDate"}},
                {"TaskTemplate",
                 recoderFor<TaskTemplate>(),
                 fx::kTaskTemplate,
                 {"emoji", "title", "description", "rewardMinutes", "category"},
                 {}},
                {"TaskProof", recoderFor<TaskProof>(), fx::kTaskProof, {"type", "content"}, {"url"}},
                {"GroupDashboardEntry",
                 recoderFor<GroupDashboardEntry>(),
                 fx::kGroupDashboardEntry,
                 {"userId", "role", "streak", "longestStreak", "activeRules", "screenTimeToday"},
                 {"displayName"}},
                {"LeaderboardEntry",
                 recoderFor<LeaderboardEntry>(),
                 fx::kLeaderboardEntry,
                 {"rank", "userId"},
                 {"displayName", "avatarUrl", "role", "currentStreak", "longestStreak", "focusMinutes", "focusHours",
                  "totalScreenTimeMinutes", "avgDailyMinutes"}});

TEST(TaskRecords, WholeMinutesOnlyAndWholeHoursAreStillADouble)
{
    QJsonObject task = jsonObject(fx::kTask);
    task.insert(QStringLiteral("rewardMinutes"), 1.5);
    // 1.5 is not a whole number of minutes, so the task is refused.
    EXPECT_THROW(decodeJson<QMTask>(task), DecodingError);

    QJsonObject entry = jsonObject(fx::kLeaderboardEntry);
    entry.insert(QStringLiteral("focusHours"), 3);
    // The integer 3 is accepted and reads as 3.0.
    EXPECT_EQ(decodeJson<LeaderboardEntry>(entry).focusHours, 3.0);
}

} // namespace
