/*
 * Holds the sidebar's rows in one constant table and answers lookups on it. all() hands out the
 * table in order, withTag finds a row by its integer tag, and tagOf turns any integer into a tag
 * that has a row. Sections come from consecutive equal section keys, so rows sharing a section
 * must stay next to each other.
 */
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include "Services/TextLookup.h"

#include <array>

namespace qm {

namespace {

// "desktop.protection.title" is both the second section's heading and the
// protection tab's label.
constexpr std::array<SettingsTab, 12> kTabs{{
    {SettingsTab::Tag::Dashboard, nullptr, trKey("nav.dashboard"), "square.grid.2x2"},
    {SettingsTab::Tag::Streak, nullptr, trKey("streak.title"), "flame"},
    {SettingsTab::Tag::ScreenTime, nullptr, trKey("screenTimeAnalytics.title"), "chart.bar.fill"},
    {SettingsTab::Tag::Protection, trKey("desktop.protection.title"), trKey("desktop.protection.title"),
     "shield.checkered"},
    {SettingsTab::Tag::Schedule, trKey("desktop.protection.title"), trKey("schedule.title"), "calendar.badge.clock"},
    {SettingsTab::Tag::Guardian, trKey("connections.title"), trKey("desktop.guardian.title"),
     "person.badge.shield.checkmark"},
    {SettingsTab::Tag::Tasks, trKey("connections.title"), trKey("tasks.title"), "checkmark.circle"},
    {SettingsTab::Tag::Groups, trKey("connections.title"), trKey("groups.title"), "person.2"},
    {SettingsTab::Tag::Devices, trKey("settings.title"), trKey("devices.title"), "desktopcomputer"},
    {SettingsTab::Tag::Notifications, trKey("settings.title"), trKey("settings.notifications"), "bell"},
    {SettingsTab::Tag::Account, trKey("settings.title"), trKey("account.title"), "person.circle"},
    {SettingsTab::Tag::About, trKey("settings.title"), trKey("account.about"), "info.circle"},
}};

} // namespace

std::span<const SettingsTab> SettingsTab::all()
{
    // The span views a static table, so its rows and their string pointers stay valid while the
    // program runs.
    return kTabs;
}

const SettingsTab *SettingsTab::withTag(int tag)
{
    // Compares each row's own tag rather than indexing, so the lookup does not depend on row order
    // matching tag values.
    for (const SettingsTab &tab : kTabs) {
        if (int(tab.tag) == tag)
            return &tab;
    }
    return nullptr;
}

SettingsTab::Tag SettingsTab::tagOf(int selection)
{
    const SettingsTab *row = withTag(selection);
    // For example tagOf(12) and tagOf(-1) give Dashboard, while tagOf(5) gives Guardian.
    return row ? row->tag : Tag::Dashboard;
}

} // namespace qm
