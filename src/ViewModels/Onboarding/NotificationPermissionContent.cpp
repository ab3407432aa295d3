/*
 * Builds the notification page's content for one value of the granted flag: four benefit rows in a
 * fixed order, each pairing a symbol with a looked-up text, and the button titles.
 */
#include "ViewModels/Onboarding/NotificationPermissionContent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

NotificationPermissionContent NotificationPermissionContent::make(bool granted, const TextLookup &t)
{
    NotificationPermissionContent c;
    c.title = t(u"onboarding.notifications.title"_s);
    c.subtitle = t(u"onboarding.notifications.subtitle"_s);
    c.benefits = {
        {u"shield.fill"_s, t(u"onboarding.notifications.blockAlerts"_s)},
        {u"flame.fill"_s, t(u"onboarding.notifications.streakReminders"_s)},
        {u"checklist"_s, t(u"onboarding.notifications.taskUpdates"_s)},
        {u"chart.bar.fill"_s, t(u"onboarding.notifications.dailySummary"_s)},
    };
    c.showsConfirmation = granted;
    // Filled even while hidden, so showsConfirmation alone decides whether it appears.
    c.confirmation = t(u"onboarding.notifications.granted"_s);
    c.enableTitle = t(u"onboarding.notifications.enable"_s);
    c.skipTitle = t(u"desktop.permissions.skipForNow"_s);
    return c;
}

} // namespace qm
