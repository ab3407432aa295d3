/*
 * Checks the pure derivations behind a card's expanded sections. `budgetOf` works out the usage
 * bar; `make` builds the limit presets, rule rows, task rows, activity feed, mode buttons and
 * illustration text from one `Input`; static helpers map rule titles and event types. With
 * `TextLookup::keys()` each text is the key itself, so the expectations show which key was used.
 */
#include "ViewModels/GuardianDashboardView/GuardianCardSectionsContent.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

using Sections = GuardianCardSectionsContent;

// The bar is used over limit plus earned, capped at 1: 100 of 90 + 30 gives 100/120, and 200 of 60
// gives 1.0. The warning compares used with the limit alone, so 100 of 90 warns even with earned
// minutes. A zero limit gives 0, not a division by zero, and earned text appears only when earned
// is above zero.
TEST(GuardianCardSectionsContent, BudgetOverLimitAndEarnedMinutes)
{
    const struct
    {
        qint64 used, limit, earned;
        double bar;
        bool warning;
        const char *usage;
        std::optional<QString> earnedText;
    } cases[] = {
        {45, 60, 0, 0.75, false, "45m controller.used / 60m", std::nullopt},
        {100, 90, 30, 100.0 / 120.0, true, "100m controller.used / 120m", u"+30m controller.earned"_s},
        {48, 60, 0, 0.8, false, "48m controller.used / 60m", std::nullopt},
        {200, 60, 0, 1.0, true, "200m controller.used / 60m", std::nullopt},
        {0, 0, 0, 0.0, false, "0m controller.used / 0m", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.usage);
        ControlledUserSummary user;
        user.screenTimeToday = c.used;
        user.dailyLimit = c.limit;
        user.earnedMinutes = c.earned;
        const Sections::Budget b = Sections::budgetOf(user, TextLookup::keys());
        EXPECT_DOUBLE_EQ(b.barValue, c.bar);
        EXPECT_EQ(b.warning, c.warning);
        EXPECT_EQ(b.usageText, QString::fromLatin1(c.usage));
        EXPECT_EQ(b.earnedText, c.earnedText);
    }
    // Lower-cased by the language's rules.
    ControlledUserSummary user;
    user.earnedMinutes = 5;
    const TextLookup upper([](const QString &) { return u"KAZANILDI"_s; });
    // The earned label is lower-cased by the given locale, so Turkish turns KAZANILDI into
    // "kazanıldı" with a dotless ı.
    EXPECT_EQ(Sections::budgetOf(user, upper, QLocale(QLocale::Turkish)).earnedText, u"+5m kazanıldı"_s);
}

// Minutes are cut to whole ones before use: 120.9 shows "2h" and selects the 120 preset. 500 shows
// "8h 20m" and matches none of the six presets, nor does 20.
TEST(GuardianCardSectionsContent, LimitShowsWholeMinutesAndSelectsTheEqualPreset)
{
    const struct
    {
        double limit;
        const char *text;
        qint64 selected; // 0: none
    } cases[] = {{20, "20m", 0}, {90, "1h 30m", 90}, {120.9, "2h", 120}, {500, "8h 20m", 0}, {0, "0m", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Sections::Input input;
        input.dailyLimit = c.limit;
        const Sections s = Sections::make(input, TextLookup::keys());
        EXPECT_EQ(s.limit.valueText, QString::fromLatin1(c.text));
        ASSERT_EQ(s.limit.presets.size(), 6);
        for (const Sections::Preset &preset : s.limit.presets)
            EXPECT_EQ(preset.selected, preset.minutes == c.selected) << preset.minutes;
    }
}

// A non-empty custom name wins. Otherwise the category is title-cased with underscores as spaces
// ("social_media" gives "Social Media"), and with neither the title is "Custom Rule".
TEST(GuardianCardSectionsContent, RuleTitles)
{
    const std::optional<QString> none;
    EXPECT_EQ(Sections::ruleTitle(u"Homework"_s, u"gaming"_s), u"Homework"_s);
    EXPECT_EQ(Sections::ruleTitle(u""_s, u"social_media"_s), u"Social Media"_s);
    EXPECT_EQ(Sections::ruleTitle(none, u"custom"_s), u"Custom"_s);
    EXPECT_EQ(Sections::ruleTitle(none, none), u"Custom Rule"_s);

    Sections::Input input;
    EXPECT_TRUE(Sections::make(input, TextLookup::keys()).rules.isEmpty());
    GuardianBlockRule rule;
    rule.id = u"r1"_s;
    rule.customName = u"<b>Games</b>"_s;
    rule.enabled = true;
    input.user.guardianRules = QList<GuardianBlockRule>{rule};
    const Sections s = Sections::make(input, TextLookup::keys());
    ASSERT_EQ(s.rules.size(), 1);
    // With no category the row's category is "custom", and the name is kept as given, markup
    // included.
    EXPECT_EQ(s.rules[0], (Sections::RuleRow{u"r1"_s, u"custom"_s, u"<b>Games</b>"_s, true}));
}

// Reward text appears only for a reward above zero. Status text is "tasks." plus the raw status.
// Only the exact lower-case "completed" warns and can be reviewed, and a missing emoji gives an
// empty string.
TEST(GuardianCardSectionsContent, TaskRows)
{
    const struct
    {
        const char *name;
        qint64 reward;
        std::optional<QString> emoji;
        const char *status;
        std::optional<QString> rewardText;
        bool warning;
        bool reviewable;
    } cases[] = {
        {"pending, no reward", 0, u"📚"_s, "pending", std::nullopt, false, false},
        {"completed, one minute", 1, u"📚"_s, "completed", u"+1m"_s, true, true},
        {"no emoji", 15, std::nullopt, "pending", u"+15m"_s, false, false},
        {"unknown status", 15, std::nullopt, "snoozed", u"+15m"_s, false, false},
        {"other case of completed", 15, std::nullopt, "Completed", u"+15m"_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMTask task;
        task.id = u"t"_s;
        task.title = u"Read"_s;
        task.rewardMinutes = c.reward;
        task.emoji = c.emoji;
        task.status = QString::fromLatin1(c.status);
        Sections::Input input;
        input.pendingTasks = {task};
        const Sections::TaskRow row = Sections::make(input, TextLookup::keys()).tasks.first();
        EXPECT_EQ(row.emoji, c.emoji.value_or(QString()));
        EXPECT_EQ(row.rewardText, c.rewardText);
        EXPECT_EQ(row.statusText, u"tasks."_s + QString::fromLatin1(c.status));
        EXPECT_EQ(row.statusWarning, c.warning);
        EXPECT_EQ(row.reviewable, c.reviewable);
    }
}

// Types match exactly: other case, a leading space, a trailing newline, an empty string or an
// unknown type fall to "circle" with the accent tint.
TEST(GuardianCardSectionsContent, EventIconsAndColours)
{
    const struct
    {
        const char *type;
        const char *icon;
        Tint tint;
    } cases[] = {
        {"rule_added", "shield", Tint::accent},
        {"rule_removed", "shield", Tint::accent},
        {"rule_toggled", "shield", Tint::accent},
        {"task_assigned", "plus.circle", Tint::accent},
        {"task_completed", "checkmark.circle", Tint::success},
        {"task_approved", "checkmark.circle", Tint::success},
        {"task_rejected", "xmark.circle", Tint::warning},
        {"mode_changed", "lock", Tint::accent},
        {"limit_changed", "clock", Tint::accent},
        {"tampering_detected", "exclamationmark.triangle", Tint::danger},
        {"bypass_attempt", "exclamationmark.triangle", Tint::danger},
        {"RULE_ADDED", "circle", Tint::accent},
        {" task_approved", "circle", Tint::accent},
        {"", "circle", Tint::accent},
        {"tampering_detected\n", "circle", Tint::accent},
        {"app_deletion_attempt", "circle", Tint::accent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Sections::eventIcon(QString::fromLatin1(c.type)), QString::fromLatin1(c.icon));
        EXPECT_EQ(Sections::eventColor(QString::fromLatin1(c.type)), c.tint);
    }
}

TEST(GuardianCardSectionsContent, TheFeedShowsTheFirstTenInOrder)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1714564800, Qt::UTC);
    Sections::Input input;
    input.now = now;
    // Fourteen events in input order; only the first has no creation time, and the rest were made
    // 120 seconds before `now`.
    for (int i = 0; i < 14; ++i) {
        GuardianActivityEvent event;
        event.id = 100 + i;
        event.eventType = u"limit_changed"_s;
        event.message = u"Event %1"_s.arg(i);
        if (i > 0)
            event.createdAt = now.addSecs(-120);
        input.activityEvents.append(event);
    }
    const Sections s = Sections::make(input, TextLookup::keys());
    // Only the first ten are kept, in input order.
    ASSERT_EQ(s.activity.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.activity[i].id, 100 + i);
    // No creation time gives an empty time. 120 seconds ago gives the count 2 followed by the
    // minutes-ago key.
    EXPECT_EQ(s.activity[0].time, u""_s);
    EXPECT_EQ(s.activity[1].time, u"2time.mAgo"_s);
}

TEST(GuardianCardSectionsContent, ModesAndTheIllustrationEntry)
{
    const struct
    {
        const char *mode;
        bool flexible, permanent;
    } cases[] = {{"flexible", true, false}, {"permanent", false, true}, {"timed", false, false}};
    for (const auto &c : cases) {
        Sections::Input input;
        input.flexibilityMode = QString::fromLatin1(c.mode);
        const Sections s = Sections::make(input, TextLookup::keys());
        EXPECT_EQ(s.modes[0].selected, c.flexible) << c.mode;
        EXPECT_EQ(s.modes[1].selected, c.permanent) << c.mode;
        // With no illustration key the text falls back to the block-screen key.
        EXPECT_EQ(s.illustrationText, u"desktop.guardian.blockScreen"_s);
    }
    Sections::Input input;
    input.user.blockIllustrationKey = u"ill-streak-3"_s;
    EXPECT_EQ(Sections::make(input, TextLookup::keys()).illustrationText, u"ill-streak-3"_s);
}
