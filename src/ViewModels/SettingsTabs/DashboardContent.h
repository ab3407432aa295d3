#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/ScreenTimeBudget.h"
#include "Services/HostsProblem.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/RuleRowContent.h"
#include "ViewModels/SettingsTabs/ScheduleRowContent.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// What the dashboard is drawn from: the store's values, the monitor's count
// of blocked attempts and whether websites are blocked on this computer.
struct DashboardInput
{
    bool isBlockingActive = true;
    std::optional<ScreenTimeBudget> budget;
    qint64 streakDays = 0;
    qint64 blockedAttempts = 0;
    QList<BlockRule> rules;
    QList<QMDevice> devices;
    QList<QMTask> tasks;
    QList<BlockSchedule> schedules;
    // Why websites are not blocked on this computer (the hosts section could
    // not be put in place), if they are not.
    HostsProblem websitesProblem = HostsProblem::none;
};

// One task of the dashboard's preview.
struct DashboardTaskRowContent
{
    QString id;
    QString symbol;
    Tint symbolTint = Tint::accent;
    QString title;
    // "+15m reward", only for a reward of a minute or more.
    std::optional<QString> rewardLine;
    QString chip;
    Tint chipTint = Tint::warning;

    friend bool operator==(const DashboardTaskRowContent &, const DashboardTaskRowContent &) = default;

    static DashboardTaskRowContent make(const QMTask &task, const TextLookup &t);
};

// The dashboard: the day at a glance, read-only. Every figure and which
// sections show are decided here.
struct DashboardContent
{
    // What is in force: protection on and whole, on for applications only
    // (websites left through, in the warning colour, saying why), or off.
    struct Banner
    {
        Tint dot = Tint::success;
        QString text;
        // "45m / 120m", only with a daily limit.
        std::optional<QString> figure;
        // The text's colour: quiet while all is in force, the warning
        // colour while websites are left through.
        Tint textTint = Tint::secondary;

        friend bool operator==(const Banner &, const Banner &) = default;
    };

    struct StatCard
    {
        QString title;
        QString value;
        QString symbol;
        Tint tint = Tint::white;

        friend bool operator==(const StatCard &, const StatCard &) = default;
    };

    struct BudgetCard
    {
        // Upper-cased by the rules of the texts' language.
        QString heading;
        // "+15m earned", only with minutes earned today.
        std::optional<QString> earnedLine;
        // Used over the day's allowance; may pass 1.
        double fraction = 0;
        // "75m used / 60m"
        QString usageLine;

        friend bool operator==(const BudgetCard &, const BudgetCard &) = default;
    };

    struct TaskPreview
    {
        QString title;
        QString viewAll;
        // Without any task.
        std::optional<QString> emptyText;
        // The first three pending tasks.
        QList<DashboardTaskRowContent> rows;
        // "2 completed", with approved tasks.
        std::optional<QString> completedLine;

        friend bool operator==(const TaskPreview &, const TaskPreview &) = default;
    };

    // At most this many of each list are shown.
    static constexpr int kTaskRows = 3;
    static constexpr int kScheduleRows = 3;
    static constexpr int kRuleRows = 5;

    QString title;
    Banner banner;
    QList<StatCard> stats;
    std::optional<BudgetCard> budget;
    TaskPreview tasks;
    // The heading and the first enabled schedules, as compact rows (the
    // times joined by a hyphen); no heading without one.
    std::optional<QString> schedulesHeading;
    QList<ScheduleRowContent> schedules;
    // The heading and the first rules, enabled or not; none without rules.
    std::optional<QString> rulesHeading;
    QList<RuleRowContent> rules;

    friend bool operator==(const DashboardContent &, const DashboardContent &) = default;

    static DashboardContent make(const DashboardInput &input, const RuleRowContent::BlockListLookup &blockList,
                                 const TextLookup &t);
};

} // namespace qm
