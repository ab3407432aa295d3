#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/Json.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/QMUser.h"

#include <QList>
#include <QString>

namespace qm {

// The user's data as the backend exports it in one object.
struct UserDataExport
{
    QMUser user;
    QList<QMDevice> devices;
    QList<BlockRule> blockRules;
    QList<BlockSchedule> schedules;
    QList<QMTask> tasks;

    static UserDataExport decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
