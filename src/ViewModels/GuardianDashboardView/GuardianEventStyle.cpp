/*
 * Picks the tint for an activity event's symbol by its type: the danger types are checked first,
 * and any type not listed falls back to the accent.
 */
#include "ViewModels/GuardianDashboardView/GuardianEventStyle.h"

#include "Models/Vocabulary.h"

namespace qm {

EventTint eventColor(const QString &eventType)
{
    if (eventType == vocab::kEventTamperingDetected || eventType == vocab::kEventBypassAttempt)
        return EventTint::danger;
    if (eventType == vocab::kEventTaskApproved || eventType == vocab::kEventTaskCompleted)
        return EventTint::success;
    if (eventType == vocab::kEventTaskRejected)
        return EventTint::warning;
    return EventTint::accent;
}

} // namespace qm
