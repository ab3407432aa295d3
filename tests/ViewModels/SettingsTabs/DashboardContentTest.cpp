/*
 * Tests DashboardContent::make and DashboardTaskRowContent::make, which turn a DashboardInput into
 * the dashboard's banner, budget card, stat cards, rule, task and schedule previews. The input
 * holds the budget, blocking state, rules, devices, tasks, schedules and websites problem. Most
 * tests use TextLookup::keys(), so expected texts are translation keys with numbers and minutes
 * filled in around them. Two tests load the real English and Turkish texts from the module's i18n
 * resources to check wording and upper-casing. One test also builds the menu bar popover content
 * to check that both screens use the same words for a websites problem.
 */
#include "ViewModels/SettingsTabs/DashboardContent.h"

#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using Content = DashboardContent;
using TaskRow = DashboardTaskRowContent;

// Sets today's limit, earned and used minutes. The cases show that the total displayed is limit
// plus earned.
ScreenTimeBudget budget(qint64 limit, qint64 earned, qint64 used)
{
    ScreenTimeBudget b;
    b.dailyLimitMinutes = limit;
    b.earnedMinutesToday = earned;
    b.usedMinutesToday = used;
    return b;
}

// Titles tasks "Task " followed by the id, so rows can be matched both by id and by title.
QMTask task(const QString &id, const char *status, qint64 reward = 0)
{
    QMTask t;
    t.id = id;
    t.title = QStringLiteral("Task ") + id;
    t.status = QString::fromLatin1(status);
    t.rewardMinutes = reward;
    return t;
}

// Builds content with the second argument left empty and key-only texts.
Content make(const DashboardInput &in)
{
    return Content::make(in, {}, TextLookup::keys());
}

QStringList taskIds(const Content &c)
{
    QStringList ids;
    for (const TaskRow &row : c.tasks.rows)
        ids << row.id;
    return ids;
}

} // namespace

TEST(DashboardContent, BannerAndBudgetCardFollowTheBudget)
{
    struct Case
    {
        const char *name;
        std::optional<ScreenTimeBudget> budget;
        std::optional<QString> figure;
        std::optional<QString> earned;
        double fraction;
        QString usage;
    };
    // Worked numbers: limit 100 plus 15 earned gives a 115m total, and 45 used gives 45/115. 75
    // used of 60 gives 1.25, so the fraction is not capped at one. A zero limit shows no figure
    // and no card, just like no budget at all.
    const Case cases[] = {
        {"no budget", std::nullopt, std::nullopt, std::nullopt, 0, {}},
        {"limit 0", budget(0, 30, 10), std::nullopt, std::nullopt, 0, {}},
        {"over the limit", budget(60, 0, 75), "75m / 60m", std::nullopt, 1.25, "75m controller.used / 60m"},
        {"earned minutes count", budget(100, 15, 45), "45m / 115m", "+15m controller.earned", 45.0 / 115,
         "45m controller.used / 115m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Designated initializers leave every other input field at its default, so only the budget
        // varies here.
        const Content content = make({.budget = c.budget});
        EXPECT_EQ(content.banner.figure, c.figure);
        // The budget card exists exactly when the banner has a figure; the remaining checks run
        // only where it exists.
        ASSERT_EQ(content.budget.has_value(), c.figure.has_value());
        if (!content.budget)
            continue;
        // Even with key-only texts the heading comes upper-cased, which shows the upper-casing
        // happens after the lookup.
        EXPECT_EQ(content.budget->heading, QStringLiteral("DESKTOP.GUARDIAN.SCREENTIMEBUDGET"));
        EXPECT_EQ(content.budget->earnedLine, c.earned);
        EXPECT_DOUBLE_EQ(content.budget->fraction, c.fraction);
        EXPECT_EQ(content.budget->usageLine, c.usage);
    }
}

TEST(DashboardContent, BannerSaysWhetherProtectionIsOn)
{
    // Protection on shows the success tint and no figure when there is no budget; protection off
    // switches to danger and a different key.
    EXPECT_EQ(make({.isBlockingActive = true}).banner,
              (Content::Banner{Tint::success, "dashboard.protectionsActive", std::nullopt}));
    EXPECT_EQ(make({.isBlockingActive = false}).banner,
              (Content::Banner{Tint::danger, "desktop.protection.title", std::nullopt}));
}

// Protection on while the hosts section is not in place is protection for
// applications only: the banner says websites are not blocked and why, in
// the warning colour and in the words the popover uses for the same
// problem, in either language. Protection off says so whatever the hosts.
TEST(DashboardContent, BannerSaysWhenWebsitesAreNotBlocked)
{
    const struct
    {
        const char *language;
        bool on;
        HostsProblem problem;
        Tint dot;
        QString text;
    } cases[] = {
        {"en", true, HostsProblem::none, Tint::success, u"Protections active"_s},
        {"en", true, HostsProblem::passwordNotGiven, Tint::warning,
         u"Websites are not blocked on this computer: the administrator’s password was not given"_s},
        {"en", true, HostsProblem::promptNotShown, Tint::warning,
         u"Websites are not blocked on this computer: the password prompt could not be shown"_s},
        {"en", true, HostsProblem::writeFailed, Tint::warning,
         u"Websites are not blocked on this computer: the hosts file could not be changed"_s},
        {"en", false, HostsProblem::writeFailed, Tint::danger, u"Protection"_s},
        {"tr", true, HostsProblem::none, Tint::success, u"Korumalar etkin"_s},
        {"tr", true, HostsProblem::passwordNotGiven, Tint::warning,
         u"Web siteleri bu bilgisayarda engellenmiyor: yönetici parolası girilmedi"_s},
        {"tr", true, HostsProblem::promptNotShown, Tint::warning,
         u"Web siteleri bu bilgisayarda engellenmiyor: parola penceresi gösterilemedi"_s},
        {"tr", true, HostsProblem::writeFailed, Tint::warning,
         u"Web siteleri bu bilgisayarda engellenmiyor: hosts dosyası değiştirilemedi"_s},
        {"tr", false, HostsProblem::passwordNotGiven, Tint::danger, u"Koruma"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.on ? " on " : " off ") + std::to_string(int(c.problem)));
        // Real texts for each language, loaded from the module's i18n resources with the C locale.
        const TextLookup text = TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s),
                                                                   QString::fromLatin1(c.language), QLocale::c()));
        const Content content = Content::make(
            {.isBlockingActive = c.on, .budget = budget(60, 0, 10), .websitesProblem = c.problem}, {}, text);
        EXPECT_EQ(content.banner.dot, c.dot);
        EXPECT_EQ(content.banner.text, c.text);
        // Websites left through are said in the warning colour, words and dot.
        EXPECT_EQ(content.banner.textTint, c.dot == Tint::warning ? Tint::warning : Tint::secondary);
        // The day's figure stays beside whatever the banner says.
        EXPECT_EQ(content.banner.figure, u"10m / 60m"_s);
        // Only warning cases are compared with the popover, whose websites banner must carry the
        // same text.
        if (c.dot == Tint::warning) {
            MenuBarPopoverInput popover;
            popover.isAuthenticated = true;
            popover.websitesProblem = c.problem;
            EXPECT_EQ(MenuBarPopoverContent::make(popover, text).dashboard->websitesBanner, c.text);
        }
    }
}

TEST(DashboardContent, StatCardsCountStreakAttemptsEnabledRulesAndActiveDevices)
{
    // Seven rules, enabled from index 2 on, give 5 enabled. Three devices, all active except index
    // 1, give 2 active. The streak shows 0 days and 12 blocked attempts.
    DashboardInput in{.streakDays = 0, .blockedAttempts = 12};
    for (int i = 0; i < 7; ++i)
        in.rules << BlockRule{.id = QString::number(i), .enabled = i >= 2, .unblockPolicy = "permanent"};
    for (int i = 0; i < 3; ++i)
        in.devices << QMDevice{.id = QString::number(i), .isActive = i != 1};
    const Content content = make(in);
    ASSERT_EQ(content.stats.size(), 4);
    // A zero streak is still written with the days key rather than left out.
    EXPECT_EQ(content.stats[0], (Content::StatCard{"streak.title", "0 time.days", "flame.fill", Tint::streakFire}));
    EXPECT_EQ(content.stats[1], (Content::StatCard{"blocks.blocking", "12", "hand.raised.fill", Tint::accent}));
    EXPECT_EQ(content.stats[2], (Content::StatCard{"desktop.protection.title", "5", "lock.fill", Tint::white}));
    EXPECT_EQ(content.stats[3], (Content::StatCard{"devices.title", "2", "laptopcomputer", Tint::success}));
    // The first five rules, disabled ones too.
    QStringList ruleIds;
    for (const RuleRowContent &r : content.rules)
        ruleIds << r.id;
    EXPECT_EQ(ruleIds, (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(content.rulesHeading, QStringLiteral("desktop.protection.title"));
    // With no rules, the rules heading is absent.
    EXPECT_FALSE(make({}).rulesHeading);
}

TEST(DashboardContent, TaskPreviewShowsThreePendingAndCountsApproved)
{
    struct Case
    {
        const char *name;
        QList<QMTask> tasks;
        bool empty;
        QStringList rows;
        std::optional<QString> completed;
    };
    // Seven tasks with five pending: the rows take the first three pending in input order (a, c,
    // d), and the two approved give "2 common.completed". Completed and rejected tasks alone give
    // neither rows, the completed line nor the empty text.
    const Case cases[] = {
        {"none", {}, true, {}, std::nullopt},
        {"five pending, two approved",
         {task("a", "pending"), task("b", "approved"), task("c", "pending"), task("d", "pending"),
          task("e", "approved"), task("f", "pending"), task("g", "pending")},
         false,
         {"a", "c", "d"},
         "2 common.completed"},
        {"only completed or rejected", {task("a", "completed"), task("b", "rejected")}, false, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make({.tasks = c.tasks});
        EXPECT_EQ(content.tasks.emptyText.has_value(), c.empty);
        EXPECT_EQ(taskIds(content), c.rows);
        EXPECT_EQ(content.tasks.completedLine, c.completed);
        EXPECT_EQ(content.tasks.viewAll, QStringLiteral("common.viewAll"));
    }
}

TEST(DashboardContent, FirstThreeEnabledSchedules)
{
    DashboardInput in;
    // Six schedules with only index 1 disabled; the preview keeps the first three enabled, 0, 2
    // and 3.
    for (int i = 0; i < 6; ++i)
        in.schedules << BlockSchedule{.id = QString::number(i),
                                      .name = "S",
                                      .scheduleType = "recurring",
                                      .days = QStringList{"mon", "wed"},
                                      .startTime = "09:00",
                                      .endTime = "17:00",
                                      .enabled = i != 1};
    const Content content = make(in);
    QStringList ids;
    for (const ScheduleRowContent &s : content.schedules)
        ids << s.id;
    EXPECT_EQ(ids, (QStringList{"0", "2", "3"}));
    // The compact row joins the times with a hyphen.
    EXPECT_EQ(content.schedules.at(0).subtitle, QStringLiteral("mon, wed \u00B7 09:00 - 17:00"));
    EXPECT_EQ(content.schedulesHeading, QStringLiteral("schedule.activeSchedules"));
    // With no enabled schedule the heading is absent.
    in.schedules = {BlockSchedule{.id = "x", .enabled = false}};
    EXPECT_FALSE(make(in).schedulesHeading);
}

TEST(DashboardTaskRowContent, SymbolRewardAndChipByStatus)
{
    struct Case
    {
        const char *status;
        qint64 reward;
        const char *symbol;
        Tint symbolTint;
        std::optional<QString> rewardLine;
        const char *chip;
        Tint chipTint;
    };
    // Rejected shares pending's symbol and tint, a zero reward gives no reward line, and
    // completed's chip is tinted success like approved.
    const Case cases[] = {
        {"pending", 15, "circle.dashed", Tint::accent, "+15m common.reward", "common.inProgress", Tint::warning},
        {"approved", 0, "checkmark.circle.fill", Tint::success, std::nullopt, "tasks.approved", Tint::success},
        {"completed", 1, "clock.badge.checkmark", Tint::warning, "+1m common.reward", "tasks.completed", Tint::success},
        {"rejected", 0, "circle.dashed", Tint::accent, std::nullopt, "tasks.rejected", Tint::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const TaskRow row = TaskRow::make(task("t", c.status, c.reward), TextLookup::keys());
        EXPECT_EQ(row.symbol, QLatin1String(c.symbol));
        EXPECT_EQ(row.symbolTint, c.symbolTint);
        EXPECT_EQ(row.rewardLine, c.rewardLine);
        EXPECT_EQ(row.chip, QLatin1String(c.chip));
        EXPECT_EQ(row.chipTint, c.chipTint);
        EXPECT_EQ(row.title, QStringLiteral("Task t"));
    }
}

// The budget heading is upper-cased as the texts' language writes it.
TEST(DashboardContent, BudgetHeadingIsUpperCasedByTheLanguagesRules)
{
    const struct
    {
        const char *language;
        QString heading;
    } cases[] = {
        {"en", u"SCREEN TIME BUDGET"_s},
        {"tr", u"EKRAN SÜRESİ BÜTÇESİ"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // Each language is loaded on its own, so the tr case upper-cases with Turkish rules.
        const TextLookup text = TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s),
                                                                   QString::fromLatin1(c.language), QLocale::c()));
        const Content content = Content::make({.budget = budget(60, 0, 10)}, {}, text);
        ASSERT_TRUE(content.budget);
        EXPECT_EQ(content.budget->heading, c.heading);
    }
}
