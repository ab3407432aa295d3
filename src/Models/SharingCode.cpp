/*
 * Converts the user's own sharing code to and from JSON. The code, its owner and the active flag
 * are required; the creation and expiry times are optional timestamps.
 */
#include "Models/SharingCode.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

SharingCode SharingCode::decode(const JsonReader &r)
{
    return SharingCode{
        .code = r.required<QString>("code"_L1),
        .userId = r.required<QString>("userId"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .expiresAt = r.optional<QDateTime>("expiresAt"_L1),
        .isActive = r.required<bool>("isActive"_L1),
    };
}

void SharingCode::encode(JsonWriter &w) const
{
    w.required("code"_L1, code);
    w.required("userId"_L1, userId);
    w.optional("createdAt"_L1, createdAt);
    w.optional("expiresAt"_L1, expiresAt);
    w.required("isActive"_L1, isActive);
}

} // namespace qm
