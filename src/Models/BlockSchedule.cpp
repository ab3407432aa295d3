/*
 * Reads and writes a blocking schedule as JSON, with one key per field. id, name, scheduleType,
 * timezone, ruleIds and enabled are required. days, both clock times, both dates and the
 * timestamps are optional, so a schedule with no weekly window can leave them out.
 */
#include "Models/BlockSchedule.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

BlockSchedule BlockSchedule::decode(const JsonReader &r)
{
    // startDate, endDate and the clock times stay plain text and are not checked here as dates or
    // times; only createdAt and updatedAt are read as QDateTime.
    return BlockSchedule{
        .id = r.required<QString>("id"_L1),
        .userId = r.optional<QString>("userId"_L1),
        .name = r.required<QString>("name"_L1),
        .scheduleType = r.required<QString>("scheduleType"_L1),
        .days = r.optional<QList<QString>>("days"_L1),
        .startTime = r.optional<QString>("startTime"_L1),
        .endTime = r.optional<QString>("endTime"_L1),
        .startDate = r.optional<QString>("startDate"_L1),
        .endDate = r.optional<QString>("endDate"_L1),
        .timezone = r.required<QString>("timezone"_L1),
        .ruleIds = r.required<QList<QString>>("ruleIds"_L1),
        .enabled = r.required<bool>("enabled"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .updatedAt = r.optional<QDateTime>("updatedAt"_L1),
    };
}

// Writes the same set of keys that decode reads, with the same required and optional split.
void BlockSchedule::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.optional("userId"_L1, userId);
    w.required("name"_L1, name);
    w.required("scheduleType"_L1, scheduleType);
    w.optional("days"_L1, days);
    w.optional("startTime"_L1, startTime);
    w.optional("endTime"_L1, endTime);
    w.optional("startDate"_L1, startDate);
    w.optional("endDate"_L1, endDate);
    w.required("timezone"_L1, timezone);
    w.required("ruleIds"_L1, ruleIds);
    w.required("enabled"_L1, enabled);
    w.optional("createdAt"_L1, createdAt);
    w.optional("updatedAt"_L1, updatedAt);
}

} // namespace qm
