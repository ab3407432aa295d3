/*
 * Maps the six notification switches to and from a JSON object with one boolean key each. decode
 * reads every key as required, and encode writes the same keys in the same order.
 */
#include "Models/NotificationPreferences.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// Designated initializers must follow the header's member order. Adding or moving a switch
// therefore means editing the struct, this list and encode together.
NotificationPreferences NotificationPreferences::decode(const JsonReader &r)
{
    return NotificationPreferences{
        .blockAlerts = r.required<bool>("blockAlerts"_L1),
        .streakReminders = r.required<bool>("streakReminders"_L1),
        .taskNotifications = r.required<bool>("taskNotifications"_L1),
        .dailySummary = r.required<bool>("dailySummary"_L1),
        .authorityRequests = r.required<bool>("authorityRequests"_L1),
        .limitWarnings = r.required<bool>("limitWarnings"_L1),
    };
}

void NotificationPreferences::encode(JsonWriter &w) const
{
    w.required("blockAlerts"_L1, blockAlerts);
    w.required("streakReminders"_L1, streakReminders);
    w.required("taskNotifications"_L1, taskNotifications);
    w.required("dailySummary"_L1, dailySummary);
    w.required("authorityRequests"_L1, authorityRequests);
    w.required("limitWarnings"_L1, limitWarnings);
}

} // namespace qm
