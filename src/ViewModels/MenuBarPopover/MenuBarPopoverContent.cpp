/*
 * Turns a snapshot of the app's values into the tray popover's content, so every text, number and
 * colour is decided before drawing. make() fills the header in every case. It then adds either the
 * sign-in prompt or, through dashboardFor(), the dashboard, whose optional parts appear only when
 * their inputs do. Every visible word passes through the caller's lookup by key. The static
 * helpers for remaining time, its colour and the invite link are also used by the model.
 */
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"

#include "ViewModels/Shared/TimeLeft.h"
#include "ViewModels/Shared/WebsitesNotBlocked.h"

#include <QKeySequence>

#include <algorithm>

namespace qm {

namespace {

using Content = MenuBarPopoverContent;
using Action = Content::Action;

// A feather: the quill of the name.
const QString kLogo = QStringLiteral("\U0001FAB6");

// The web sign-in page of the front end; the invitation follows "?invite=".
const QString kInvitePath = QStringLiteral("/src/pages/auth/login.html?invite=");

// Converts the Latin-1 key and asks the caller's lookup for the text; every word the popover shows
// goes through here.
QString text(const TextLookup &t, const char *key)
{
    return t(QString::fromLatin1(key));
}

// The row's letter as this desktop writes a Ctrl shortcut. The popover only
// shows it; the shortcuts themselves belong to the application.
QString hintFor(Qt::Key key)
{
    // NativeText gives this platform's own spelling of the combination, so the same letter can
    // read differently on each desktop.
    return QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText);
}

// Builds one row from a Latin-1 symbol name and a label already looked up; only the quit row
// passes isDanger as true.
Content::ActionRow actionRow(Action action, const char *symbol, const QString &label, Qt::Key key,
                             bool isDanger = false)
{
    return {action, QString::fromLatin1(symbol), label, hintFor(key), isDanger};
}

// Builds the signed-in dashboard; make() calls it only after the sign-in check. Status rows keep a
// fixed order: protection, attempts, rules, then remaining, earned and pending when a budget
// exists.
Content::Dashboard dashboardFor(const MenuBarPopoverInput &in, const TextLookup &t)
{
    Content::Dashboard d;
    d.streakValue = QString::number(in.streakDays);
    d.streakLabel = text(t, trKey("streak.dayStreak"));

    // Protection that leaves websites through is not all on: the first row
    // says so, never "Active" in green above the line that tells why.
    const bool on = in.isBlockingActive;
    // appsOnly needs both values: with protection off, the row reads inactive in danger whatever
    // the websites problem is.
    const bool appsOnly = on && in.websitesProblem != HostsProblem::none;
    d.statusRows << Content::StatusRow{QStringLiteral("protection"), QStringLiteral("shield.fill"),
                                       text(t, trKey("desktop.protection.title")),
                                       appsOnly ? text(t, trKey("desktop.menuBar.appsOnly"))
                                           : on ? text(t, trKey("common.active"))
                                                : text(t, trKey("common.inactive")),
                                       appsOnly ? Tint::warning
                                           : on ? Tint::success
                                                : Tint::danger};
    // The attempts figure is the monitor's count, not a value from the store.
    d.statusRows << Content::StatusRow{QStringLiteral("attempts"), QStringLiteral("hand.raised.fill"),
                                       text(t, trKey("desktop.menuBar.sitesShielded")),
                                       QString::number(in.blockedAttempts), Tint::accent};
    d.statusRows << Content::StatusRow{QStringLiteral("rules"), QStringLiteral("lock.fill"),
                                       text(t, trKey("desktop.menuBar.activeRules")), QString::number(in.enabledRules),
                                       Tint::white};

    // With no budget, the remaining, earned and pending rows are all absent, and so is the bar
    // below.
    if (in.budget) {
        const ScreenTimeBudget &b = *in.budget;
        // Example: a limit of 120, earned 15 and used 140 give -5. The row then reads "0h 0m" in
        // danger, because the tint is taken from the unclamped minutes.
        const qint64 remaining = Content::remainingMinutes(b);
        d.statusRows << Content::StatusRow{QStringLiteral("remaining"), QStringLiteral("hourglass"),
                                           text(t, trKey("controller.remaining")), Content::hoursAndMinutes(remaining),
                                           Content::remainingTint(remaining)};
        // Earned and pending rows appear only at one or more, so a zero hides them rather than
        // showing "+0m" or "0".
        if (b.earnedMinutesToday >= 1)
            d.statusRows << Content::StatusRow{QStringLiteral("earned"), QStringLiteral("gift.fill"),
                                               text(t, trKey("controller.earned")),
                                               QStringLiteral("+%1m").arg(b.earnedMinutesToday), Tint::success};
        if (b.pendingTaskCount >= 1)
            d.statusRows << Content::StatusRow{QStringLiteral("pending"), QStringLiteral("checklist"),
                                               text(t, trKey("desktop.menuBar.pendingTasks")),
                                               QString::number(b.pendingTaskCount), Tint::warning};
    }

    // An empty code still has its card: it is what the backend handed out.
    if (in.sharingCode)
        d.codeCard
            = Content::CodeCard{text(t, trKey("desktop.guardian.yourCode")) + u':', *in.sharingCode,
                                QStringLiteral("Copy Invite Link"), Content::inviteLink(in.webAppUrl, *in.sharingCode)};

    // Without a limit there is nothing to measure the day against.
    if (in.budget && in.budget->dailyLimitMinutes >= 1) {
        // fraction keeps values past 1 for the nearly-spent test, while fill is clamped for
        // drawing. So 1.25 gives fill 1.0, and 0.85 gives fill 0.85 with nearlySpent true. Exactly
        // 0.8 leaves it false.
        const double fraction = budgetFraction(*in.budget);
        d.budgetBar = Content::BudgetBar{fraction, std::clamp(fraction, 0.0, 1.0), fraction > 0.8};
    }

    // When online the banner stays absent rather than empty.
    if (in.isOffline)
        d.offlineBanner = text(t, trKey("desktop.menuBar.offlineCache"));
    // The banner takes whatever websitesNotBlockedLine returns for the problem; its tint is set on
    // every build, whether a banner is shown or not.
    d.websitesBanner = websitesNotBlockedLine(in.websitesProblem, t);
    d.websitesBannerTint = kWebsitesNotBlockedTint;

    // A session past its end that the monitor has not cleared yet is over.
    if (in.quickBlock && in.now < in.quickBlock->expiresAt) {
        // Minutes left are computed from the same now as the expiry check above, so the card and
        // its countdown agree.
        const qint64 minutes = quickBlockMinutesLeft(*in.quickBlock, in.now);
        // Only applications are counted: the sites of the session are not.
        const QString summary = QString::number(in.quickBlock->bundleIds.size()) + u' '
            + t.lower(text(t, trKey("desktop.quickBlock.apps"))) + QStringLiteral(" \u00B7 ") + QString::number(minutes)
            + QStringLiteral("m ") + t.lower(text(t, trKey("controller.remaining")));
        d.quickBlockCard = Content::QuickBlockCard{text(t, trKey("desktop.quickBlock.title")), summary,
                                                   text(t, trKey("desktop.quickBlock.end")), minutes};
    }

    // The list order is the drawing order; quit is kept out of it so it can sit below its own
    // divider.
    d.actionRows = {
        actionRow(Action::quickBlock, "bolt.fill", text(t, trKey("desktop.quickBlock.title")), Qt::Key_B),
        actionRow(Action::openDashboard, "macwindow", text(t, trKey("desktop.menuBar.openDashboard")), Qt::Key_D),
        actionRow(Action::openTasks, "checkmark.circle", text(t, trKey("desktop.menuBar.openTasks")), Qt::Key_T),
        actionRow(Action::openConnections, "link", text(t, trKey("connections.title")), Qt::Key_L),
        actionRow(Action::refresh, "arrow.clockwise", text(t, trKey("controller.refresh")), Qt::Key_R),
    };
    d.quitRow = actionRow(Action::quit, "power", text(t, trKey("desktop.menuBar.quitApp")), Qt::Key_Q, true);
    return d;
}

} // namespace

// The logo, name and dot are set before the sign-in check, so the header has the same shape signed
// in or out.
MenuBarPopoverContent MenuBarPopoverContent::make(const MenuBarPopoverInput &input, const TextLookup &t)
{
    MenuBarPopoverContent c;
    c.logo = kLogo;
    c.productName = QStringLiteral("Quillmoor");
    // Signed out reads as unprotected, whatever the switch says; websites
    // left through read as protection in part.
    c.statusDot = !input.isAuthenticated || !input.isBlockingActive ? Tint::danger
        : input.websitesProblem != HostsProblem::none               ? Tint::warning
                                                                    : Tint::success;
    // Signed out returns with only the prompt, which leaves dashboard empty and keeps exactly one
    // of the two set.
    if (!input.isAuthenticated) {
        c.signInPrompt = SignInPrompt{QStringLiteral("person.crop.circle.badge.questionmark"),
                                      text(t, trKey("desktop.menuBar.signInToStart")), text(t, trKey("auth.signIn"))};
        return c;
    }
    c.dashboard = dashboardFor(input, t);
    return c;
}

qint64 MenuBarPopoverContent::remainingMinutes(const ScreenTimeBudget &budget)
{
    // No clamping here: callers get the signed difference and each decides how to show a negative
    // value.
    return budget.dailyLimitMinutes + budget.earnedMinutesToday - budget.usedMinutesToday;
}

QString MenuBarPopoverContent::hoursAndMinutes(qint64 minutes)
{
    // Negative minutes count as zero before splitting: 95 gives "1h 35m", and -5 gives "0h 0m".
    const qint64 m = std::max<qint64>(minutes, 0);
    return QStringLiteral("%1h %2m").arg(m / 60).arg(m % 60);
}

Tint MenuBarPopoverContent::remainingTint(qint64 remaining)
{
    // Thresholds: 31 and above is success, 1 to 30 is warning, and 0 or below is danger.
    if (remaining > 30)
        return Tint::success;
    if (remaining >= 1)
        return Tint::warning;
    return Tint::danger;
}

QString MenuBarPopoverContent::inviteLink(const QString &webAppUrl, const QString &code)
{
    QString origin = webAppUrl;
    // Every trailing slash is removed so the path joins with exactly one; an origin ending in two
    // slashes loses both.
    while (origin.endsWith(u'/'))
        origin.chop(1);
    // An empty code gives the page with nothing after the equals sign, matching the card that is
    // still shown for an empty code.
    return origin + kInvitePath + code;
}

} // namespace qm
