#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// One application that the process monitor matches by process name.
struct ProcessBlockEntry
{
    QString processName;
    QString displayName;
    QString category; // the monitor's own: vocab::kProcessCategory*

    static ProcessBlockEntry decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
