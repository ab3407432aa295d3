#pragma once

#include "Models/Json.h"

#include <QtGlobal>

namespace qm {

// The periodic sign of life of this device.
struct HeartbeatBody
{
    qint64 blockedAttempts = 0; // block screens shown so far
    // A running client is guarding by definition.
    bool blockingWasActive = true;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("blockedAttempts"_L1, blockedAttempts);
        w.required("blockingWasActive"_L1, blockingWasActive);
    }
};

} // namespace qm
