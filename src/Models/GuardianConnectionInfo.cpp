/*
 * Codes one connection's block-screen settings as they arrive in the rules-in-force reply; id and
 * flexibilityMode are required, while the message and illustration key may be absent.
 */
#include "Models/GuardianConnectionInfo.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

GuardianConnectionInfo GuardianConnectionInfo::decode(const JsonReader &r)
{
    // Each of these is a list element of that reply, so a missing flexibilityMode fails the whole
    // reply.
    return GuardianConnectionInfo{
        .id = r.required<QString>("id"_L1),
        .flexibilityMode = r.required<QString>("flexibilityMode"_L1),
        .customBlockMessage = r.optional<QString>("customBlockMessage"_L1),
        .blockIllustrationKey = r.optional<QString>("blockIllustrationKey"_L1),
    };
}

void GuardianConnectionInfo::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("flexibilityMode"_L1, flexibilityMode);
    w.optional("customBlockMessage"_L1, customBlockMessage);
    w.optional("blockIllustrationKey"_L1, blockIllustrationKey);
}

} // namespace qm
