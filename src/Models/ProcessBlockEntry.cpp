/*
 * Reads and writes one monitored application as three required text keys; the category is the
 * monitor's own value and is passed through unchanged.
 */
#include "Models/ProcessBlockEntry.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

ProcessBlockEntry ProcessBlockEntry::decode(const JsonReader &r)
{
    return ProcessBlockEntry{
        .processName = r.required<QString>("processName"_L1),
        .displayName = r.required<QString>("displayName"_L1),
        .category = r.required<QString>("category"_L1),
    };
}

void ProcessBlockEntry::encode(JsonWriter &w) const
{
    w.required("processName"_L1, processName);
    w.required("displayName"_L1, displayName);
    w.required("category"_L1, category);
}

} // namespace qm
