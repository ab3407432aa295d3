#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The block-screen settings of one connection as a partial update: only
// the settings being changed are present.
struct GuardianConnectionSettings
{
    std::optional<QString> flexibilityMode;
    std::optional<QString> customBlockMessage;
    std::optional<QString> blockIllustrationKey;

    static GuardianConnectionSettings decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
