/*
 * Tests GuardianUserCardContent's helpers against a fixed clock, kNow. timeAgo turns a last-active
 * time into a relative text, formatMinutes writes minutes as hours and minutes, and make builds a
 * controlled user's card header. Texts come from TextLookup::keys(), so each result shows the key
 * it used and the numbers placed around it. Case tables run in loops, with SCOPED_TRACE naming the
 * failing case.
 */
#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// One fixed instant in UTC, so every relative time is measured from the same now.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1714564800, Qt::UTC);

} // namespace

// Under 60 seconds, and any time in the future, reads today; then whole minutes below an hour,
// whole hours below a day, and whole days beyond. Each count is truncated, so 3599 seconds gives
// 59 minutes and 86399 gives 23 hours. The number comes right before the key with no space, and an
// absent time gives an empty text.
TEST(GuardianUserCardContent, TimeAgoCountsWholeUnitsAndPutsTheUnitRightAfterTheNumber)
{
    const TextLookup t = TextLookup::keys();
    const struct
    {
        const char *name;
        std::optional<qint64> secondsAgo;
        QString text;
    } cases[] = {
        {"absent", std::nullopt, u""_s},           {"now", 0, u"time.today"_s},
        {"59 seconds", 59, u"time.today"_s},       {"in the future", -3600, u"time.today"_s},
        {"60 seconds", 60, u"1time.mAgo"_s},       {"3599 seconds", 3599, u"59time.mAgo"_s},
        {"3600 seconds", 3600, u"1time.hAgo"_s},   {"86399 seconds", 86399, u"23time.hAgo"_s},
        {"86400 seconds", 86400, u"1time.dAgo"_s}, {"ten days", 10 * 86400 + 5, u"10time.dAgo"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> at;
        if (c.secondsAgo)
            at = kNow.addSecs(-*c.secondsAgo);
        EXPECT_EQ(GuardianUserCardContent::timeAgo(at, kNow, t), c.text);
    }
    // Part of a second toward the present is dropped, not rounded up.
    EXPECT_EQ(GuardianUserCardContent::timeAgo(kNow.addMSecs(-59999), kNow, t), u"time.today"_s);
}

TEST(GuardianUserCardContent, FormatMinutes)
{
    const struct
    {
        qint64 minutes;
        const char *text;
    } cases[] = {{0, "0m"},     {-5, "-5m"},    {45, "45m"}, {59, "59m"}, {60, "1h"},
                 {61, "1h 1m"}, {90, "1h 30m"}, {120, "2h"}, {480, "8h"}, {1439, "23h 59m"}};
    for (const auto &c : cases)
        EXPECT_EQ(GuardianUserCardContent::formatMinutes(c.minutes), QString::fromLatin1(c.text)) << c.minutes;
}

// The initial is the first character upper-cased, with an emoji sequence kept whole, or "?" when
// there is no name. The badge is permanent only for the exact lowercase "permanent"; any other
// value, or none, gives flexible. Offline, the status is lastUpdated plus timeAgo, leaving a
// trailing space when the user was never seen. The one case with a pending task gets a third
// figure.
TEST(GuardianUserCardContent, HeaderShowsNameModeStatusAndFigures)
{
    using Stat = GuardianUserCardContent::MiniStat;
    const std::optional<QString> none;
    const struct
    {
        const char *name;
        std::optional<QString> displayName;
        std::optional<QString> mode;
        bool online;
        std::optional<qint64> lastActiveSecondsAgo;
        qint64 pendingTasks;
        QString initial;
        QString shownName;
        QString badge;
        Tint badgeTint;
        QString status;
        qsizetype stats;
    } cases[] = {
        {"online, flexible", u"Kim"_s, u"flexible"_s, true, std::nullopt, 0, u"K"_s, u"Kim"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"controller.onlineNow"_s, 2},
        {"permanent", u"Kim"_s, u"permanent"_s, true, std::nullopt, 0, u"K"_s, u"Kim"_s,
         u"desktop.guardian.permanentLabel"_s, Tint::danger, u"controller.onlineNow"_s, 2},
        {"other case of permanent", u"Kim"_s, u"Permanent"_s, true, std::nullopt, 0, u"K"_s, u"Kim"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"controller.onlineNow"_s, 2},
        {"no mode", u"Kim"_s, none, true, std::nullopt, 0, u"K"_s, u"Kim"_s, u"desktop.guardian.flexibleLabel"_s,
         Tint::success, u"controller.onlineNow"_s, 2},
        {"offline, never seen", u"Kim"_s, none, false, std::nullopt, 0, u"K"_s, u"Kim"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"time.lastUpdated "_s, 2},
        {"offline, two hours", u"Kim"_s, none, false, 7200, 0, u"K"_s, u"Kim"_s, u"desktop.guardian.flexibleLabel"_s,
         Tint::success, u"time.lastUpdated 2time.hAgo"_s, 2},
        {"no name", none, none, true, std::nullopt, 1, u"?"_s, u"errors.notFound"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"controller.onlineNow"_s, 3},
        {"empty name", u""_s, none, true, std::nullopt, 0, u""_s, u""_s, u"desktop.guardian.flexibleLabel"_s,
         Tint::success, u"controller.onlineNow"_s, 2},
        {"u with diaeresis", u"ümit"_s, none, true, std::nullopt, 0, u"Ü"_s, u"ümit"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"controller.onlineNow"_s, 2},
        {"emoji", u"👩🏽‍🚀 Ana"_s, none, true, std::nullopt, 0, u"👩🏽‍🚀"_s, u"👩🏽‍🚀 Ana"_s,
         u"desktop.guardian.flexibleLabel"_s, Tint::success, u"controller.onlineNow"_s, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControlledUserSummary user;
        user.id = u"c1"_s;
        user.displayName = c.displayName;
        user.flexibilityMode = c.mode;
        user.isOnline = c.online;
        if (c.lastActiveSecondsAgo)
            user.lastActiveAt = kNow.addSecs(-*c.lastActiveSecondsAgo);
        user.pendingTasks = c.pendingTasks;
        // 90 minutes of screen time and a 12-day streak are the same in every case, so the first
        // two figures are always 1h 30m and 12d.
        user.screenTimeToday = 90;
        user.streak = 12;
        const auto content = GuardianUserCardContent::make(user, kNow, TextLookup::keys());
        EXPECT_EQ(content.id, u"c1"_s);
        EXPECT_EQ(content.initial, c.initial);
        EXPECT_EQ(content.name, c.shownName);
        EXPECT_EQ(content.badgeText, c.badge);
        EXPECT_EQ(content.badgeTint, c.badgeTint);
        EXPECT_EQ(content.online, c.online);
        EXPECT_EQ(content.statusLine, c.status);
        ASSERT_EQ(content.miniStats.size(), c.stats);
        EXPECT_EQ(content.miniStats[0], (Stat{u"clock"_s, u"1h 30m"_s, Tint::accent}));
        EXPECT_EQ(content.miniStats[1], (Stat{u"flame"_s, u"12d"_s, Tint::streakFire}));
        if (c.stats == 3) {
            EXPECT_EQ(content.miniStats[2], (Stat{u"checkmark.circle"_s, u"1"_s, Tint::warning}));
        }
    }
}

// The initial is upper-cased with the given locale's rules: Turkish maps i to dotted İ, while the
// C locale gives I.
TEST(GuardianUserCardContent, InitialIsUpperCasedInTheLanguagesRules)
{
    ControlledUserSummary user;
    user.displayName = u"ilkay"_s;
    const QDateTime now = kNow;
    EXPECT_EQ(GuardianUserCardContent::make(user, now, TextLookup::keys(), QLocale(QLocale::Turkish)).initial, u"İ"_s);
    EXPECT_EQ(GuardianUserCardContent::make(user, now, TextLookup::keys(), QLocale::c()).initial, u"I"_s);
}
