#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The block-screen settings of one guardian connection, as an element of
// EffectiveRulesResponse.
struct GuardianConnectionInfo
{
    QString id;
    QString flexibilityMode; // required here, unlike in the sharing records
    std::optional<QString> customBlockMessage;
    std::optional<QString> blockIllustrationKey;

    static GuardianConnectionInfo decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
