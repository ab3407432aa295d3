/*
 * Builds the screen time tab from a report. It shows three summary figures and a bar chart of the
 * last kChartDays days, scaled against the report's largest day. The category and most-used
 * breakdowns come from the last day only, and each share in them is a fraction of that day's total
 * minutes. The static helpers format minutes, bar labels, day numbers and category names for make.
 */
#include "ViewModels/SettingsWindow/ScreenTimeTabContent.h"

#include "Platform/Text.h"

#include <algorithm>
#include <utility>

namespace qm {

namespace {

double fractionOf(qint64 minutes, qint64 dayTotal)
{
    // A day total of zero counts as one, so the division is always defined; 30 minutes of 120
    // gives 0.25.
    return double(minutes) / double(std::max<qint64>(dayTotal, 1));
}

} // namespace

QString ScreenTimeTabContent::formatMinutes(qint64 minutes)
{
    // From an hour up: 135 gives "2h 15m"; 59 gives "59m".
    if (minutes > 59)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QString::number(minutes) + QLatin1Char('m');
}

QString ScreenTimeTabContent::barLabel(qint64 minutes)
{
    // Whole hours keep the label short under a narrow bar; a day of less
    // than an hour in hours would read "0h" for a quarter of an hour.
    if (minutes < 60)
        return formatMinutes(minutes);
    // The hours are truncated: 135 minutes label as "2h".
    return QString::number(minutes / 60) + QLatin1Char('h');
}

QString ScreenTimeTabContent::shortDay(const QString &date)
{
    // A year-month-day string gives its last piece, the day. Anything that does not split into
    // three pieces is shown whole.
    const QStringList pieces = date.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    return pieces.size() == 3 ? pieces[2] : date;
}

QString ScreenTimeTabContent::categoryName(const QString &key, const TextLookup &t)
{
    // Maps the backend's category keys to the text keys that name them.
    static const std::pair<const char *, const char *> names[] = {
        {"social_media", "onboarding.categories.socialMedia"},
        {"gaming", "onboarding.categories.games"},
        {"streaming", "onboarding.categories.entertainment"},
        {"gambling", "onboarding.categories.gambling"},
        {"shopping", "onboarding.categories.shopping"},
        {"news", "onboarding.categories.news"},
        {"adult", "onboarding.categories.adult"},
    };
    for (const auto &[category, textKey] : names)
        if (key == QLatin1String(category))
            return t(QLatin1String(textKey));
    // An unknown key is shown with capitalizeWords applied, not left blank.
    return capitalizeWords(key);
}

ScreenTimeTabContent ScreenTimeTabContent::make(const ScreenTimeReport &report, const TextLookup &t)
{
    const auto text = [&t](const char *key) { return t(QLatin1String(key)); };

    ScreenTimeTabContent c;
    c.stats = {
        {text("screenTimeAnalytics.totalScreenTime"), formatMinutes(report.totalMinutes), QStringLiteral("clock.fill"),
         Tint::accent},
        {text("screenTimeAnalytics.avgDaily"), formatMinutes(report.avgDailyMinutes),
         QStringLiteral("chart.line.uptrend.xyaxis"), Tint::success},
        {text("screenTimeAnalytics.pickups"), QString::number(report.totalPickups), QStringLiteral("hand.tap.fill"),
         Tint::warning},
    };
    // With no days, only the three figures are set. The chart, the breakdowns and their headings
    // stay empty.
    if (report.days.isEmpty())
        return c;

    // Every day of the report sets the scale, also those before the seven
    // shown, so a week's bars read the same against the month's peak.
    qint64 largest = 1;
    // largest starts at 1, so days that all have zero minutes still divide safely.
    for (const DailyScreenTime &day : report.days)
        largest = std::max(largest, day.totalMinutes);
    c.chartHeading = text("screenTimeAnalytics.avgDaily");
    // Keeps only the last kChartDays days. Were kChartDays 7, a 10-day report would start at index
    // 3, and a 4-day report at 0.
    const qsizetype first = std::max<qsizetype>(0, report.days.size() - kChartDays);
    for (qsizetype i = first; i < report.days.size(); ++i) {
        const DailyScreenTime &day = report.days[i];
        // The height is in proportion to the largest day and floored at kLowestBar, so a
        // zero-minute day still draws a visible bar.
        const double height = std::max(kLowestBar, double(day.totalMinutes) / double(largest) * kTallestBar);
        c.bars.append({day.id(), barLabel(day.totalMinutes), shortDay(day.date), height});
    }

    // Both breakdowns describe only the report's last day.
    const DailyScreenTime &last = report.days.last();
    if (last.categoryTotals && !last.categoryTotals->isEmpty()) {
        QList<std::pair<QString, qint64>> totals;
        for (auto it = last.categoryTotals->cbegin(); it != last.categoryTotals->cend(); ++it)
            totals.append({it.key(), it.value()});
        // Largest first; equal minutes keep the map's order.
        std::stable_sort(totals.begin(), totals.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        c.categoriesHeading = text("screenTimeAnalytics.byCategory");
        for (const auto &[key, minutes] : totals)
            c.categories.append(
                {key, categoryName(key, t), fractionOf(minutes, last.totalMinutes), formatMinutes(minutes)});
    }

    if (last.appUsage && !last.appUsage->isEmpty()) {
        c.mostUsedHeading = text("screenTimeAnalytics.mostUsed");
        // The first ten as the backend ordered them, not re-sorted.
        for (const AppUsageEntry &entry :
             last.appUsage->first(std::min<qsizetype>(kMostUsedRows, last.appUsage->size())))
            c.mostUsed.append({entry.identifier, entry.name.value_or(entry.identifier),
                               fractionOf(entry.minutes, last.totalMinutes), formatMinutes(entry.minutes)});
    }
    return c;
}

} // namespace qm
