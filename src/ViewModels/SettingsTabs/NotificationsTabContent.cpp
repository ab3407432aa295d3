/*
 * Builds the notifications tab's content from its input: the titles through TextLookup, which
 * parts show in each phase, and one switch row per entry of a fixed table. The same table
 * supplies, through preferences(), the member pointers the model uses to read and write each
 * switch, so a row's index and its preference agree.
 */
#include "ViewModels/SettingsTabs/NotificationsTabContent.h"

#include "ViewModels/UserErrorText.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One switch: its icon name, the text keys for its two lines, the member of
// NotificationPreferences it switches and its colour.
struct RowDefinition
{
    const char16_t *icon;
    const char16_t *titleKey;
    const char16_t *subtitleKey;
    NotificationsTabContent::Preference preference;
    Tint tint;
};

// The table's order is the rows' order on screen and the index setPreference takes; its size of
// six must match the arrays in preferences().
const std::array<RowDefinition, 6> kRows{{
    {u"shield.fill", u"extension.options.blockAlerts", u"notifications.blockActive",
     &NotificationPreferences::blockAlerts, Tint::danger},
    {u"flame.fill", u"extension.options.streakReminders", u"notifications.streakContinue",
     &NotificationPreferences::streakReminders, Tint::streakFire},
    {u"checkmark.circle.fill", u"tasks.title", u"notifications.taskCompleted",
     &NotificationPreferences::taskNotifications, Tint::success},
    {u"chart.bar.fill", u"extension.options.dailySummary", u"notifications.dailySummary",
     &NotificationPreferences::dailySummary, Tint::accent},
    {u"person.2.fill", u"groups.pendingApproval", u"notifications.approvalRequest",
     &NotificationPreferences::authorityRequests, Tint::warning},
    {u"exclamationmark.triangle.fill", u"extension.options.limitWarnings", u"notifications.limitWarning",
     &NotificationPreferences::limitWarnings, Tint::orange},
}};

} // namespace

const std::array<NotificationsTabContent::Preference, 6> &NotificationsTabContent::preferences()
{
    // Built once, on the first call, from the table's preference column, and kept for the rest of
    // the program.
    static const std::array<Preference, 6> all = [] {
        std::array<Preference, 6> list{};
        for (std::size_t i = 0; i < kRows.size(); ++i)
            list[i] = kRows[i].preference;
        return list;
    }();
    return all;
}

NotificationsTabContent NotificationsTabContent::make(const Input &input, const TextLookup &t)
{
    NotificationsTabContent content;
    content.title = t(u"settings.notifications"_s);
    content.subtitle = t(u"notifications.getNotified"_s);
    // The placeholder shows only while loading and the rows only once loaded; after a failed load
    // neither shows, only the error and the retry.
    content.showsPlaceholder = input.phase == Phase::loading;
    content.showsRows = input.phase == Phase::loaded;
    content.error = input.error;
    // The banner's words exist only with an error, which after a failed save shows beside the
    // rows.
    if (input.error)
        content.errorText = userErrorText(input.error, t);
    content.showsRetry = input.phase == Phase::failed;
    content.retryTitle = t(u"common.retry"_s);
    content.saveTitle = t(input.isSaving ? u"common.saving"_s : u"common.save"_s);
    // Save is off before the preferences arrive and while a save is running.
    content.saveEnabled = content.showsRows && !input.isSaving;
    // Each row reads its state through its member pointer, e.g. the first row shows
    // prefs.blockAlerts.
    for (const RowDefinition &row : kRows)
        content.rows.append(Row{QString::fromUtf16(row.icon), t(QString::fromUtf16(row.titleKey)),
                                t(QString::fromUtf16(row.subtitleKey)), input.prefs.*row.preference, row.tint});
    return content;
}

} // namespace qm
