/*
 * Converts one controller-to-controlled connection to and from JSON. Both user ids, the role, the
 * daily limit and the active flag are required. The names, flexibility mode, block message and
 * illustration key are optional.
 */
#include "Models/SharingConnection.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

SharingConnection SharingConnection::decode(const JsonReader &r)
{
    return SharingConnection{
        .id = r.required<QString>("id"_L1),
        .controllerUserId = r.required<QString>("controllerUserId"_L1),
        .controlledUserId = r.required<QString>("controlledUserId"_L1),
        .controllerName = r.optional<QString>("controllerName"_L1),
        .controlledName = r.optional<QString>("controlledName"_L1),
        .role = r.required<QString>("role"_L1),
        .dailyLimitMinutes = r.required<qint64>("dailyLimitMinutes"_L1),
        .flexibilityMode = r.optional<QString>("flexibilityMode"_L1),
        .customBlockMessage = r.optional<QString>("customBlockMessage"_L1),
        .blockIllustrationKey = r.optional<QString>("blockIllustrationKey"_L1),
        .isActive = r.required<bool>("isActive"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
    };
}

void SharingConnection::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("controllerUserId"_L1, controllerUserId);
    w.required("controlledUserId"_L1, controlledUserId);
    w.optional("controllerName"_L1, controllerName);
    w.optional("controlledName"_L1, controlledName);
    // role is passed through unchanged; the controlled value is the only one the application
    // compares.
    w.required("role"_L1, role);
    w.required("dailyLimitMinutes"_L1, dailyLimitMinutes);
    // flexibilityMode is written as stored, even when empty. Readers go through
    // vocab::flexibilityModeOrDefault, so an absent value or an empty string reads as flexible,
    // and permanent reads as permanent.
    w.optional("flexibilityMode"_L1, flexibilityMode);
    w.optional("customBlockMessage"_L1, customBlockMessage);
    w.optional("blockIllustrationKey"_L1, blockIllustrationKey);
    w.required("isActive"_L1, isActive);
    w.optional("createdAt"_L1, createdAt);
}

} // namespace qm
