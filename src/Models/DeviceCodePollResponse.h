#pragma once

#include "Models/Json.h"
#include "Models/QMUser.h"

#include <QString>

#include <optional>

namespace qm {

// The backend's answer to one poll of the device-code sign-in. The tokens
// and the user are expected together with the status "approved".
struct DeviceCodePollResponse
{
    QString status; // vocab::kPollStatus*
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<QMUser> user;

    static DeviceCodePollResponse decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
