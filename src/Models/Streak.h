#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The signed-in user's streak counters. The two dates stay text as the
// backend sends them.
struct Streak
{
    qint64 currentStreakDays = 0;
    qint64 longestStreakDays = 0;
    std::optional<QString> streakStartDate;
    std::optional<QString> lastActiveDate;

    static Streak decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
