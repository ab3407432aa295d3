#pragma once

#include "Services/InstalledApp.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/AppPickerContent.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace qm {

// One length a quick block can run for. Its labels are looked up once, when
// the sheet is made.
struct QuickBlockDuration
{
    // -1: until the next local midnight.
    int minutes = 0;
    QString gridLabel;
    QString startLabel;
    // Only the end-of-day cell has one.
    QString tooltip;
    friend bool operator==(const QuickBlockDuration &, const QuickBlockDuration &) = default;
};

// What the quick-block sheet's user has chosen so far. Switching tabs keeps
// everything.
struct QuickBlockInput
{
    static constexpr int kEndOfDay = -1;
    static constexpr int kAppsTab = 0;
    static constexpr int kWebsitesTab = 1;

    QList<QuickBlockDuration> durations;
    QSet<QString> selectedApps;
    int selectedDuration = 30;
    QString appSearchText;
    int selectedTab = kAppsTab;
    // The websites as typed, one per line.
    QString domainInput;
};

// What the quick-block sheet shows, and what Start hands to the monitor.
struct QuickBlockContent
{
    struct Cell
    {
        int minutes = 0;
        QString label;
        QString tooltip;
        bool chosen = false;
        friend bool operator==(const Cell &, const Cell &) = default;
    };
    struct Tab
    {
        int index = 0;
        QString symbol;
        QString title;
        bool current = false;
        friend bool operator==(const Tab &, const Tab &) = default;
    };
    // One call to the process monitor.
    struct Start
    {
        QSet<QString> bundleIds;
        QSet<QString> domains;
        int minutes = 0;
        friend bool operator==(const Start &, const Start &) = default;
    };

    QString title;
    QString description;
    QString durationCaption;
    QList<Cell> cells;
    QList<Tab> tabs;
    // The picker on tab 0, the website editor on any other.
    bool showsPicker = true;
    AppPickerContent picker;
    QString websitesLabel;
    QString websitesHint;
    // Lines of the website editor that are no website, by index, and why,
    // under the editor.
    QList<int> invalidWebsiteLines;
    std::optional<QString> websitesError;
    QString cancelTitle;
    QString startTitle;
    QString startSymbol;
    // Held off only while the tab shown has nothing chosen; whether Start
    // starts is mayStart's to say.
    bool startEnabled = false;

    friend bool operator==(const QuickBlockContent &, const QuickBlockContent &) = default;

    // The six choices, in the grid's order, labelled in the current language.
    static QList<QuickBlockDuration> durations(const TextLookup &t);

    static QuickBlockContent make(const QuickBlockInput &input, const TextLookup &t);

    // Whole minutes from now to the next local midnight in zone, at least 1.
    static int endOfDayMinutes(const QDateTime &now, const QTimeZone &zone);

    // Whether Start may start the session: every line typed is a website.
    // The websites go with the session whichever tab shows, so a line that
    // is no website holds Start on either tab (it is shown to be mended,
    // not dropped).
    static bool mayStart(const QuickBlockInput &input);

    // The session Start begins: both sets, whichever tab shows.
    static Start start(const QuickBlockInput &input, const QDateTime &now, const QTimeZone &zone);
};

} // namespace qm
