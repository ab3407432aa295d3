#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// Tells the guardian that protection was worked around or removed.
struct TamperReportBody
{
    QString eventType;
    std::optional<QString> details;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("eventType"_L1, eventType);
        w.optional("details"_L1, details);
    }
};

} // namespace qm
