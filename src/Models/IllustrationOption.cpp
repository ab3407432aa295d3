/*
 * Codes one choosable block-screen illustration to and from JSON; key, name and category are all
 * required, so a missing or null one fails decoding.
 */
#include "Models/IllustrationOption.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

IllustrationOption IllustrationOption::decode(const JsonReader &r)
{
    return IllustrationOption{
        .key = r.required<QString>("key"_L1),
        .name = r.required<QString>("name"_L1),
        .category = r.required<QString>("category"_L1),
    };
}

void IllustrationOption::encode(JsonWriter &w) const
{
    w.required("key"_L1, key);
    w.required("name"_L1, name);
    w.required("category"_L1, category);
}

} // namespace qm
