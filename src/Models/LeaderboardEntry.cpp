#include "Models/LeaderboardEntry.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// Codes one leaderboard row to and from JSON; only rank and userId are required. Each statistic
// that is absent or null stays empty and is left out again on encoding. Rank is read first, so a
// row missing both rank and userId reports rank.
LeaderboardEntry LeaderboardEntry::decode(const JsonReader &r)
{
    // focusHours alone accepts any number, 2.5 included; the minute and streak counts must be
    // whole, so 2.5 in one of them fails the row.
    return LeaderboardEntry{
        .rank = r.required<qint64>("rank"_L1),
        .userId = r.required<QString>("userId"_L1),
        .displayName = r.optional<QString>("displayName"_L1),
        .avatarUrl = r.optional<QString>("avatarUrl"_L1),
        .role = r.optional<QString>("role"_L1),
        .currentStreak = r.optional<qint64>("currentStreak"_L1),
        .longestStreak = r.optional<qint64>("longestStreak"_L1),
        .focusMinutes = r.optional<qint64>("focusMinutes"_L1),
        .focusHours = r.optional<double>("focusHours"_L1),
        .totalScreenTimeMinutes = r.optional<qint64>("totalScreenTimeMinutes"_L1),
        .avgDailyMinutes = r.optional<qint64>("avgDailyMinutes"_L1),
    };
}

void LeaderboardEntry::encode(JsonWriter &w) const
{
    w.required("rank"_L1, rank);
    w.required("userId"_L1, userId);
    w.optional("displayName"_L1, displayName);
    w.optional("avatarUrl"_L1, avatarUrl);
    w.optional("role"_L1, role);
    w.optional("currentStreak"_L1, currentStreak);
    w.optional("longestStreak"_L1, longestStreak);
    w.optional("focusMinutes"_L1, focusMinutes);
    w.optional("focusHours"_L1, focusHours);
    w.optional("totalScreenTimeMinutes"_L1, totalScreenTimeMinutes);
    w.optional("avgDailyMinutes"_L1, avgDailyMinutes);
}

} // namespace qm
