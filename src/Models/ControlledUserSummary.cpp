/*
 * Converts the controller's view of one controlled user to and from JSON. The minute counters,
 * task counts, streak and online flag are required. The display name, last activity, flexibility
 * mode, block-screen texts and guardian rules are optional.
 */
#include "Models/ControlledUserSummary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

ControlledUserSummary ControlledUserSummary::decode(const JsonReader &r)
{
    // id is the connection's id and userId is the person's. Both are required, so a summary is
    // always tied to one connection.
    return ControlledUserSummary{
        .id = r.required<QString>("id"_L1),
        .userId = r.required<QString>("userId"_L1),
        .displayName = r.optional<QString>("displayName"_L1),
        .screenTimeToday = r.required<qint64>("screenTimeToday"_L1),
        .dailyLimit = r.required<qint64>("dailyLimit"_L1),
        .earnedMinutes = r.required<qint64>("earnedMinutes"_L1),
        .pendingTasks = r.required<qint64>("pendingTasks"_L1),
        .completedTasks = r.required<qint64>("completedTasks"_L1),
        .streak = r.required<qint64>("streak"_L1),
        .isOnline = r.required<bool>("isOnline"_L1),
        .lastActiveAt = r.optional<QDateTime>("lastActiveAt"_L1),
        .flexibilityMode = r.optional<QString>("flexibilityMode"_L1),
        .customBlockMessage = r.optional<QString>("customBlockMessage"_L1),
        .blockIllustrationKey = r.optional<QString>("blockIllustrationKey"_L1),
        .guardianRules = r.optional<QList<GuardianBlockRule>>("guardianRules"_L1),
    };
}

// Mirrors decode key for key, including the optional guardianRules list.
void ControlledUserSummary::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("userId"_L1, userId);
    w.optional("displayName"_L1, displayName);
    w.required("screenTimeToday"_L1, screenTimeToday);
    w.required("dailyLimit"_L1, dailyLimit);
    w.required("earnedMinutes"_L1, earnedMinutes);
    w.required("pendingTasks"_L1, pendingTasks);
    w.required("completedTasks"_L1, completedTasks);
    w.required("streak"_L1, streak);
    w.required("isOnline"_L1, isOnline);
    w.optional("lastActiveAt"_L1, lastActiveAt);
    w.optional("flexibilityMode"_L1, flexibilityMode);
    w.optional("customBlockMessage"_L1, customBlockMessage);
    w.optional("blockIllustrationKey"_L1, blockIllustrationKey);
    w.optional("guardianRules"_L1, guardianRules);
}

} // namespace qm
