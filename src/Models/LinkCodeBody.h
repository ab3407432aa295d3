#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// Links to the user whose sharing code this is.
struct LinkCodeBody
{
    QString code; // as typed

    void encode(JsonWriter &w) const
    {
        using namespace Qt::Literals::StringLiterals;
        w.required("code"_L1, code);
    }
};

} // namespace qm
