/*
 * Converts the backend's full data export to and from JSON. The user, devices, block rules,
 * schedules and tasks are each required, and each is nested as the same record type the other
 * models use.
 */
#include "Models/UserDataExport.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

UserDataExport UserDataExport::decode(const JsonReader &r)
{
    return UserDataExport{
        .user = r.required<QMUser>("user"_L1),
        .devices = r.required<QList<QMDevice>>("devices"_L1),
        .blockRules = r.required<QList<BlockRule>>("blockRules"_L1),
        .schedules = r.required<QList<BlockSchedule>>("schedules"_L1),
        .tasks = r.required<QList<QMTask>>("tasks"_L1),
    };
}

void UserDataExport::encode(JsonWriter &w) const
{
    w.required("user"_L1, user);
    w.required("devices"_L1, devices);
    w.required("blockRules"_L1, blockRules);
    w.required("schedules"_L1, schedules);
    w.required("tasks"_L1, tasks);
}

} // namespace qm
