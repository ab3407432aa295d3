#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The request body that creates a task or assigns one to a controlled user.
// The most the backend keeps of a task's title, in UTF-16 units as a text
// field counts them.
inline constexpr int kTaskTitleLimit = 200;

struct CreateTaskBody
{
    std::optional<QString> groupId;
    std::optional<QString> assigneeId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> emoji;
    qint64 rewardMinutes = 0;
    std::optional<QString> dueDate; // text here, not a date
    QString repeatType;
    bool requiresProof = false;

    static CreateTaskBody decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
