#pragma once

#include "Models/QMTask.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QString>

#include <optional>

namespace qm {

// What one task row shows: the status tile, the title, the details line and
// the one action (or none) the row offers, for a task in the user's own list
// or in the list of tasks the user gave others.
struct TaskRowContent
{
    enum class Action {
        none,
        complete,          // the user's own pending task
        completeWithProof, // the same, for a task that asks for proof
        review,            // approve and reject, on a completed task the user gave
    };

    QString id;
    QString symbol;
    Tint tint = Tint::accent;
    QString title;
    // "30m" after the gift symbol; absent for a reward of 0.
    std::optional<QString> reward;
    // "from Ada"; only in the user's own list and when the assigner is known.
    std::optional<QString> assigner;
    QString statusText;
    // "+30m" in the earned capsule; only on approved tasks with a reward.
    std::optional<QString> earned;
    Action action = Action::none;
    // The texts of the action buttons (the complete button's, or the two
    // review circles' accessible names).
    QString completeText;
    QString approveText;
    QString rejectText;

    bool operator==(const TaskRowContent &) const = default;

    static TaskRowContent make(const QMTask &task, bool isAssigner, const TextLookup &t);
};

} // namespace qm
