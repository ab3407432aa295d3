/*
 * Turns the cached snapshot into JSON and back through the model's reader and writer, one key per
 * field and the same key names both ways. The only asymmetry is userName, which encode writes and
 * decode skips.
 */
#include "State/CachedState.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// A decoded state always has userName empty, whatever the file holds.
CachedState CachedState::decode(const JsonReader &reader)
{
    CachedState state;
    state.streak = reader.required<Streak>("streak"_L1);
    state.blockRules = reader.required<QList<BlockRule>>("blockRules"_L1);
    state.devices = reader.required<QList<QMDevice>>("devices"_L1);
    state.schedules = reader.required<QList<BlockSchedule>>("schedules"_L1);
    state.tasks = reader.required<QList<QMTask>>("tasks"_L1);
    state.budget = reader.optional<ScreenTimeBudget>("budget"_L1);
    state.connections = reader.required<QList<SharingConnection>>("connections"_L1);
    // The two guardian keys are read as optional, so an absent key leaves the field empty instead
    // of being required.
    state.sharingConnections = reader.optional<QList<SharingConnection>>("sharingConnections"_L1);
    state.guardianRulesForMe = reader.optional<QList<GuardianBlockRule>>("guardianRulesForMe"_L1);
    return state;
}

void CachedState::encode(JsonWriter &writer) const
{
    writer.required("streak"_L1, streak);
    writer.required("blockRules"_L1, blockRules);
    writer.required("devices"_L1, devices);
    writer.required("schedules"_L1, schedules);
    writer.required("tasks"_L1, tasks);
    writer.optional("budget"_L1, budget);
    writer.required("connections"_L1, connections);
    writer.optional("userName"_L1, userName);
    writer.optional("sharingConnections"_L1, sharingConnections);
    writer.optional("guardianRulesForMe"_L1, guardianRulesForMe);
}

} // namespace qm
