#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/GuardianBlockRule.h"
#include "Models/Json.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/SharingConnection.h"
#include "Models/Streak.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The snapshot of the user's last known data in "state.dat", for a start
// without the backend. Dates inside are seconds since 2001-01-01.
struct CachedState
{
    Streak streak;
    QList<BlockRule> blockRules;
    QList<QMDevice> devices;
    QList<BlockSchedule> schedules;
    QList<QMTask> tasks;
    std::optional<ScreenTimeBudget> budget;
    QList<SharingConnection> connections;
    // Written for whoever reads the file; never read back.
    std::optional<QString> userName;
    // A guardian's hold on this user, so that a start without the backend
    // keeps enforcing it. Files written before these keys existed lack them.
    std::optional<QList<SharingConnection>> sharingConnections;
    std::optional<QList<GuardianBlockRule>> guardianRulesForMe;

    // Where the store keeps it: this file in this folder of the data folder.
    static constexpr const char *kFolderName = "cache";
    static constexpr const char *kFileName = "state.dat";

    static CachedState decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
