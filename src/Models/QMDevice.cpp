/*
 * Converts a registered device to and from JSON. The id, name, platform and active flag are
 * required. The owner, both versions and the three timestamps are optional, and the timestamps are
 * read straight into QDateTime values.
 */
#include "Models/QMDevice.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

QMDevice QMDevice::decode(const JsonReader &r)
{
    return QMDevice{
        .id = r.required<QString>("id"_L1),
        .userId = r.optional<QString>("userId"_L1),
        .deviceName = r.required<QString>("deviceName"_L1),
        .platform = r.required<QString>("platform"_L1),
        .osVersion = r.optional<QString>("osVersion"_L1),
        .appVersion = r.optional<QString>("appVersion"_L1),
        .lastHeartbeatAt = r.optional<QDateTime>("lastHeartbeatAt"_L1),
        .isActive = r.required<bool>("isActive"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .updatedAt = r.optional<QDateTime>("updatedAt"_L1),
    };
}

void QMDevice::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.optional("userId"_L1, userId);
    w.required("deviceName"_L1, deviceName);
    w.required("platform"_L1, platform);
    w.optional("osVersion"_L1, osVersion);
    w.optional("appVersion"_L1, appVersion);
    w.optional("lastHeartbeatAt"_L1, lastHeartbeatAt);
    // isActive is required in both directions, so a struct left at its default sends false rather
    // than leaving the key out.
    w.required("isActive"_L1, isActive);
    w.optional("createdAt"_L1, createdAt);
    w.optional("updatedAt"_L1, updatedAt);
}

} // namespace qm
