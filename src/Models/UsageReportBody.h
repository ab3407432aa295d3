#pragma once

#include "Models/Json.h"

#include <QtGlobal>

namespace qm {

// Today's minutes of use, as counted on this device.
struct UsageReportBody
{
    qint64 usedMinutes = 0;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("usedMinutes"_L1, usedMinutes);
    }
};

} // namespace qm
