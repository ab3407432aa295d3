#pragma once

#include "Models/Streak.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace qm {

// What the streak tab shows for a streak on a given day: the count, the week
// row from Monday to Sunday, three small figures and the ladder of seven
// milestones with their pictures. The tab only reads; nothing here changes.
struct StreakTabContent
{
    enum class DayState { done, today, inactive };
    struct Milestone
    {
        int days;
        const char *illustration;
        const char *icon;
        const char *nameKey;
    };

    struct Day
    {
        QString label;
        DayState state = DayState::inactive;
        bool operator==(const Day &) const = default;
    };

    struct Card
    {
        QString title;
        QString value;
        QString icon;
        Tint tint = Tint::accent;
        bool operator==(const Card &) const = default;
    };

    struct MilestoneRow
    {
        int days = 0;
        // The picture's name in the bundle's illustrations, and the symbol
        // drawn when that picture cannot be shown.
        QString illustration;
        QString icon;
        QString name;
        // The days and the translated word: "30 days".
        QString daysText;
        bool reached = false;
    };

    // The column labels, Monday first; the same single letters in every
    // language.
    static constexpr std::array<const char *, 7> kWeekDays{"M", "T", "W", "T", "F", "S", "S"};
    static const std::array<Milestone, 7> &milestones();

    QString count;
    QString countCaption;
    QString weekHeading;
    QList<Day> week;
    QList<Card> cards;
    QString milestonesHeading;
    QList<MilestoneRow> rows;

    static StreakTabContent make(const Streak &streak, const QDate &today, const TextLookup &t);

    // Monday is 0 and Sunday 6, whatever the locale's first day of the week.
    static int dayIndex(const QDate &date);
    // Today's column is today; a later day of the week is inactive; an
    // earlier day is done when it lies within the current streak, counting
    // today as its first day, so a streak of N marks the N - 1 days before
    // today (back to Monday at most).
    static DayState weekDayState(int dayIndex, const QDate &today, qint64 currentStreakDays);
    static bool isReached(const Milestone &milestone, qint64 currentStreakDays);
};

} // namespace qm
