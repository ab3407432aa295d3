/*
 * Turns the quick-block sheet's choices into what the sheet shows and into the session Start
 * begins. durations builds the grid's choices once. make runs again on every change of input and
 * parses the typed websites each time. mayStart and start parse them once more when Start is
 * pressed. The end-of-day choice carries kEndOfDay instead of minutes, and becomes real minutes
 * only in start, from the clock's now and a time zone.
 */
#include "ViewModels/SettingsTabs/QuickBlockContent.h"

#include "ViewModels/SettingsTabs/WebsiteList.h"

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

QList<QuickBlockDuration> QuickBlockContent::durations(const TextLookup &t)
{
    QList<QuickBlockDuration> list;
    const std::pair<int, QString> timed[] = {
        {15, u"desktop.quickBlock.min15"_s},   {30, u"desktop.quickBlock.min30"_s},
        {60, u"desktop.quickBlock.hour1"_s},   {120, u"desktop.quickBlock.hours2"_s},
        {240, u"desktop.quickBlock.hours4"_s},
    };
    for (const auto &[minutes, key] : timed)
        list << QuickBlockDuration{minutes, t(key), t(key), {}};
    const QString endOfDay = t(u"desktop.quickBlock.endOfDay"_s);
    // The end-of-day cell shows a fixed short label in the grid, while Start and the tooltip use
    // the looked-up text.
    list << QuickBlockDuration{QuickBlockInput::kEndOfDay, u"EOD"_s, endOfDay, endOfDay};
    return list;
}

QuickBlockContent QuickBlockContent::make(const QuickBlockInput &input, const TextLookup &t)
{
    QuickBlockContent c;
    c.title = t(u"desktop.quickBlock.title"_s);
    c.description = t(u"desktop.quickBlock.desc"_s);
    c.durationCaption = t(u"desktop.quickBlock.duration"_s);
    QString startLabel;
    for (const QuickBlockDuration &d : input.durations) {
        const bool chosen = d.minutes == input.selectedDuration;
        c.cells << Cell{d.minutes, d.gridLabel, d.tooltip, chosen};
        // If several durations share the chosen minutes, each of them is marked chosen, but
        // Start's label comes from the first. With none chosen, Start gets an empty label.
        if (chosen && startLabel.isNull())
            startLabel = d.startLabel;
    }
    c.tabs << Tab{QuickBlockInput::kAppsTab, u"app.fill"_s, t(u"desktop.quickBlock.apps"_s),
                  input.selectedTab == QuickBlockInput::kAppsTab};
    // Any index other than kAppsTab marks the websites tab current, so exactly one tab is current.
    c.tabs << Tab{QuickBlockInput::kWebsitesTab, u"globe"_s, t(u"desktop.quickBlock.websites"_s),
                  input.selectedTab != QuickBlockInput::kAppsTab};
    c.showsPicker = input.selectedTab == QuickBlockInput::kAppsTab;
    c.picker = AppPickerContent::make(input.selectedApps.size(), t);
    c.websitesLabel = t(u"desktop.quickBlock.enterDomains"_s);
    c.websitesHint = t(u"desktop.quickBlock.domainPlaceholder"_s);

    // Parsed whichever tab shows, so the invalid lines and the error are already there when the
    // user switches tabs.
    const WebsiteList websites = WebsiteList::parse(input.domainInput);
    c.invalidWebsiteLines = websites.invalidLines;
    c.websitesError = websites.problem(t);

    c.cancelTitle = t(u"common.cancel"_s);
    c.startTitle = c.title + u' ' + startLabel;
    c.startSymbol = u"lock.fill"_s;
    // Only the tab shown decides, and a line that is no website counts as
    // something typed: Start pressed over it leads to the line.
    c.startEnabled = c.showsPicker ? !input.selectedApps.isEmpty() : !websites.isEmpty();
    return c;
}

bool QuickBlockContent::mayStart(const QuickBlockInput &input)
{
    return WebsiteList::parse(input.domainInput).isValid();
}

// Example: at 23:30 local time, midnight is 30 minutes away and the result is 30. At 23:59:30 the
// 30 seconds truncate to 0, and the floor of 1 applies. QDate::startOfDay takes the day's first
// valid time when a clock change skips midnight.
int QuickBlockContent::endOfDayMinutes(const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = now.toTimeZone(zone);
    const QDateTime midnight = local.date().addDays(1).startOfDay(zone);
    const qint64 minutes = local.secsTo(midnight) / 60;
    return int(std::max<qint64>(minutes, 1));
}

QuickBlockContent::Start QuickBlockContent::start(const QuickBlockInput &input, const QDateTime &now,
                                                  const QTimeZone &zone)
{
    Start s;
    s.bundleIds = input.selectedApps;
    // A domain typed twice appears once in the set.
    const QStringList domains = WebsiteList::parse(input.domainInput).domains;
    s.domains = QSet<QString>(domains.begin(), domains.end());
    // Any other value below 1, including 0, becomes one minute.
    s.minutes = input.selectedDuration == QuickBlockInput::kEndOfDay ? endOfDayMinutes(now, zone)
                                                                     : std::max(input.selectedDuration, 1);
    return s;
}

} // namespace qm
