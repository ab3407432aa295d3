/*
 * Tests ScreenTimeTabContent, which turns a screen-time report into stat tiles, a bar chart of the
 * last seven days, category rows and most-used application rows. It also tests the helpers
 * formatMinutes, shortDay and categoryName. Texts are looked up with TextLookup::keys(), so known
 * labels appear as their keys.
 */
#include "ViewModels/SettingsWindow/ScreenTimeTabContent.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Every day has the same device id, so bar ids read "dev-" followed by the date.
DailyScreenTime day(const QString &date, qint64 minutes)
{
    DailyScreenTime d;
    d.deviceId = QStringLiteral("dev");
    d.date = date;
    d.totalMinutes = minutes;
    return d;
}

// Wraps the days in a report with period month. The other report fields keep their default values
// unless a test sets them.
ScreenTimeReport reportOf(QList<DailyScreenTime> days)
{
    ScreenTimeReport r;
    r.period = QStringLiteral("month");
    r.days = std::move(days);
    return r;
}

AppUsageEntry app(const QString &id, qint64 minutes, std::optional<QString> name = std::nullopt)
{
    AppUsageEntry e;
    e.identifier = id;
    e.name = std::move(name);
    e.minutes = minutes;
    return e;
}

} // namespace

TEST(ScreenTimeTabContent, FormatsMinutesDaysAndCategories)
{
    const struct
    {
        qint64 minutes;
        const char *text;
    } minutes[] = {{0, "0m"},      {45, "45m"},      {59, "59m"}, {60, "1h 0m"},  {120, "2h 0m"},
                   {125, "2h 5m"}, {1440, "24h 0m"}, {-5, "-5m"}, {-120, "-120m"}};
    // Negative minutes are never split into hours, so -120 prints as -120m. A whole day, 1440
    // minutes, stays 24h 0m and does not roll over into days.
    for (const auto &c : minutes)
        EXPECT_EQ(ScreenTimeTabContent::formatMinutes(c.minutes), QLatin1String(c.text)) << c.minutes;

    const struct
    {
        const char *date;
        const char *label;
    } days[] = {{"2025-03-07", "07"},  {"2025-03", "2025-03"}, {"", ""},
                {"2025--03-07", "07"}, {"-2025-03-07-", "07"}, {"2025-03-07-01", "2025-03-07-01"},
                {"07", "07"}};
    // shortDay skips empty dash-separated parts. Exactly three non-empty parts give the last one,
    // so "-2025-03-07-" gives 07. Any other count returns the input unchanged, as with two or four
    // parts.
    for (const auto &c : days)
        EXPECT_EQ(ScreenTimeTabContent::shortDay(QLatin1String(c.date)), QLatin1String(c.label)) << c.date;

    const struct
    {
        const char *key;
        const char *name;
    } categories[] = {
        {"social_media", "onboarding.categories.socialMedia"},
        {"gaming", "onboarding.categories.games"},
        {"streaming", "onboarding.categories.entertainment"},
        {"gambling", "onboarding.categories.gambling"},
        {"shopping", "onboarding.categories.shopping"},
        {"news", "onboarding.categories.news"},
        {"adult", "onboarding.categories.adult"},
        {"custom", "Custom"},
        {"late night", "Late Night"},
        {"NEWS", "News"},
        {"", ""},
    };
    // Known category keys map to onboarding.categories keys. Any other key, including an
    // upper-case spelling of a known one, shows as its words with the first letter capitalized and
    // the rest lower-case.
    for (const auto &c : categories)
        EXPECT_EQ(ScreenTimeTabContent::categoryName(QLatin1String(c.key), TextLookup::keys()), QLatin1String(c.name))
            << c.key;
}

TEST(ScreenTimeTabContent, ScalesTheLastSevenDaysAgainstTheWholeReport)
{
    // Thirty days whose busiest (600 minutes) is the first: none of the seven
    // bars shown reaches the top.
    QList<DailyScreenTime> month;
    // The first day has 600 minutes and the others 61 to 89, so the busiest day lies outside the
    // seven bars shown.
    for (int i = 0; i < 30; ++i)
        month << day(QDate(2025, 3, 1).addDays(i).toString(Qt::ISODate), i == 0 ? 600 : 60 + i);
    const ScreenTimeTabContent monthly = ScreenTimeTabContent::make(reportOf(month), TextLookup::keys());
    // Only the last seven days become bars, labelled 24 to 30.
    ASSERT_EQ(monthly.bars.size(), 7);
    EXPECT_EQ(monthly.bars.first().dayLabel, QStringLiteral("24"));
    EXPECT_EQ(monthly.bars.last().dayLabel, QStringLiteral("30"));
    EXPECT_EQ(monthly.bars.last().id, QStringLiteral("dev-2025-03-30"));
    for (const auto &bar : monthly.bars)
        EXPECT_LT(bar.height, ScreenTimeTabContent::kTallestBar);
    // A bar's height is a percentage of the whole report's busiest day: 89 / 600 * 100 is about
    // 14.8.
    EXPECT_DOUBLE_EQ(monthly.bars.last().height, 89.0 / 600.0 * 100.0);
    // Above an hour, the bar label keeps whole hours only, so 89 minutes reads 1h.
    EXPECT_EQ(monthly.bars.last().hoursLabel, QStringLiteral("1h"));

    const struct
    {
        const char *name;
        QList<qint64> minutes;
        QList<double> heights;
        QStringList hours;
    } cases[] = {
        {"all days empty", {0, 0, 0}, {4, 4, 4}, {"0m", "0m", "0m"}},
        {"three days", {59, 150, 300}, {59.0 / 3, 50, 100}, {"59m", "2h", "5h"}},
        {"a sliver keeps its floor", {1, 1000}, {4, 100}, {"1m", "16h"}},
        {"a first day of less than an hour", {17}, {100}, {"17m"}},
        {"an hour", {60, 119}, {60.0 / 119 * 100, 100}, {"1h", "1h"}},
    };
    // Heights have a floor of 4, so all-zero days and a one-minute day beside 1000 minutes still
    // show. A single day is its own maximum at 100, and 59 against 300 gives about 19.67. Labels
    // show minutes under an hour and truncated hours above it: 150 gives 2h and 119 gives 1h.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DailyScreenTime> days;
        for (qsizetype i = 0; i < c.minutes.size(); ++i)
            days << day(QStringLiteral("2025-03-0%1").arg(i + 1), c.minutes[i]);
        const ScreenTimeTabContent content = ScreenTimeTabContent::make(reportOf(days), TextLookup::keys());
        ASSERT_EQ(content.bars.size(), c.heights.size());
        for (qsizetype i = 0; i < c.heights.size(); ++i) {
            EXPECT_DOUBLE_EQ(content.bars[i].height, c.heights[i]) << i;
            EXPECT_EQ(content.bars[i].hoursLabel, c.hours[i]) << i;
        }
    }
}

TEST(ScreenTimeTabContent, ListsTheLastDaysCategoriesAndApplications)
{
    DailyScreenTime last = day(QStringLiteral("2025-03-07"), 100);
    // The category totals add up to the day's 100 minutes, so 40 minutes give a fraction of 0.4.
    last.categoryTotals = QMap<QString, qint64>{{QStringLiteral("news"), 10},
                                                {QStringLiteral("custom"), 40},
                                                {QStringLiteral("gaming"), 25},
                                                {QStringLiteral("adult"), 25}};
    QList<AppUsageEntry> apps;
    // Apps have 10 down to 1 minutes, except the twelfth with 500. The second app has no name, so
    // its label falls back to its identifier.
    for (int i = 0; i < 12; ++i)
        apps << app(QStringLiteral("app%1").arg(i), i == 11 ? 500 : 10 - i,
                    i == 1 ? std::optional<QString>() : std::optional<QString>(QStringLiteral("App %1").arg(i)));
    last.appUsage = apps;
    // Categories and apps come from the last day only. Their fractions divide by that day's 100
    // minutes, not by the report's 400.
    const ScreenTimeTabContent c
        = ScreenTimeTabContent::make(reportOf({day(QStringLiteral("2025-03-06"), 300), last}), TextLookup::keys());

    // Largest first; equal minutes keep the map's order (adult before gaming).
    QStringList order;
    for (const auto &row : c.categories)
        order << row.id;
    EXPECT_EQ(order, (QStringList{"custom", "adult", "gaming", "news"}));
    EXPECT_EQ(c.categories[0], (ScreenTimeTabContent::Row{"custom", "Custom", 0.4, "40m"}));
    EXPECT_EQ(c.categoriesHeading, QStringLiteral("screenTimeAnalytics.byCategory"));

    // The first ten as received, although the twelfth has the most minutes.
    ASSERT_EQ(c.mostUsed.size(), 10);
    EXPECT_EQ(c.mostUsed.first().id, QStringLiteral("app0"));
    EXPECT_EQ(c.mostUsed.last().id, QStringLiteral("app9"));
    EXPECT_EQ(c.mostUsed[1].label, QStringLiteral("app1"));
    // An app's fraction is its minutes over the last day's total: 10 / 100 = 0.1.
    EXPECT_DOUBLE_EQ(c.mostUsed[0].fraction, 0.1);

    // A last day without minutes divides by one: five minutes fill the bar.
    DailyScreenTime idle = day(QStringLiteral("2025-03-08"), 0);
    idle.categoryTotals = QMap<QString, qint64>{{QStringLiteral("news"), 5}};
    idle.appUsage = QList<AppUsageEntry>{};
    const ScreenTimeTabContent empty = ScreenTimeTabContent::make(reportOf({idle}), TextLookup::keys());
    ASSERT_EQ(empty.categories.size(), 1);
    EXPECT_DOUBLE_EQ(empty.categories[0].fraction, 5);
    EXPECT_TRUE(empty.mostUsed.isEmpty());
    // With no apps, the most-used heading is left empty along with the rows.
    EXPECT_TRUE(empty.mostUsedHeading.isEmpty());
}

TEST(ScreenTimeTabContent, ShowsOnlyTheTotalsOfAReportWithoutDays)
{
    ScreenTimeReport report = reportOf({});
    report.totalMinutes = 125;
    report.avgDailyMinutes = 45;
    report.totalPickups = 1234;
    const ScreenTimeTabContent c = ScreenTimeTabContent::make(report, TextLookup::keys());
    using Stat = ScreenTimeTabContent::Stat;
    // The tiles come in a fixed order: total, daily average, then pickups. Totals go through
    // formatMinutes, and pickups print as a plain number.
    EXPECT_EQ(c.stats,
              (QList<Stat>{
                  {"screenTimeAnalytics.totalScreenTime", "2h 5m", "clock.fill", Tint::accent},
                  {"screenTimeAnalytics.avgDaily", "45m", "chart.line.uptrend.xyaxis", Tint::success},
                  {"screenTimeAnalytics.pickups", "1234", "hand.tap.fill", Tint::warning},
              }));
    // A report without days yields no bars, categories or apps, only the totals.
    EXPECT_TRUE(c.bars.isEmpty());
    EXPECT_TRUE(c.categories.isEmpty());
    EXPECT_TRUE(c.mostUsed.isEmpty());
}
