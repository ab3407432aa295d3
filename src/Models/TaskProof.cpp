/*
 * Converts a task's completion proof to and from JSON; type and content are required text, and the
 * link is optional.
 */
#include "Models/TaskProof.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

TaskProof TaskProof::decode(const JsonReader &r)
{
    return TaskProof{
        .type = r.required<QString>("type"_L1),
        .content = r.required<QString>("content"_L1),
        .url = r.optional<QString>("url"_L1),
    };
}

void TaskProof::encode(JsonWriter &w) const
{
    w.required("type"_L1, type);
    w.required("content"_L1, content);
    w.optional("url"_L1, url);
}

} // namespace qm
