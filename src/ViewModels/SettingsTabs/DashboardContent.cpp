/*
 * Builds the dashboard's displayed content from one DashboardInput: a protection banner, four stat
 * tiles, an optional screen-time card, and short lists of pending tasks, enabled schedules and
 * rules. Rows come from DashboardTaskRowContent, ScheduleRowContent and RuleRowContent, one per
 * item, and the lists are capped at kTaskRows, kScheduleRows and kRuleRows. All words come through
 * the TextLookup passed in, which also does the case changes.
 */
#include "ViewModels/SettingsTabs/DashboardContent.h"

#include "Models/Vocabulary.h"
#include "ViewModels/Shared/TimeLeft.h"
#include "ViewModels/Shared/WebsitesNotBlocked.h"

#include <algorithm>

namespace qm {

namespace {

// Keys are Latin-1 literals, turned into the QString that TextLookup takes.
QString text(const TextLookup &t, const char *key)
{
    return t(QString::fromLatin1(key));
}

} // namespace

DashboardTaskRowContent DashboardTaskRowContent::make(const QMTask &task, const TextLookup &t)
{
    DashboardTaskRowContent c;
    c.id = task.id;
    c.title = task.title;
    // Approved, then completed, pick their own symbol; any other status gets the dashed circle.
    if (task.status == vocab::kTaskStatusApproved) {
        c.symbol = QStringLiteral("checkmark.circle.fill");
        c.symbolTint = Tint::success;
    } else if (task.status == vocab::kTaskStatusCompleted) {
        c.symbol = QStringLiteral("clock.badge.checkmark");
        c.symbolTint = Tint::warning;
    } else {
        c.symbol = QStringLiteral("circle.dashed");
        c.symbolTint = Tint::accent;
    }
    // A reward of 15 gives "+15m " followed by the reward word in lower case; zero or less shows
    // no line.
    if (task.rewardMinutes >= 1)
        c.rewardLine = QStringLiteral("+%1m ").arg(task.rewardMinutes) + t.lower(text(t, trKey("common.reward")));
    const bool pending = task.status == vocab::kTaskStatusPending;
    // Every other status names its own key ("tasks.rejected").
    c.chip = pending ? text(t, trKey("common.inProgress")) : t(QStringLiteral("tasks.") + task.status);
    c.chipTint = pending ? Tint::warning : Tint::success;
    return c;
}

DashboardContent DashboardContent::make(const DashboardInput &in, const RuleRowContent::BlockListLookup &blockList,
                                        const TextLookup &t)
{
    DashboardContent c;
    c.title = text(t, trKey("nav.dashboard"));

    // A daily limit of 0 counts as no limit: no figure and no budget card. The allowance adds
    // today's earned time to the limit, so 60 and 15 give 75.
    const bool limited = in.budget && in.budget->dailyLimitMinutes >= 1;
    const qint64 allowance = in.budget ? in.budget->dailyLimitMinutes + in.budget->earnedMinutesToday : 0;
    // Protection that leaves websites through is not whole: the banner says
    // so in the popover's words, never "Protections active" in green.
    const std::optional<QString> websites = websitesNotBlockedLine(in.websitesProblem, t);
    // The banner takes the first case that holds: blocking off, then websites left through, then
    // all well.
    if (!in.isBlockingActive) {
        c.banner.dot = Tint::danger;
        c.banner.text = text(t, trKey("desktop.protection.title"));
    } else if (websites) {
        c.banner.dot = Tint::warning;
        c.banner.textTint = kWebsitesNotBlockedTint;
        c.banner.text = *websites;
    } else {
        c.banner.dot = Tint::success;
        c.banner.text = text(t, trKey("dashboard.protectionsActive"));
    }
    // With 40 used and an allowance of 75 the figure reads "40m / 75m".
    if (limited)
        c.banner.figure = QStringLiteral("%1m / %2m").arg(in.budget->usedMinutesToday).arg(allowance);

    // The protection tile counts only enabled rules, and the devices tile only active devices.
    const auto enabledRules
        = std::count_if(in.rules.begin(), in.rules.end(), [](const BlockRule &r) { return r.enabled; });
    const auto activeDevices
        = std::count_if(in.devices.begin(), in.devices.end(), [](const QMDevice &d) { return d.isActive; });
    c.stats = {
        {text(t, trKey("streak.title")), QString::number(in.streakDays) + u' ' + text(t, trKey("time.days")),
         QStringLiteral("flame.fill"), Tint::streakFire},
        {text(t, trKey("blocks.blocking")), QString::number(in.blockedAttempts), QStringLiteral("hand.raised.fill"),
         Tint::accent},
        {text(t, trKey("desktop.protection.title")), QString::number(enabledRules), QStringLiteral("lock.fill"),
         Tint::white},
        {text(t, trKey("devices.title")), QString::number(activeDevices), QStringLiteral("laptopcomputer"),
         Tint::success},
    };

    if (limited) {
        const ScreenTimeBudget &b = *in.budget;
        BudgetCard card;
        card.heading = t.upper(text(t, trKey("desktop.guardian.screenTimeBudget")));
        if (b.earnedMinutesToday > 0)
            card.earnedLine
                = QStringLiteral("+%1m ").arg(b.earnedMinutesToday) + t.lower(text(t, trKey("controller.earned")));
        card.fraction = budgetFraction(b);
        card.usageLine = QStringLiteral("%1m ").arg(b.usedMinutesToday) + t.lower(text(t, trKey("controller.used")))
            + QStringLiteral(" / %1m").arg(allowance);
        c.budget = card;
    }

    c.tasks.title = text(t, trKey("tasks.title"));
    c.tasks.viewAll = text(t, trKey("common.viewAll"));
    // The empty text appears only when there are no tasks at all; a list with none pending shows
    // no rows and no empty text.
    if (in.tasks.isEmpty()) {
        c.tasks.emptyText = text(t, trKey("tasks.noTasks"));
    } else {
        qsizetype approved = 0;
        // Approved tasks are only counted, for the completed line; pending ones are listed up to
        // kTaskRows in input order; tasks of any other status are neither.
        for (const QMTask &task : in.tasks) {
            if (task.status == vocab::kTaskStatusApproved)
                ++approved;
            else if (task.status == vocab::kTaskStatusPending && c.tasks.rows.size() < kTaskRows)
                c.tasks.rows << DashboardTaskRowContent::make(task, t);
        }
        if (approved > 0)
            c.tasks.completedLine = QString::number(approved) + u' ' + t.lower(text(t, trKey("common.completed")));
    }

    for (const BlockSchedule &schedule : in.schedules) {
        // Disabled schedules are skipped and do not use up any of the kScheduleRows places.
        if (schedule.enabled && c.schedules.size() < kScheduleRows)
            c.schedules << ScheduleRowContent::make(schedule, ScheduleRowContent::kCompactSeparator, t);
    }
    if (!c.schedules.isEmpty())
        c.schedulesHeading = text(t, trKey("schedule.activeSchedules"));

    // mid takes the first kRuleRows rules, enabled or not, or all of them when there are fewer.
    for (const BlockRule &rule : in.rules.mid(0, kRuleRows))
        c.rules << RuleRowContent::make(rule, blockList, t);
    if (!c.rules.isEmpty())
        c.rulesHeading = text(t, trKey("desktop.protection.title"));
    return c;
}

} // namespace qm
