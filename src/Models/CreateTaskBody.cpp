/*
 * Converts the body that creates or assigns a task to and from JSON. title, rewardMinutes,
 * repeatType and requiresProof are required, and the other keys are optional. kTaskTitleLimit is
 * not applied here, so decode and encode pass the title through at any length.
 */
#include "Models/CreateTaskBody.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

CreateTaskBody CreateTaskBody::decode(const JsonReader &r)
{
    return CreateTaskBody{
        .groupId = r.optional<QString>("groupId"_L1),
        .assigneeId = r.optional<QString>("assigneeId"_L1),
        .title = r.required<QString>("title"_L1),
        .description = r.optional<QString>("description"_L1),
        .emoji = r.optional<QString>("emoji"_L1),
        .rewardMinutes = r.required<qint64>("rewardMinutes"_L1),
        .dueDate = r.optional<QString>("dueDate"_L1),
        .repeatType = r.required<QString>("repeatType"_L1),
        .requiresProof = r.required<bool>("requiresProof"_L1),
    };
}

void CreateTaskBody::encode(JsonWriter &w) const
{
    w.optional("groupId"_L1, groupId);
    w.optional("assigneeId"_L1, assigneeId);
    w.required("title"_L1, title);
    w.optional("description"_L1, description);
    w.optional("emoji"_L1, emoji);
    w.required("rewardMinutes"_L1, rewardMinutes);
    w.optional("dueDate"_L1, dueDate);
    w.required("repeatType"_L1, repeatType);
    w.required("requiresProof"_L1, requiresProof);
}

} // namespace qm
