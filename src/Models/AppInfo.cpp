/*
 * Converts one AppInfo to and from JSON, with keys spelled as the fields. name is the only
 * required key. encode writes the same keys decode reads, so an entry from a rule's application
 * map goes back under unchanged names.
 */
#include "Models/AppInfo.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

AppInfo AppInfo::decode(const JsonReader &r)
{
    return AppInfo{
        .bundleId = r.optional<QString>("bundleId"_L1),
        .packageName = r.optional<QString>("packageName"_L1),
        .executableName = r.optional<QString>("executableName"_L1),
        .name = r.required<QString>("name"_L1),
    };
}

void AppInfo::encode(JsonWriter &w) const
{
    w.optional("bundleId"_L1, bundleId);
    w.optional("packageName"_L1, packageName);
    w.optional("executableName"_L1, executableName);
    w.required("name"_L1, name);
}

} // namespace qm
