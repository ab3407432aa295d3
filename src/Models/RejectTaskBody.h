#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// Rejecting a task, with the reason only when one is given.
struct RejectTaskBody
{
    std::optional<QString> reason;

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.optional("reason"_L1, reason);
    }
};

} // namespace qm
