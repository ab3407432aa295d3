#pragma once

#include "Platform/Workspace.h"
#include "Services/BrowserAccessProbe.h"
#include "Services/HostsProblem.h"
#include "Services/QuickBlockSession.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// What the protection tab is drawn from, apart from its rules: the engine's
// published values at the moment of drawing and the clock.
struct ProtectionTabInput
{
    qsizetype ruleCount = 0;
    bool isMonitoring = false;
    qint64 blockedAttempts = 0;
    // The applications the monitor blocks now (its process rows and the
    // rules' identities).
    qint64 blockedApplications = 0;
    std::optional<QuickBlockSession> quickBlock;
    QDateTime now;
    // Why the session hides its native Wayland applications from us, if it
    // does.
    NativeWaylandLimit nativeWaylandLimit = NativeWaylandLimit::None;
    // Whether a running browser's tabs can be read now.
    BrowserAccess browserAccess = {};
    // Whether rules (the user's or a guardian's) block websites now.
    bool blocksWebsites = false;
    // Why websites are not blocked on this computer (the hosts section could
    // not be put in place), if they are not.
    HostsProblem websitesProblem = HostsProblem::none;
};

// What the protection tab shows above and instead of its rule rows: the
// header, the engine's status card, the running quick block and, without
// rules, the empty state. The rows are RuleRowContent each.
struct ProtectionTabContent
{
    struct StatusCard
    {
        QString symbol;
        QString title;
        // "8 apps · 3 blocked attempts"
        QString countLine;
        Tint dot = Tint::muted;

        friend bool operator==(const StatusCard &, const StatusCard &) = default;
    };

    struct QuickBlockCard
    {
        QString symbol;
        QString title;
        // "3 apps · 12m remaining"
        QString remainingLine;
        QString endTitle;
        qint64 minutesLeft = 0;

        friend bool operator==(const QuickBlockCard &, const QuickBlockCard &) = default;
    };

    // What the website screen needs from a browser it cannot read: one
    // line, and the way to switch the browser's accessibility on behind a
    // disclosure.
    struct BrowserNote
    {
        QString text;
        QString howToTitle;
        QString howTo;

        friend bool operator==(const BrowserNote &, const BrowserNote &) = default;
    };

    struct EmptyState
    {
        QString symbol;
        QString title;
        QString text;

        friend bool operator==(const EmptyState &, const EmptyState &) = default;
    };

    QString title;
    QString subtitle;
    QString quickBlockTitle;
    QString addRuleTitle;
    StatusCard status;
    // Under the status card: what this session keeps the monitor from
    // seeing; empty when nothing.
    QString limitation;
    // Under that: that websites are not blocked on this computer and why,
    // while the hosts section cannot be put in place; empty otherwise.
    QString websites;
    // Under that, only while websites are blocked and the running browser
    // cannot be read: their block screen would not appear.
    std::optional<BrowserNote> browserNote;
    // While a session runs and its end lies ahead.
    std::optional<QuickBlockCard> quickBlock;
    // Only without rules.
    std::optional<EmptyState> empty;

    friend bool operator==(const ProtectionTabContent &, const ProtectionTabContent &) = default;

    static ProtectionTabContent make(const ProtectionTabInput &input, const TextLookup &t);
};

} // namespace qm
