#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// Registers a remote-notification token; the device is named only when known.
struct PushTokenBody
{
    QString token;
    QString platform;
    std::optional<QString> deviceId;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("token"_L1, token);
        w.required("platform"_L1, platform);
        w.optional("deviceId"_L1, deviceId);
    }
};

} // namespace qm
