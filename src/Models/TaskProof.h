#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The proof that may accompany a task's completion.
struct TaskProof
{
    QString type; // free text
    QString content;
    std::optional<QString> url;

    static TaskProof decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
