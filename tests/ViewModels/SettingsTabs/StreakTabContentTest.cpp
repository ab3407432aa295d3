/*
 * Tests how the streak tab turns a streak into a Monday-first week row, milestone rows and three
 * figure cards, and that the model redraws when the store publishes a new streak. weekText turns
 * the week into one letter per day so a whole row compares as a string, and weekday gives dates in
 * one fixed week that starts on a Monday. StreakTabContent::make is called directly with a chosen
 * today, while the model reads today from the fixture's clock.
 */
#include "ViewModels/SettingsTabs/StreakTabContent.h"
#include "ViewModels/SettingsTabs/StreakTabModel.h"

#include "support/AppStateAccess.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;

namespace {

using DayState = StreakTabContent::DayState;

// The week row as text, Monday first: D done, T today, . inactive.
QString weekText(const StreakTabContent &c)
{
    QString text;
    for (const StreakTabContent::Day &day : c.week)
        text += day.state == DayState::done ? QLatin1Char('D')
            : day.state == DayState::today  ? QLatin1Char('T')
                                            : QLatin1Char('.');
    return text;
}

Streak streakOf(qint64 current)
{
    Streak s;
    s.currentStreakDays = current;
    return s;
}

// 2025-03-03 is a Monday.
QDate weekday(int mondayBased)
{
    // 0 gives the Monday of the fixed week and 6 its Sunday; the cases use only 0 to 6.
    return QDate(2025, 3, 3).addDays(mondayBased);
}

} // namespace

// Traced from the cases: streak minus one of the days before today are marked done, capped at the
// days before today in this week. Ten days on a Thursday marks Monday to Wednesday, three on a
// Sunday marks Friday and Saturday, and a streak of zero or one marks none; days after today stay
// inactive.
TEST(StreakTabContent, MarksTheDaysBeforeTodayWithinTheStreak)
{
    const struct
    {
        const char *name;
        qint64 streak;
        QDate today;
        const char *week;
    } cases[] = {
        {"no streak on a Wednesday", 0, weekday(2), "..T...."},
        {"one day on a Wednesday", 1, weekday(2), "..T...."},
        {"three days on a Sunday", 3, weekday(6), "....DDT"},
        {"ten days on a Thursday", 10, weekday(3), "DDDT..."},
        {"a long streak on a Monday", 400, weekday(0), "T......"},
        {"two days on a Saturday", 2, weekday(5), "....DT."},
        {"a week on a Sunday", 7, weekday(6), "DDDDDDT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StreakTabContent content = StreakTabContent::make(streakOf(c.streak), c.today, TextLookup::keys());
        EXPECT_EQ(weekText(content), QLatin1String(c.week));
        QStringList labels;
        for (const auto &day : content.week)
            labels << day.label;
        // The labels are single letters, Monday first, whatever the streak.
        EXPECT_EQ(labels.join(QString()), QStringLiteral("MTWTFSS"));
    }
}

TEST(StreakTabContent, ReachesEachMilestoneAtItsDays)
{
    const struct
    {
        qint64 streak;
        // Seven milestones: 29 days reaches the first two, 30 the third, 364 six and 365 all
        // seven.
        const char *reached; // one letter per milestone, in table order
    } cases[] = {
        {0, "......."},   {6, "......."},   {29, "RR....."},   {30, "RRR...."},
        {364, "RRRRRR."}, {365, "RRRRRRR"}, {1000, "RRRRRRR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.streak);
        const StreakTabContent content = StreakTabContent::make(streakOf(c.streak), weekday(2), TextLookup::keys());
        QString reached;
        for (const auto &row : content.rows)
            reached += row.reached ? QLatin1Char('R') : QLatin1Char('.');
        EXPECT_EQ(reached, QLatin1String(c.reached));
    }
    const StreakTabContent content = StreakTabContent::make(streakOf(0), weekday(2), TextLookup::keys());
    ASSERT_EQ(content.rows.size(), 7);
    // Row 4 is the star milestone at 90 days; daysText puts the number before the time.days key.
    EXPECT_EQ(content.rows[4].illustration, QStringLiteral("ill-streak-star"));
    EXPECT_EQ(content.rows[4].icon, QStringLiteral("star.fill"));
    EXPECT_EQ(content.rows[4].name, QStringLiteral("streak.milestone.star"));
    EXPECT_EQ(content.rows[4].daysText, QStringLiteral("90 time.days"));
    EXPECT_EQ(content.rows[6].daysText, QStringLiteral("365 time.days"));
}

TEST(StreakTabContent, ShowsTheFiguresAsTheBackendSentThem)
{
    const struct
    {
        const char *name;
        qint64 longest;
        std::optional<QString> start;
        std::optional<QString> lastActive;
        const char *longestText;
        const char *startText;
        const char *lastActiveText;
    } cases[] = {
        {"nothing yet", 0, std::nullopt, std::nullopt, "0d", "\u2014", "time.today"},
        {"no grouping", 1000, QStringLiteral("2025-01-01"), QStringLiteral("2025-03-07T10:00"), "1000d", "2025-01-01",
         "2025-03-07T10:00"},
        {"empty dates stay empty", 12, QString(), QString(), "12d", "", ""},
    };
    // Figures are shown as sent: the longest as a count with a d and no digit grouping (1000d),
    // dates unformatted, an absent start as a dash and an absent last-active day as the today key,
    // while an empty string stays empty instead of falling back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Streak streak;
        streak.currentStreakDays = 3;
        streak.longestStreakDays = c.longest;
        streak.streakStartDate = c.start;
        streak.lastActiveDate = c.lastActive;
        const StreakTabContent content = StreakTabContent::make(streak, weekday(2), TextLookup::keys());
        ASSERT_EQ(content.cards.size(), 3);
        EXPECT_EQ(
            content.cards[0],
            (StreakTabContent::Card{"streak.title", QString::fromUtf8(c.longestText), "trophy.fill", Tint::gold}));
        EXPECT_EQ(
            content.cards[1],
            (StreakTabContent::Card{"time.lastUpdated", QString::fromUtf8(c.startText), "calendar", Tint::accent}));
        EXPECT_EQ(content.cards[2],
                  (StreakTabContent::Card{"time.lastUpdated", QString::fromUtf8(c.lastActiveText), "clock.fill",
                                          Tint::success}));
        // count is the current streak as text, here 3 whatever the other figures.
        EXPECT_EQ(content.count, QStringLiteral("3"));
    }
}

TEST(StreakTabModel, RedrawsANewStreakOnTheClocksDay)
{
    test::StoreFixture store;
    // A Thursday at noon.
    store.clock.setNow(QDateTime(QDate(2025, 3, 6), QTime(12, 0)));
    // The model is built after the clock is set to a Thursday, so its first content marks only
    // Thursday as today.
    StreakTabModel model({store.state, store.clock, TextLookup::keys()});
    EXPECT_EQ(weekText(model.content()), QStringLiteral("...T..."));

    QSignalSpy changed(&model, &StreakTabModel::contentChanged);
    // One streak published by the store emits contentChanged once, and the week is redrawn from
    // it: ten days on a Thursday marks Monday to Wednesday.
    test::AppStateAccess::setStreak(store.state, streakOf(10));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(weekText(model.content()), QStringLiteral("DDDT..."));
    EXPECT_EQ(model.content().count, QStringLiteral("10"));

    // The next streak the store publishes is drawn on the clock's new day.
    store.clock.setNow(QDateTime(QDate(2025, 3, 9), QTime(12, 0)));
    // After the clock moves to a Sunday, the next published streak of two is drawn on that day:
    // Saturday done, Sunday today.
    test::AppStateAccess::setStreak(store.state, streakOf(2));
    EXPECT_EQ(weekText(model.content()), QStringLiteral(".....DT"));
}
