/*
 * Converts a task set by one user for another to and from JSON. Who set it, for whom, the title,
 * the reward and the status are required; the scheduling, proof and review details are optional.
 * decode and encode list the same eighteen keys in the same order, which is the member order of
 * the header.
 */
#include "Models/QMTask.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

QMTask QMTask::decode(const JsonReader &r)
{
    return QMTask{
        .id = r.required<QString>("id"_L1),
        .groupId = r.optional<QString>("groupId"_L1),
        .assignerId = r.required<QString>("assignerId"_L1),
        .assigneeId = r.required<QString>("assigneeId"_L1),
        .title = r.required<QString>("title"_L1),
        .description = r.optional<QString>("description"_L1),
        .emoji = r.optional<QString>("emoji"_L1),
        .rewardMinutes = r.required<qint64>("rewardMinutes"_L1),
        .dueDate = r.optional<QDateTime>("dueDate"_L1),
        .repeatType = r.optional<QString>("repeatType"_L1),
        .requiresProof = r.optional<bool>("requiresProof"_L1),
        .status = r.required<QString>("status"_L1),
        .completedAt = r.optional<QDateTime>("completedAt"_L1),
        .approvedAt = r.optional<QDateTime>("approvedAt"_L1),
        .rejectedReason = r.optional<QString>("rejectedReason"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .updatedAt = r.optional<QDateTime>("updatedAt"_L1),
        .assignerName = r.optional<QString>("assignerName"_L1),
    };
}

void QMTask::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.optional("groupId"_L1, groupId);
    w.required("assignerId"_L1, assignerId);
    w.required("assigneeId"_L1, assigneeId);
    w.required("title"_L1, title);
    w.optional("description"_L1, description);
    w.optional("emoji"_L1, emoji);
    w.required("rewardMinutes"_L1, rewardMinutes);
    w.optional("dueDate"_L1, dueDate);
    w.optional("repeatType"_L1, repeatType);
    w.optional("requiresProof"_L1, requiresProof);
    // status is written as the struct holds it. A task whose status was changed in place, say from
    // pending to completed, sends the new value.
    w.required("status"_L1, status);
    w.optional("completedAt"_L1, completedAt);
    w.optional("approvedAt"_L1, approvedAt);
    w.optional("rejectedReason"_L1, rejectedReason);
    w.optional("createdAt"_L1, createdAt);
    w.optional("updatedAt"_L1, updatedAt);
    // assignerName is optional and comes last, after the timestamps, in both decode and encode.
    w.optional("assignerName"_L1, assignerName);
}

} // namespace qm
