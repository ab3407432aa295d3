#pragma once

#include <span>

namespace qm {

// One tab of the main window as the sidebar lists it. The rows, in order,
// make the sidebar: consecutive rows with the same section title form one
// section, and the first section has no title. The window's content switch
// pairs each tag with the maker of its tab.
struct SettingsTab
{
    // Every tab of the main window, named once: the window, the popover,
    // the shortcuts and the notifications open tabs by these tags.
    enum class Tag : int {
        // The tab shown first, and for every tag that no row has.
        Dashboard = 0,
        Streak = 1,
        ScreenTime = 2,
        Protection = 3,
        Schedule = 4,
        Guardian = 5,
        Tasks = 6,
        Groups = 7,
        Devices = 8,
        Notifications = 9,
        Account = 10,
        About = 11,
    };
    static constexpr int kDashboard = int(Tag::Dashboard);

    Tag tag;
    // Translation key of the section's title; nullptr for the first section,
    // which has no heading.
    const char *sectionTitleKey;
    const char *labelKey;
    // Symbol name drawn before the label.
    const char *symbol;

    // The twelve tabs, tags 0 to 11, in sidebar order.
    static std::span<const SettingsTab> all();

    // The row with this tag; nullptr when no row has it (12, -1, ...).
    static const SettingsTab *withTag(int tag);
    // The tag of a selection: its own for a tag with a row, the dashboard's
    // for every other integer.
    static Tag tagOf(int selection);
};

} // namespace qm
