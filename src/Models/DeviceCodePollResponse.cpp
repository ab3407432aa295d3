/*
 * Converts one device-code poll answer to and from JSON. status is required, while the two tokens
 * and the user are separate optional keys. Nothing here checks that they arrive together.
 */
#include "Models/DeviceCodePollResponse.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

DeviceCodePollResponse DeviceCodePollResponse::decode(const JsonReader &r)
{
    return DeviceCodePollResponse{
        .status = r.required<QString>("status"_L1),
        .accessToken = r.optional<QString>("accessToken"_L1),
        .refreshToken = r.optional<QString>("refreshToken"_L1),
        .user = r.optional<QMUser>("user"_L1),
    };
}

void DeviceCodePollResponse::encode(JsonWriter &w) const
{
    w.required("status"_L1, status);
    w.optional("accessToken"_L1, accessToken);
    w.optional("refreshToken"_L1, refreshToken);
    w.optional("user"_L1, user);
}

} // namespace qm
