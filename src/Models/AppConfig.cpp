/*
 * Maps AppConfig to and from JSON through JsonReader and JsonWriter, using one key per field
 * spelled as the field. maintenanceMode is the one required key and the four texts are optional,
 * so encode writes exactly the keys that decode reads.
 */
#include "Models/AppConfig.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

AppConfig AppConfig::decode(const JsonReader &r)
{
    // Designated initializers must follow the declaration order of AppConfig, so a new field goes
    // here in the same place as in the struct.
    return AppConfig{
        .maintenanceMode = r.required<bool>("maintenanceMode"_L1),
        .maintenanceMessage = r.optional<QString>("maintenanceMessage"_L1),
        .minVersion = r.optional<QString>("minVersion"_L1),
        .forceUpdateMessage = r.optional<QString>("forceUpdateMessage"_L1),
        .forceUpdateUrl = r.optional<QString>("forceUpdateUrl"_L1),
    };
}

void AppConfig::encode(JsonWriter &w) const
{
    w.required("maintenanceMode"_L1, maintenanceMode);
    w.optional("maintenanceMessage"_L1, maintenanceMessage);
    w.optional("minVersion"_L1, minVersion);
    w.optional("forceUpdateMessage"_L1, forceUpdateMessage);
    w.optional("forceUpdateUrl"_L1, forceUpdateUrl);
}

} // namespace qm
