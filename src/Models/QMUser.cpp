/*
 * Converts the signed-in account to and from JSON; id and email are required, while the display
 * name and email-verified flag are optional.
 */
#include "Models/QMUser.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

QMUser QMUser::decode(const JsonReader &r)
{
    return QMUser{
        .id = r.required<QString>("id"_L1),
        .email = r.required<QString>("email"_L1),
        .displayName = r.optional<QString>("displayName"_L1),
        .emailVerified = r.optional<bool>("emailVerified"_L1),
    };
}

void QMUser::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("email"_L1, email);
    w.optional("displayName"_L1, displayName);
    w.optional("emailVerified"_L1, emailVerified);
}

} // namespace qm
