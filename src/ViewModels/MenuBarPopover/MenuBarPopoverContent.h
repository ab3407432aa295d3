#pragma once

#include "Models/ScreenTimeBudget.h"
#include "Services/HostsProblem.h"
#include "Services/QuickBlockSession.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// What the popover is drawn from: the store's and the monitor's published
// values at the moment of drawing, plus the clock and the web front end's
// address for the invite link.
struct MenuBarPopoverInput
{
    bool isAuthenticated = false;
    bool isBlockingActive = true;
    qint64 streakDays = 0;
    qint64 blockedAttempts = 0;
    // Rules of the user's own list that are switched on.
    qint64 enabledRules = 0;
    std::optional<ScreenTimeBudget> budget;
    std::optional<QString> sharingCode;
    bool isOffline = false;
    std::optional<QuickBlockSession> quickBlock;
    QDateTime now;
    // The web front end's https origin ("https://app.example.com").
    QString webAppUrl;
    // Why websites are not blocked on this computer (the hosts section could
    // not be put in place), if they are not.
    HostsProblem websitesProblem = HostsProblem::none;
};

// What the tray popover shows: the header, then either the sign-in prompt or
// the dashboard with the children that apply, in drawing order. No widgets:
// the popover draws exactly this, so every number, text and colour is
// decided (and tested) here.
struct MenuBarPopoverContent
{
    // What each control asks for; the popover's model carries it out.
    enum class Action {
        signIn,
        copyCode,
        copyInviteLink,
        endQuickBlock,
        quickBlock,
        openDashboard,
        openTasks,
        openConnections,
        refresh,
        quit,
    };

    struct SignInPrompt
    {
        QString symbol;
        QString text;
        QString buttonTitle;

        friend bool operator==(const SignInPrompt &, const SignInPrompt &) = default;
    };

    struct StatusRow
    {
        // A stable name for the row ("protection", "remaining", ...).
        QString id;
        QString symbol;
        QString label;
        QString value;
        Tint tint = Tint::white;

        friend bool operator==(const StatusRow &, const StatusRow &) = default;
    };

    struct CodeCard
    {
        // "Your code:" as shown before the code.
        QString label;
        QString code;
        QString inviteButtonTitle;
        // The address the invite button copies.
        QString inviteLink;

        friend bool operator==(const CodeCard &, const CodeCard &) = default;
    };

    struct BudgetBar
    {
        // Used over the day's allowance; may exceed 1.
        double fraction = 0;
        // The share of the track that is filled, 0 to 1.
        double fill = 0;
        // Past 80 %: drawn from warning to danger instead of in the accent.
        bool nearlySpent = false;

        friend bool operator==(const BudgetBar &, const BudgetBar &) = default;
    };

    struct QuickBlockCard
    {
        QString title;
        // "3 apps · 12m remaining"
        QString summary;
        QString endTitle;
        qint64 minutesLeft = 0;

        friend bool operator==(const QuickBlockCard &, const QuickBlockCard &) = default;
    };

    struct ActionRow
    {
        Action action = Action::quit;
        QString symbol;
        QString label;
        // The letter's shortcut as this desktop writes it ("Ctrl+B").
        QString hint;
        bool isDanger = false;

        friend bool operator==(const ActionRow &, const ActionRow &) = default;
    };

    struct Dashboard
    {
        QString streakValue;
        QString streakLabel;
        QList<StatusRow> statusRows;
        std::optional<CodeCard> codeCard;
        std::optional<BudgetBar> budgetBar;
        std::optional<QString> offlineBanner;
        // That websites are not blocked on this computer, and why: drawn first,
        // above the streak, as the status the user sees first.
        std::optional<QString> websitesBanner;
        // Its colour: the dashboard's for the same words.
        Tint websitesBannerTint = Tint::warning;
        std::optional<QuickBlockCard> quickBlockCard;
        // Quick block, dashboard, tasks, connections, refresh.
        QList<ActionRow> actionRows;
        // Quit, below its own divider.
        ActionRow quitRow;

        friend bool operator==(const Dashboard &, const Dashboard &) = default;
    };

    // The product's mark and name, the same in every language.
    QString logo;
    QString productName;
    // Success only when signed in with protection on and websites blocked;
    // warning while websites are not.
    Tint statusDot = Tint::danger;

    // Exactly one of the two is present.
    std::optional<SignInPrompt> signInPrompt;
    std::optional<Dashboard> dashboard;

    friend bool operator==(const MenuBarPopoverContent &, const MenuBarPopoverContent &) = default;

    static MenuBarPopoverContent make(const MenuBarPopoverInput &input, const TextLookup &t);

    // Limit plus earned minus used; negative once overdrawn.
    static qint64 remainingMinutes(const ScreenTimeBudget &budget);
    // "1h 35m"; anything below zero reads "0h 0m".
    static QString hoursAndMinutes(qint64 minutes);
    // The colour of the remaining row, from the unclamped minutes.
    static Tint remainingTint(qint64 remaining);
    // The web sign-in page with the code as its invitation, appended as it
    // stands.
    static QString inviteLink(const QString &webAppUrl, const QString &code);
};

} // namespace qm
