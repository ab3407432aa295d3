#pragma once

#include "Models/GuardianBlockRule.h"
#include "Models/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One controlled user as the controller sees it; identified by `id`, the
// connection's id.
struct ControlledUserSummary
{
    QString id; // the connection's id
    QString userId;
    std::optional<QString> displayName;
    qint64 screenTimeToday = 0;
    qint64 dailyLimit = 0; // key differs from SharingConnection's
    qint64 earnedMinutes = 0;
    qint64 pendingTasks = 0;
    qint64 completedTasks = 0;
    qint64 streak = 0;
    bool isOnline = false;
    std::optional<QDateTime> lastActiveAt;
    std::optional<QString> flexibilityMode;
    std::optional<QString> customBlockMessage;
    std::optional<QString> blockIllustrationKey;
    std::optional<QList<GuardianBlockRule>> guardianRules;

    static ControlledUserSummary decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
