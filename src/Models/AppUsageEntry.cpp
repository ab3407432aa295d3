/*
 * Reads and writes one application's use on one day as JSON, with each key named as its field.
 * identifier and minutes are required, while name, category and openCount are optional; encode
 * mirrors decode key for key.
 */
#include "Models/AppUsageEntry.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

AppUsageEntry AppUsageEntry::decode(const JsonReader &r)
{
    return AppUsageEntry{
        .identifier = r.required<QString>("identifier"_L1),
        .name = r.optional<QString>("name"_L1),
        .minutes = r.required<qint64>("minutes"_L1),
        .category = r.optional<QString>("category"_L1),
        .openCount = r.optional<qint64>("openCount"_L1),
    };
}

void AppUsageEntry::encode(JsonWriter &w) const
{
    w.required("identifier"_L1, identifier);
    w.optional("name"_L1, name);
    w.required("minutes"_L1, minutes);
    w.optional("category"_L1, category);
    w.optional("openCount"_L1, openCount);
}

} // namespace qm
