#pragma once

#include "Models/Json.h"

namespace qm {

// The six notification switches that the backend keeps for the user.
struct NotificationPreferences
{
    bool blockAlerts = false;
    bool streakReminders = false;
    bool taskNotifications = false;
    bool dailySummary = false;
    bool authorityRequests = false;
    bool limitWarnings = false;

    static NotificationPreferences decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
