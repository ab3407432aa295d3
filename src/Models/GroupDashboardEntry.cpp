/*
 * Codes one member's group statistics to and from JSON; every field except displayName is
 * required.
 */
#include "Models/GroupDashboardEntry.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// Fields are read in the order listed, so when several keys are missing, the first of them is the
// one reported.
GroupDashboardEntry GroupDashboardEntry::decode(const JsonReader &r)
{
    // The counts must be whole JSON numbers: 4 and 4.0 both decode, while 4.5 fails with "expected
    // a whole number".
    return GroupDashboardEntry{
        .userId = r.required<QString>("userId"_L1),
        .displayName = r.optional<QString>("displayName"_L1),
        .role = r.required<QString>("role"_L1),
        .streak = r.required<qint64>("streak"_L1),
        .longestStreak = r.required<qint64>("longestStreak"_L1),
        .activeRules = r.required<qint64>("activeRules"_L1),
        .screenTimeToday = r.required<qint64>("screenTimeToday"_L1),
    };
}

void GroupDashboardEntry::encode(JsonWriter &w) const
{
    w.required("userId"_L1, userId);
    w.optional("displayName"_L1, displayName);
    w.required("role"_L1, role);
    w.required("streak"_L1, streak);
    w.required("longestStreak"_L1, longestStreak);
    w.required("activeRules"_L1, activeRules);
    w.required("screenTimeToday"_L1, screenTimeToday);
}

} // namespace qm
