/*
 * Checks QuickBlockContent, the pure functions behind the quick block sheet. make turns a
 * QuickBlockInput into duration cells, tabs, the picker and the Start button; mayStart decides
 * whether a start may go ahead; start builds the session's app ids, domains and minutes;
 * endOfDayMinutes counts the minutes to local midnight. fresh() supplies the durations that make
 * reads, and two parameterised suites cover the Start rules and the end-of-day arithmetic.
 */
#include "ViewModels/SettingsTabs/QuickBlockContent.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using Content = QuickBlockContent;

// make reads the duration cells from the input, so every test starts from this rather than from a
// default QuickBlockInput.
QuickBlockInput fresh()
{
    QuickBlockInput in;
    in.durations = Content::durations(TextLookup::keys());
    return in;
}

Content make(const QuickBlockInput &in)
{
    return Content::make(in, TextLookup::keys());
}

TEST(QuickBlockContent, NewSheetShowsThirtyMinutesTheAppsTabAndStartDisabled)
{
    const Content c = make(fresh());
    QStringList cells;
    // A trailing asterisk marks the chosen cell so the whole row compares as one list: thirty
    // minutes is chosen by default. The end-of-day cell's label is the literal "EOD", and only
    // that cell has a tooltip, which holds the full key.
    for (const Content::Cell &cell : c.cells)
        cells << (cell.chosen ? cell.label + u'*' : cell.label);
    EXPECT_EQ(cells,
              (QStringList{"desktop.quickBlock.min15", "desktop.quickBlock.min30*", "desktop.quickBlock.hour1",
                           "desktop.quickBlock.hours2", "desktop.quickBlock.hours4", "EOD"}));
    EXPECT_EQ(c.cells[5].tooltip, u"desktop.quickBlock.endOfDay"_s);
    EXPECT_TRUE(c.cells[0].tooltip.isEmpty());
    ASSERT_EQ(c.tabs.size(), 2);
    EXPECT_TRUE(c.tabs[0].current);
    EXPECT_EQ(c.tabs[1].symbol, u"globe"_s);
    EXPECT_TRUE(c.showsPicker);
    EXPECT_FALSE(c.picker.count.has_value());
    // Start's title is the title key and the chosen duration's key joined by a space.
    EXPECT_EQ(c.startTitle, u"desktop.quickBlock.title desktop.quickBlock.min30"_s);
    EXPECT_EQ(c.startSymbol, u"lock.fill"_s);
    EXPECT_FALSE(c.startEnabled);
    EXPECT_FALSE(c.websitesError.has_value());
}

TEST(QuickBlockContent, EndOfDayCellReadsEodAndStartNamesTheEndOfDay)
{
    QuickBlockInput in = fresh();
    in.selectedDuration = QuickBlockInput::kEndOfDay;
    const Content c = make(in);
    EXPECT_TRUE(c.cells[5].chosen);
    EXPECT_EQ(c.cells[5].label, u"EOD"_s);
    EXPECT_EQ(c.startTitle, u"desktop.quickBlock.title desktop.quickBlock.endOfDay"_s);
}

// tab is 0 for apps and 1 for websites. enabled is expected from startEnabled, and starts from
// startEnabled together with mayStart.
struct StartCase
{
    const char *name;
    int tab;
    int apps;
    const char *websites;
    bool enabled;
    // Start, pressed, starts the session.
    bool starts;
};

// Start is enabled only when the tab shown holds something: an app on the apps tab, or a non-blank
// line on the websites tab. Whitespace-only lines count as nothing. A bad line leaves Start
// enabled, but mayStart then refuses.
const StartCase kStartCases[] = {
    {"apps tab nothing", 0, 0, "", false, false},
    {"apps tab one app", 0, 1, "", true, true},
    {"apps tab websites only", 0, 0, "a.example", false, false},
    {"websites tab blank lines with apps", 1, 2, " \n\t\n", false, false},
    {"websites tab one line no apps", 1, 0, "a.example", true, true},
    // Only the tab shown holds Start off; the websites go with the session
    // from either tab, so a bad one stops the start from both.
    {"websites tab bad line", 1, 0, "a.example\nnot a site", true, false},
    {"websites tab only a bad line", 1, 0, "not a site", true, false},
    {"apps tab bad website elsewhere", 0, 1, "not a site", true, false},
};

class QuickBlockContentStart : public testing::TestWithParam<StartCase>
{
};

TEST_P(QuickBlockContentStart, NeedsTheCurrentTabsChoiceAndStartsWithNoBadWebsite)
{
    const StartCase &c = GetParam();
    QuickBlockInput in = fresh();
    in.selectedTab = c.tab;
    for (int i = 0; i < c.apps; ++i)
        in.selectedApps.insert(u"app%1"_s.arg(i));
    in.domainInput = QString::fromUtf8(c.websites);
    const Content content = make(in);
    EXPECT_EQ(content.startEnabled, c.enabled);
    EXPECT_EQ(content.startEnabled && Content::mayStart(in), c.starts);
    // websitesError is present exactly when invalidWebsiteLines is non-empty.
    EXPECT_EQ(content.websitesError.has_value(), content.invalidWebsiteLines.size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickBlockContentStart, testing::ValuesIn(kStartCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(QuickBlockContent, StartSendsBothSetsWithDuplicatesCollapsed)
{
    QuickBlockInput in = fresh();
    in.selectedTab = QuickBlockInput::kWebsitesTab;
    in.selectedApps = {u"org.mozilla.firefox"_s};
    // Lines are trimmed and lower-cased, blank lines are dropped and a URL is reduced to its host,
    // so these lines give two domains. The app is sent even though the websites tab is shown, and
    // the 120 minutes pass through unchanged.
    in.domainInput = u"\n  News.example \r\n\tnews.example\nhttps://video.example/watch\n"_s;
    in.selectedDuration = 120;
    const Content::Start start = Content::start(in, QDateTime::currentDateTimeUtc(), QTimeZone::utc());
    EXPECT_EQ(start.bundleIds, QSet<QString>{u"org.mozilla.firefox"_s});
    EXPECT_EQ(start.domains, (QSet<QString>{u"news.example"_s, u"video.example"_s}));
    EXPECT_EQ(start.minutes, 120);
}

struct EndOfDayCase
{
    const char *name;
    QDate date;
    QTime time;
    int minutes;
};

// Minutes run to the next local midnight. 22:15:45 leaves 104 minutes and 15 seconds, which reads
// 104, yet 23:59:30 reads 1 rather than 0. At midnight the count is the whole day: 1440, or 1380
// and 1500 on the days the zone's clocks are changed.
const EndOfDayCase kEndOfDayCases[] = {
    {"noon", {2026, 6, 10}, {12, 0, 0}, 720},
    {"late evening truncated", {2026, 6, 10}, {22, 15, 45}, 104},
    {"half a minute left is one", {2026, 6, 10}, {23, 59, 30}, 1},
    {"midnight", {2026, 6, 10}, {0, 0, 0}, 1440},
    {"midnight of a 23 hour day", {2026, 3, 29}, {0, 0, 0}, 1380},
    {"midnight of a 25 hour day", {2026, 10, 25}, {0, 0, 0}, 1500},
};

class QuickBlockContentEndOfDay : public testing::TestWithParam<EndOfDayCase>
{
};

TEST_P(QuickBlockContentEndOfDay, RunsToTheNextLocalMidnight)
{
    const EndOfDayCase &c = GetParam();
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // The clock's own zone plays no part: only the user's zone counts.
    const QDateTime now = QDateTime(c.date, c.time, berlin).toUTC();
    EXPECT_EQ(Content::endOfDayMinutes(now, berlin), c.minutes);
    QuickBlockInput in = fresh();
    in.selectedDuration = QuickBlockInput::kEndOfDay;
    // Starting with the end-of-day choice sends the same minute count.
    EXPECT_EQ(Content::start(in, now, berlin).minutes, c.minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickBlockContentEndOfDay, testing::ValuesIn(kEndOfDayCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
