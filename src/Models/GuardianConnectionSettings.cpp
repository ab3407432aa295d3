/*
 * Codes a partial update of a connection's block-screen settings, with every key optional.
 */
#include "Models/GuardianConnectionSettings.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

GuardianConnectionSettings GuardianConnectionSettings::decode(const JsonReader &r)
{
    return GuardianConnectionSettings{
        .flexibilityMode = r.optional<QString>("flexibilityMode"_L1),
        .customBlockMessage = r.optional<QString>("customBlockMessage"_L1),
        .blockIllustrationKey = r.optional<QString>("blockIllustrationKey"_L1),
    };
}

void GuardianConnectionSettings::encode(JsonWriter &w) const
{
    // A default-constructed value encodes as {}; only the settings that are set appear, and none
    // is ever written as null.
    w.optional("flexibilityMode"_L1, flexibilityMode);
    w.optional("customBlockMessage"_L1, customBlockMessage);
    w.optional("blockIllustrationKey"_L1, blockIllustrationKey);
}

} // namespace qm
