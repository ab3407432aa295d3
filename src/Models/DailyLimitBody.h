#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// A controlled user's new daily limit.
struct DailyLimitBody
{
    QString connectionId;
    qint64 dailyLimitMinutes = 0;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("connectionId"_L1, connectionId);
        w.required("dailyLimitMinutes"_L1, dailyLimitMinutes);
    }
};

} // namespace qm
