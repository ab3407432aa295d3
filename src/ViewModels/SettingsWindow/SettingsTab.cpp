#include "ViewModels/SettingsWindow/SettingsTab.h"

#include "Services/TextLookup.h"

#include <array>

namespace qm {

namespace {

// "desktop.protection.title" is both the second section's heading and the
// protection tab's label.
constexpr std::array<SettingsTab, 12> kTabs{{
    {SettingsTab::Dashboard, nullptr, trKey("nav.dashboard"), "square.grid.2x2"},
    {SettingsTab::Streak, nullptr, trKey("streak.title"), "flame"},
    {SettingsTab::ScreenTime, nullptr, trKey("screenTimeAnalytics.title"), "chart.bar.fill"},
    {SettingsTab::Protection, trKey("desktop.protection.title"), trKey("desktop.protection.title"), "shield.checkered"},
    {SettingsTab::Schedule, trKey("desktop.protection.title"), trKey("schedule.title"), "calendar.badge.clock"},
    {SettingsTab::Guardian, trKey("connections.title"), trKey("desktop.guardian.title"),
     "person.badge.shield.checkmark"},
    {SettingsTab::Tasks, trKey("connections.title"), trKey("tasks.title"), "checkmark.circle"},
    {SettingsTab::Groups, trKey("connections.title"), trKey("groups.title"), "person.2"},
    {SettingsTab::Devices, trKey("settings.title"), trKey("devices.title"), "desktopcomputer"},
    {SettingsTab::Notifications, trKey("settings.title"), trKey("settings.notifications"), "bell"},
    {SettingsTab::Account, trKey("settings.title"), trKey("account.title"), "person.circle"},
    {SettingsTab::About, trKey("settings.title"), trKey("account.about"), "info.circle"},
}};

} // namespace

std::span<const SettingsTab> SettingsTab::all()
{
    return kTabs;
}

const SettingsTab *SettingsTab::withTag(int tag)
{
    for (const SettingsTab &tab : kTabs) {
        if (tab.tag == tag)
            return &tab;
    }
    return nullptr;
}

} // namespace qm
