/*
 * Derives the streak tab's content from a streak and today's date. dayIndex places a date in a
 * Monday-first week, and weekDayState marks each column against the current streak. isReached
 * compares the streak with each entry of the fixed milestone table, and make assembles the count,
 * the week, the figure cards and the milestone rows through the text lookup.
 */
#include "ViewModels/SettingsTabs/StreakTabContent.h"

namespace qm {

const std::array<StreakTabContent::Milestone, 7> &StreakTabContent::milestones()
{
    // A function-local static built on the first call; the milestone rows appear in this order,
    // ascending by days.
    static const std::array<Milestone, 7> table{{
        {7, "ill-streak-sprout", "leaf.fill", "streak.milestone.sprout"},
        {14, "ill-streak-sapling", "tree.fill", "streak.milestone.sapling"},
        {30, "ill-streak-tree", "tree.fill", "streak.milestone.tree"},
        {60, "ill-streak-mountain", "mountain.2.fill", "streak.milestone.mountain"},
        {90, "ill-streak-star", "star.fill", "streak.milestone.star"},
        {180, "ill-streak-diamond", "diamond.fill", "streak.milestone.diamond"},
        {365, "ill-streak-champion", "crown.fill", "streak.milestone.champion"},
    }};
    return table;
}

int StreakTabContent::dayIndex(const QDate &date)
{
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so subtracting one yields 0 to 6.
    return date.dayOfWeek() - 1;
}

StreakTabContent::DayState StreakTabContent::weekDayState(int dayIndex, const QDate &today, qint64 currentStreakDays)
{
    const int todayIndex = StreakTabContent::dayIndex(today);
    if (dayIndex == todayIndex)
        return DayState::today;
    if (dayIndex > todayIndex)
        return DayState::inactive;
    const int daysAgo = todayIndex - dayIndex;
    // Example: today is Thursday (index 3) with a streak of 3. Wednesday is 1 day ago and Tuesday
    // 2, both below 3, so both are done; Monday is 3 days ago, so it is inactive.
    return daysAgo < currentStreakDays ? DayState::done : DayState::inactive;
}

bool StreakTabContent::isReached(const Milestone &milestone, qint64 currentStreakDays)
{
    // A streak equal to the milestone's days counts as reached, so 7 days reach the first rung.
    return currentStreakDays >= milestone.days;
}

StreakTabContent StreakTabContent::make(const Streak &streak, const QDate &today, const TextLookup &t)
{
    const auto text = [&t](const char *key) { return t(QString::fromLatin1(key)); };

    StreakTabContent c;
    // The count is the bare number, while the longest-streak card below appends "d".
    c.count = QString::number(streak.currentStreakDays);
    c.countCaption = text("streak.dayStreak");
    c.weekHeading = text("screenTimeAnalytics.week");
    for (int i = 0; i < int(kWeekDays.size()); ++i)
        c.week.append(
            {QString::fromLatin1(kWeekDays[std::size_t(i)]), weekDayState(i, today, streak.currentStreakDays)});

    // The second and third figures share one caption, as they always have.
    c.cards = {
        {text("streak.title"), QString::number(streak.longestStreakDays) + QLatin1Char('d'),
         QStringLiteral("trophy.fill"), Tint::gold},
        {text("time.lastUpdated"), streak.streakStartDate.value_or(QStringLiteral("\u2014")),
         QStringLiteral("calendar"), Tint::accent},
        {text("time.lastUpdated"), streak.lastActiveDate.value_or(text("time.today")), QStringLiteral("clock.fill"),
         Tint::success},
    };

    c.milestonesHeading = text("streak.title");
    // The days word is looked up once and reused for all seven rows.
    const QString daysWord = text("time.days");
    for (const Milestone &m : milestones())
        c.rows.append({m.days, QString::fromLatin1(m.illustration), QString::fromLatin1(m.icon), text(m.nameKey),
                       QString::number(m.days) + QLatin1Char(' ') + daysWord, isReached(m, streak.currentStreakDays)});
    return c;
}

} // namespace qm
