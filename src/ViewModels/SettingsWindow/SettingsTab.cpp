#include "ViewModels/SettingsWindow/SettingsTab.h"

#include "Services/LocalizationManager.h"

#include <array>

namespace qm {

namespace {

// "desktop.protection.title" is both the second section's heading and the
// protection tab's label.
constexpr std::array<SettingsTab, 12> kTabs{{
    {0, nullptr, trKey("nav.dashboard"), "square.grid.2x2"},
    {1, nullptr, trKey("streak.title"), "flame"},
    {2, nullptr, trKey("screenTimeAnalytics.title"), "chart.bar.fill"},
    {3, trKey("desktop.protection.title"), trKey("desktop.protection.title"), "shield.checkered"},
    {4, trKey("desktop.protection.title"), trKey("schedule.title"), "calendar.badge.clock"},
    {5, trKey("connections.title"), trKey("desktop.guardian.title"), "person.badge.shield.checkmark"},
    {6, trKey("connections.title"), trKey("tasks.title"), "checkmark.circle"},
    {7, trKey("connections.title"), trKey("groups.title"), "person.2"},
    {8, trKey("settings.title"), trKey("devices.title"), "desktopcomputer"},
    {9, trKey("settings.title"), trKey("settings.notifications"), "bell"},
    {10, trKey("settings.title"), trKey("account.title"), "person.circle"},
    {11, trKey("settings.title"), trKey("account.about"), "info.circle"},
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
