/*
 * Tests MenuBarPopoverContent::make, a pure function that turns a MenuBarPopoverInput and a text
 * lookup into what the popover shows. Its output includes the status dot, the sign-in prompt or
 * the dashboard with its status rows, the budget bar, the quick-block and code cards, the banners
 * and the action rows. The lookup returns each key unchanged, so every expected text is the key
 * that make looked up. Most tests run a table of cases under SCOPED_TRACE, and two of them also
 * call the free helpers budgetFraction and quickBlockMinutesLeft directly.
 */
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"
#include "ViewModels/SettingsTabs/DashboardContent.h"
#include "ViewModels/Shared/TimeLeft.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

using Content = MenuBarPopoverContent;

// Every text shows the key it came from.
QString keyText(const QString &key)
{
    // Because this is the identity, an expected value such as "controller.remaining" shows which
    // key was used, with no translations involved.
    return key;
}

// A fixed "now" for every input, so quick-block expiries can be written as seconds relative to it.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1714557600);

// The signed-in baseline has protection on, streak 12, 4 attempts and 3 rules, which the
// status-row test reads back. It has no budget, sharing code or quick block, so none of those
// parts appear unless a test adds them.
MenuBarPopoverInput signedIn()
{
    MenuBarPopoverInput in;
    in.isAuthenticated = true;
    in.isBlockingActive = true;
    in.streakDays = 12;
    in.blockedAttempts = 4;
    in.enabledRules = 3;
    in.now = kNow;
    in.webAppUrl = QStringLiteral("https://app.quillmoor.example");
    return in;
}

// Pending defaults to 0, so most cases produce no pending row.
ScreenTimeBudget budget(qint64 limit, qint64 earned, qint64 used, qint64 pending = 0)
{
    ScreenTimeBudget b;
    b.dailyLimitMinutes = limit;
    b.earnedMinutesToday = earned;
    b.usedMinutesToday = used;
    b.pendingTaskCount = pending;
    return b;
}

MenuBarPopoverInput withBudget(const ScreenTimeBudget &b)
{
    MenuBarPopoverInput in = signedIn();
    in.budget = b;
    return in;
}

// The names are numbered so that each one is distinct in the sets. expiresAt is kNow plus
// secondsLeft, so zero ends at this moment and a negative value lies in the past.
QuickBlockSession session(int apps, int domains, qint64 secondsLeft)
{
    QuickBlockSession s;
    for (int i = 0; i < apps; ++i)
        s.bundleIds.insert(QStringLiteral("app%1").arg(i));
    for (int i = 0; i < domains; ++i)
        s.domains.insert(QStringLiteral("site%1.example").arg(i));
    s.expiresAt = kNow.addSecs(secondsLeft);
    s.durationMinutes = 15;
    return s;
}

Content make(const MenuBarPopoverInput &in)
{
    return Content::make(in, keyText);
}

// Returns nullptr when there is no row with that id. It dereferences the dashboard, so it must
// only be called when a dashboard exists.
const Content::StatusRow *row(const Content &c, const char *id)
{
    for (const Content::StatusRow &r : c.dashboard->statusRows) {
        if (r.id == QLatin1String(id))
            return &r;
    }
    return nullptr;
}

// Row ids in display order, used to check which rows appear and in what order.
QStringList rowIds(const Content &c)
{
    QStringList ids;
    for (const Content::StatusRow &r : c.dashboard->statusRows)
        ids << r.id;
    return ids;
}

} // namespace

// Remaining is limit plus earned minus used, clamped at 0 and shown as "Xh Ym": 120+0-25=95 gives
// "1h 35m", and 60+10-90=-20 gives "0h 0m". The tint is success above 30, warning from 30 down to
// 1, and danger at 0. A zero limit still shows its earned minutes.
TEST(MenuBarPopoverContent, RemainingBudgetReadsInHoursAndMinutesWithItsColour)
{
    struct Case
    {
        const char *name;
        qint64 limit, earned, used;
        const char *text;
        Tint tint;
    };
    const Case cases[] = {
        {"95 left", 120, 0, 25, "1h 35m", Tint::success}, {"60 left", 60, 0, 0, "1h 0m", Tint::success},
        {"31 left", 60, 1, 30, "0h 31m", Tint::success},  {"30 left", 60, 0, 30, "0h 30m", Tint::warning},
        {"1 left", 60, 0, 59, "0h 1m", Tint::warning},    {"0 left", 60, 0, 60, "0h 0m", Tint::danger},
        {"20 over", 60, 10, 90, "0h 0m", Tint::danger},   {"earned minutes count", 0, 45, 0, "0h 45m", Tint::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(withBudget(budget(c.limit, c.earned, c.used)));
        const Content::StatusRow *remaining = row(content, "remaining");
        ASSERT_NE(remaining, nullptr);
        EXPECT_EQ(remaining->value, QLatin1String(c.text));
        EXPECT_EQ(remaining->tint, c.tint);
        EXPECT_EQ(remaining->label, QLatin1String("controller.remaining"));
        EXPECT_EQ(remaining->symbol, QLatin1String("hourglass"));
    }
}

// The earned row appears only from 1 earned minute, showing "+Nm" in success. The pending row
// appears only from 1 pending task, showing the count in warning. Both come after remaining,
// earned first.
TEST(MenuBarPopoverContent, EarnedAndPendingRowsOnlyFromOne)
{
    struct Case
    {
        const char *name;
        qint64 earned, pending;
        QStringList rows;
        const char *earnedText;
    };
    const Case cases[] = {
        {"neither", 0, 0, {"protection", "attempts", "rules", "remaining"}, nullptr},
        {"earned 1", 1, 0, {"protection", "attempts", "rules", "remaining", "earned"}, "+1m"},
        {"pending 1", 0, 1, {"protection", "attempts", "rules", "remaining", "pending"}, nullptr},
        {"both", 15, 2, {"protection", "attempts", "rules", "remaining", "earned", "pending"}, "+15m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(withBudget(budget(60, c.earned, 10, c.pending)));
        EXPECT_EQ(rowIds(content), c.rows);
        if (c.earnedText) {
            EXPECT_EQ(row(content, "earned")->value, QLatin1String(c.earnedText));
            EXPECT_EQ(row(content, "earned")->tint, Tint::success);
        }
        if (c.pending >= 1) {
            EXPECT_EQ(row(content, "pending")->value, QString::number(c.pending));
            EXPECT_EQ(row(content, "pending")->tint, Tint::warning);
        }
    }
}

// The bar appears only when the daily limit is above 0. fraction is used divided by
// max(limit+earned, 1): 80/100=0.8 is not nearly spent because the test is strictly greater than
// 0.8, while 0.81 is. With 60 earned, 60/(60+60)=0.5. fill is the fraction capped at 1, so
// 90/60=1.5 fills the bar completely.
TEST(MenuBarPopoverContent, BudgetBarFillsUsedOverAllowanceAndWarnsPastEightyPercent)
{
    struct Case
    {
        const char *name;
        ScreenTimeBudget budget;
        bool hasBar;
        double fraction;
        double fill;
        bool nearlySpent;
    };
    const Case cases[] = {
        {"no limit: no bar", budget(0, 30, 10), false, 0, 0, false},
        {"nothing used", budget(100, 0, 0), true, 0.0, 0.0, false},
        {"exactly 80 %", budget(100, 0, 80), true, 0.8, 0.8, false},
        {"81 %", budget(100, 0, 81), true, 0.81, 0.81, true},
        {"earned widens the allowance", budget(60, 60, 60), true, 0.5, 0.5, false},
        {"overdrawn: full bar", budget(60, 0, 90), true, 1.5, 1.0, true},
        {"allowance below 1 divides by 1", budget(1, -3, 2), true, 2.0, 1.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(withBudget(c.budget));
        ASSERT_EQ(content.dashboard->budgetBar.has_value(), c.hasBar);
        if (!c.hasBar)
            continue;
        EXPECT_DOUBLE_EQ(content.dashboard->budgetBar->fraction, c.fraction);
        EXPECT_DOUBLE_EQ(content.dashboard->budgetBar->fill, c.fill);
        EXPECT_EQ(content.dashboard->budgetBar->nearlySpent, c.nearlySpent);
    }
    // Without a limit the fraction still has its divisor of at least 1.
    EXPECT_DOUBLE_EQ(budgetFraction(budget(0, 0, 5)), 5.0);
}

// The summary counts only the apps and floors the seconds left to whole minutes: 59 s gives 0m,
// 125 s gives 2m and 3600 s gives 60m. The card is absent once the session has 0 or fewer seconds
// left.
TEST(MenuBarPopoverContent, QuickBlockCardCountsAppsAndWholeMinutesLeft)
{
    struct Case
    {
        const char *name;
        QuickBlockSession session;
        const char *summary; // nullptr: no card
    };
    const Case cases[] = {
        {"59 s left reads 0 minutes", session(3, 5, 59), "3 desktop.quickblock.apps \u00B7 0m controller.remaining"},
        {"domains are not counted", session(3, 5, 125), "3 desktop.quickblock.apps \u00B7 2m controller.remaining"},
        {"a whole hour", session(1, 0, 3600), "1 desktop.quickblock.apps \u00B7 60m controller.remaining"},
        {"ends this very moment", session(2, 0, 0), nullptr},
        {"past its end, not yet cleared", session(2, 0, -30), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarPopoverInput in = signedIn();
        in.quickBlock = c.session;
        const Content content = make(in);
        ASSERT_EQ(content.dashboard->quickBlockCard.has_value(), c.summary != nullptr);
        if (!c.summary)
            continue;
        EXPECT_EQ(content.dashboard->quickBlockCard->summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(content.dashboard->quickBlockCard->title, QLatin1String("desktop.quickBlock.title"));
        EXPECT_EQ(content.dashboard->quickBlockCard->endTitle, QLatin1String("desktop.quickBlock.end"));
    }
    // Never negative, whatever the clock says.
    EXPECT_EQ(quickBlockMinutesLeft(session(1, 0, -600), kNow), 0);
}

// Which parts appear depends on sign-in, protection, budget, sharing code, connection and hosts
// problem. Signed out, only the prompt and a danger dot appear. Signed in, the dot is success with
// protection on, danger with it off, and warning when websites are not blocked. No case sets a
// quick block, so the quick-block card never appears here.
TEST(MenuBarPopoverContent, WhatShowsFollowsSignInBudgetCodeAndConnection)
{
    struct Shown
    {
        Tint dot;
        bool prompt;
        bool dashboard;
        bool budgetRows;
        bool codeCard;
        bool bar;
        bool offline;
        // The banner that websites are not blocked, by its key.
        const char *websites = nullptr;
    };
    struct Case
    {
        const char *name;
        MenuBarPopoverInput input;
        Shown shown;
    };
    // The signed-out input carries a budget, a code and the offline flag, to show that none of
    // them surface without sign-in.
    MenuBarPopoverInput signedOut;
    signedOut.isAuthenticated = false;
    signedOut.isBlockingActive = true;
    signedOut.budget = budget(60, 0, 0);
    signedOut.sharingCode = QStringLiteral("ABC123");
    signedOut.isOffline = true;

    MenuBarPopoverInput protectionOff = signedIn();
    protectionOff.isBlockingActive = false;

    MenuBarPopoverInput emptyCode = signedIn();
    // The sharing code is set but empty, and the case below still expects a code card. signedIn()
    // sets no code at all, and its case expects none.
    emptyCode.sharingCode = QString();

    MenuBarPopoverInput offline = withBudget(budget(60, 0, 10));
    offline.isOffline = true;

    // Takes the input by value, so each case gets its own copy with the problem set.
    const auto withProblem = [](MenuBarPopoverInput input, HostsProblem problem) {
        input.websitesProblem = problem;
        return input;
    };

    // The Shown fields in order are dot, prompt, dashboard, budget rows, code card, bar and
    // offline banner.
    const Case cases[] = {
        {"signed out with protection on: prompt only",
         signedOut,
         {Tint::danger, true, false, false, false, false, false}},
        {"signed in, no budget", signedIn(), {Tint::success, false, true, false, false, false, false}},
        {"protection off", protectionOff, {Tint::danger, false, true, false, false, false, false}},
        {"empty code still has its card", emptyCode, {Tint::success, false, true, false, true, false, false}},
        {"offline with a budget", offline, {Tint::success, false, true, true, false, true, true}},
        {"websites refused on this computer",
         withProblem(signedIn(), HostsProblem::passwordNotGiven),
         {Tint::warning, false, true, false, false, false, false, "desktop.menuBar.websitesNotBlocked"}},
        {"no password prompt could be shown",
         withProblem(signedIn(), HostsProblem::promptNotShown),
         {Tint::warning, false, true, false, false, false, false, "desktop.menuBar.websitesPromptNotShown"}},
        {"the hosts file could not be changed",
         withProblem(signedIn(), HostsProblem::writeFailed),
         {Tint::warning, false, true, false, false, false, false, "desktop.menuBar.websitesWriteFailed"}},
        {"signed out: the prompt only, whatever the hosts file says",
         withProblem(signedOut, HostsProblem::writeFailed),
         {Tint::danger, true, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(c.input);
        EXPECT_EQ(content.statusDot, c.shown.dot);
        EXPECT_EQ(content.productName, QLatin1String("Quillmoor"));
        EXPECT_EQ(content.signInPrompt.has_value(), c.shown.prompt);
        ASSERT_EQ(content.dashboard.has_value(), c.shown.dashboard);
        if (!content.dashboard)
            continue;
        EXPECT_EQ(row(content, "remaining") != nullptr, c.shown.budgetRows);
        EXPECT_EQ(content.dashboard->codeCard.has_value(), c.shown.codeCard);
        EXPECT_EQ(content.dashboard->budgetBar.has_value(), c.shown.bar);
        EXPECT_EQ(content.dashboard->offlineBanner.has_value(), c.shown.offline);
        EXPECT_EQ(content.dashboard->websitesBanner,
                  c.shown.websites ? std::optional<QString>(QLatin1String(c.shown.websites)) : std::nullopt);
        // The popover banner is checked against DashboardContent::make for the same problem: the
        // same words must come out in the same tint.
        if (c.shown.websites) {
            // One state, one colour: the dashboard's banner says the same
            // words in the warning colour.
            EXPECT_EQ(content.dashboard->websitesBannerTint, Tint::warning);
            const DashboardContent dashboard = DashboardContent::make(
                {.isBlockingActive = true, .websitesProblem = c.input.websitesProblem}, {}, TextLookup(keyText));
            EXPECT_EQ(dashboard.banner.text, *content.dashboard->websitesBanner);
            EXPECT_EQ(content.dashboard->websitesBannerTint, dashboard.banner.textTint);
        }
        EXPECT_FALSE(content.dashboard->quickBlockCard.has_value());
    }
}

// A default input is signed out and gets the sign-in prompt with these keys. In the status rows,
// protection off shows inactive in danger whatever the hosts problem. Protection on with a hosts
// problem shows appsOnly in warning. Attempts always use the accent tint and rules use white.
TEST(MenuBarPopoverContent, SignInPromptAndStatusRowsSayWhatTheStoreHolds)
{
    const Content out = make(MenuBarPopoverInput{});
    ASSERT_TRUE(out.signInPrompt);
    EXPECT_EQ(out.signInPrompt->text, QLatin1String("desktop.menuBar.signInToStart"));
    EXPECT_EQ(out.signInPrompt->buttonTitle, QLatin1String("auth.signIn"));
    EXPECT_EQ(out.signInPrompt->symbol, QLatin1String("person.crop.circle.badge.questionmark"));

    struct Case
    {
        const char *name;
        bool protection;
        HostsProblem websites;
        const char *value;
        Tint tint;
    };
    for (const Case &c : {Case{"on", true, HostsProblem::none, "common.active", Tint::success},
                          Case{"off", false, HostsProblem::none, "common.inactive", Tint::danger},
                          Case{"on but websites not blocked", true, HostsProblem::passwordNotGiven,
                               "desktop.menuBar.appsOnly", Tint::warning},
                          Case{"on but the hosts file not writable", true, HostsProblem::writeFailed,
                               "desktop.menuBar.appsOnly", Tint::warning},
                          Case{"off and websites not blocked", false, HostsProblem::passwordNotGiven, "common.inactive",
                               Tint::danger}}) {
        SCOPED_TRACE(c.name);
        MenuBarPopoverInput in = signedIn();
        in.isBlockingActive = c.protection;
        in.websitesProblem = c.websites;
        const Content content = make(in);
        EXPECT_EQ(content.dashboard->streakValue, QLatin1String("12"));
        EXPECT_EQ(row(content, "protection")->value, QLatin1String(c.value));
        EXPECT_EQ(row(content, "protection")->tint, c.tint);
        EXPECT_EQ(row(content, "attempts")->value, QLatin1String("4"));
        EXPECT_EQ(row(content, "attempts")->tint, Tint::accent);
        EXPECT_EQ(row(content, "rules")->value, QLatin1String("3"));
        EXPECT_EQ(row(content, "rules")->tint, Tint::white);
    }
}

// The link is the origin, with one trailing slash removed, followed by the login path and
// "?invite=" plus the code exactly as given. An empty code leaves the link ending in "=", and
// spaces and "&" are not percent-encoded.
TEST(MenuBarPopoverContent, InviteLinkAppendsTheCodeAsItStands)
{
    struct Case
    {
        const char *name;
        const char *origin;
        const char *code;
        const char *link;
    };
    const Case cases[] = {
        {"plain code", "https://app.quillmoor.example", "QM-7F3K",
         "https://app.quillmoor.example/src/pages/auth/login.html?invite=QM-7F3K"},
        {"empty code", "https://app.quillmoor.example", "",
         "https://app.quillmoor.example/src/pages/auth/login.html?invite="},
        {"not encoded", "https://app.quillmoor.example", "a b&c",
         "https://app.quillmoor.example/src/pages/auth/login.html?invite=a b&c"},
        {"origin with a slash", "https://app.quillmoor.example/", "X",
         "https://app.quillmoor.example/src/pages/auth/login.html?invite=X"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarPopoverInput in = signedIn();
        in.webAppUrl = QString::fromLatin1(c.origin);
        in.sharingCode = QString::fromLatin1(c.code);
        const Content content = make(in);
        ASSERT_TRUE(content.dashboard->codeCard);
        EXPECT_EQ(content.dashboard->codeCard->code, QLatin1String(c.code));
        EXPECT_EQ(content.dashboard->codeCard->inviteLink, QLatin1String(c.link));
        // The colon follows the key, so the lookup result is used as the start of the label.
        EXPECT_EQ(content.dashboard->codeCard->label, QLatin1String("desktop.guardian.yourCode:"));
        EXPECT_EQ(content.dashboard->codeCard->inviteButtonTitle, QLatin1String("Copy Invite Link"));
    }
}

// Exactly five action rows come in this fixed order, each with its Ctrl shortcut, and none is
// marked as danger. Quit is kept apart in quitRow and is the only danger row.
TEST(MenuBarPopoverContent, ActionRowsInOrderWithTheirCtrlLetters)
{
    using A = Content::Action;
    const Content content = make(signedIn());
    struct Expected
    {
        A action;
        const char *symbol;
        const char *label;
        const char *hint;
    };
    const Expected rows[] = {
        {A::quickBlock, "bolt.fill", "desktop.quickBlock.title", "Ctrl+B"},
        {A::openDashboard, "macwindow", "desktop.menuBar.openDashboard", "Ctrl+D"},
        {A::openTasks, "checkmark.circle", "desktop.menuBar.openTasks", "Ctrl+T"},
        {A::openConnections, "link", "connections.title", "Ctrl+L"},
        {A::refresh, "arrow.clockwise", "controller.refresh", "Ctrl+R"},
    };
    // The size is asserted first, so the loop's indexing stays within actionRows.
    ASSERT_EQ(content.dashboard->actionRows.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].hint);
        const Content::ActionRow &r = content.dashboard->actionRows[qsizetype(i)];
        EXPECT_EQ(r.action, rows[i].action);
        EXPECT_EQ(r.symbol, QLatin1String(rows[i].symbol));
        EXPECT_EQ(r.label, QLatin1String(rows[i].label));
        EXPECT_EQ(r.hint, QLatin1String(rows[i].hint));
        EXPECT_FALSE(r.isDanger);
    }
    const Content::ActionRow &quit = content.dashboard->quitRow;
    EXPECT_EQ(quit.action, A::quit);
    EXPECT_EQ(quit.symbol, QLatin1String("power"));
    EXPECT_EQ(quit.label, QLatin1String("desktop.menuBar.quitApp"));
    EXPECT_EQ(quit.hint, QLatin1String("Ctrl+Q"));
    EXPECT_TRUE(quit.isDanger);
}
