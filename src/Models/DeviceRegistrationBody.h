#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// What registers this computer as one of the account's devices.
struct DeviceRegistrationBody
{
    QString deviceName;
    QString platform;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("deviceName"_L1, deviceName);
        w.required("platform"_L1, platform);
    }
};

} // namespace qm
