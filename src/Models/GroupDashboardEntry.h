#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// One member's statistics in a group; identified by `userId`.
struct GroupDashboardEntry
{
    QString userId;
    std::optional<QString> displayName;
    QString role; // shown through the text key "groups.roles.<role>"
    qint64 streak = 0;
    qint64 longestStreak = 0;
    qint64 activeRules = 0;
    qint64 screenTimeToday = 0; // minutes

    static GroupDashboardEntry decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    const QString &id() const { return userId; }
};

} // namespace qm
