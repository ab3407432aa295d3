#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// A task set by one user (the assigner) for another (the assignee);
// identified by `id`.
struct QMTask
{
    QString id;
    std::optional<QString> groupId;
    QString assignerId;
    QString assigneeId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> emoji;
    qint64 rewardMinutes = 0;
    std::optional<QDateTime> dueDate;
    std::optional<QString> repeatType; // vocab::kRepeat*
    std::optional<bool> requiresProof;
    QString status; // vocab::kTaskStatus*; the one field changed in place
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> approvedAt;
    std::optional<QString> rejectedReason;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> assignerName;

    static QMTask decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
