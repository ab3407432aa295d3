#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// One row of a leaderboard; identified by `userId`. Every statistic is
// optional.
struct LeaderboardEntry
{
    qint64 rank = 0;
    QString userId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> role;
    std::optional<qint64> currentStreak;
    std::optional<qint64> longestStreak;
    std::optional<qint64> focusMinutes;
    std::optional<double> focusHours;
    std::optional<qint64> totalScreenTimeMinutes;
    std::optional<qint64> avgDailyMinutes;

    static LeaderboardEntry decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    const QString &id() const { return userId; }
};

} // namespace qm
