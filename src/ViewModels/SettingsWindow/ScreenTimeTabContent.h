#pragma once

#include "Models/ScreenTimeReport.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>

namespace qm {

// The sections of a screen-time report, worked out once per report: three
// totals, the bars of its last seven days scaled against its largest day,
// and the minutes per category and per application of its last day.
struct ScreenTimeTabContent
{
    static constexpr int kChartDays = 7;
    static constexpr int kMostUsedRows = 10;
    // Bar heights in layout units: the report's largest day reaches the
    // tallest, and no bar is lower than the lowest.
    static constexpr double kTallestBar = 100;
    static constexpr double kLowestBar = 4;

    struct Stat
    {
        QString title;
        QString value;
        QString icon;
        Tint tint = Tint::accent;
        bool operator==(const Stat &) const = default;
    };

    struct Bar
    {
        QString id;
        // barLabel of the day's minutes.
        QString hoursLabel;
        QString dayLabel;
        double height = kLowestBar;
        bool operator==(const Bar &) const = default;
    };

    struct Row
    {
        // The category key or the application's identifier.
        QString id;
        // Outside text for applications: shown as plain text.
        QString label;
        // The bar's fill, 1 for full; not clamped.
        double fraction = 0;
        QString minutesText;
        bool operator==(const Row &) const = default;
    };

    QList<Stat> stats;
    // Empty when the report has no days; then the three lists below are too.
    QString chartHeading;
    QList<Bar> bars;
    QString categoriesHeading;
    QList<Row> categories;
    QString mostUsedHeading;
    QList<Row> mostUsed;

    static ScreenTimeTabContent make(const ScreenTimeReport &report, const TextLookup &t);

    // 120 gives "2h 0m", 45 gives "45m", -5 gives "-5m": the screen-time and
    // group tabs' form of minutes.
    static QString formatMinutes(qint64 minutes);
    // The label over a day's bar: its whole hours ("2h"), or its minutes
    // under an hour ("14m").
    static QString barLabel(qint64 minutes);
    // The day of a calendar date ("2025-03-07" gives "07"); text of any other
    // shape unchanged.
    static QString shortDay(const QString &date);
    // A category's name: the onboarding's name for the known keys, the key
    // with each word capitalised for any other.
    static QString categoryName(const QString &key, const TextLookup &t);
};

} // namespace qm
