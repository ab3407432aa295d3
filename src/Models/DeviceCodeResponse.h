#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The backend's answer to a device-code sign-in request.
struct DeviceCodeResponse
{
    QString deviceCode; // sent back unchanged in every poll
    QString userCode;
    QString verificationUrl;
    std::optional<QString> verificationUrlComplete;
    qint64 expiresIn = 0; // seconds
    qint64 interval = 0;  // seconds between polls

    static DeviceCodeResponse decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
