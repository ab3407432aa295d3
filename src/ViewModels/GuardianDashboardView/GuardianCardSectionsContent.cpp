/*
 * Builds the expanded guardian card's content as plain values from an Input and a text lookup,
 * keeping no state between calls. make fills the sections in display order and leaves the derived
 * parts to budgetOf, ruleTitle, eventIcon and eventColor, and minute and time wording to
 * GuardianUserCardContent. messageCounter and messageRefusal serve the block-screen message field
 * apart from make, using the same kMessageLimit.
 */
#include "ViewModels/GuardianDashboardView/GuardianCardSectionsContent.h"

#include "Models/Vocabulary.h"
#include "Platform/Text.h"
#include "ViewModels/FieldRefusal.h"
#include "ViewModels/UserErrorText.h"

#include <cmath>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const TextLookup &t, const char *key)
{
    // Each label here comes from the lookup by key; the key goes in as Latin-1.
    return t(QString::fromLatin1(key));
}

} // namespace

QList<qint64> GuardianCardSectionsContent::presetMinutes()
{
    return {30, 60, 90, 120, 180, 240};
}

GuardianCardSectionsContent::Budget GuardianCardSectionsContent::budgetOf(const ControlledUserSummary &user,
                                                                          const TextLookup &t, const QLocale &casing)
{
    Budget b;
    b.title = text(t, trKey("desktop.guardian.screenTimeBudget"));
    // Earned minutes extend the day's allowance. Example: a limit of 60 and 30 earned give a total
    // of 90; 80 used is a ratio of about 0.89, which turns on the warning.
    const qint64 total = user.dailyLimit + user.earnedMinutes;
    // A total below one minute gives ratio 0, so an empty allowance never divides by zero and
    // never warns.
    const double ratio = total >= 1 ? double(user.screenTimeToday) / double(total) : 0.0;
    b.warning = ratio > 0.8;
    // The bar stops at full: 120 used of 90 is a ratio of 1.33 but shows as 1.0.
    b.barValue = std::min(ratio, 1.0);
    b.usageText = QString::number(user.screenTimeToday) + u"m "_s + casing.toLower(text(t, trKey("controller.used")))
        + u" / "_s + QString::number(total) + u'm';
    // Zero or negative earned minutes leave earnedText empty, so no earned label shows.
    if (user.earnedMinutes > 0)
        b.earnedText = u"+"_s + QString::number(user.earnedMinutes) + u"m "_s
            + casing.toLower(text(t, trKey("controller.earned")));
    return b;
}

QString GuardianCardSectionsContent::ruleTitle(const std::optional<QString> &customName,
                                               const std::optional<QString> &category)
{
    // An empty custom name counts as none and falls through to the category.
    if (customName && !customName->isEmpty())
        return *customName;
    // The category's underscores become spaces before capitalizeWords, so "social_media" goes in
    // as "social media".
    if (category)
        return capitalizeWords(QString(*category).replace(u'_', u' '));
    return u"Custom Rule"_s;
}

QString GuardianCardSectionsContent::eventIcon(const QString &eventType)
{
    // Built once on first call; lookup is a linear scan in this order, and the first match wins.
    static const QList<std::pair<QLatin1StringView, QString>> icons{
        {vocab::kEventRuleAdded, u"shield"_s},
        {vocab::kEventRuleRemoved, u"shield"_s},
        {vocab::kEventRuleToggled, u"shield"_s},
        {vocab::kEventTaskAssigned, u"plus.circle"_s},
        {vocab::kEventTaskCompleted, u"checkmark.circle"_s},
        {vocab::kEventTaskApproved, u"checkmark.circle"_s},
        {vocab::kEventTaskRejected, u"xmark.circle"_s},
        {vocab::kEventModeChanged, u"lock"_s},
        {vocab::kEventLimitChanged, u"clock"_s},
        {vocab::kEventTamperingDetected, u"exclamationmark.triangle"_s},
        {vocab::kEventBypassAttempt, u"exclamationmark.triangle"_s},
    };
    for (const auto &[type, icon] : icons) {
        if (eventType == type)
            return icon;
    }
    // Any event type not in the table, including an empty one, gets the plain circle.
    return u"circle"_s;
}

Tint GuardianCardSectionsContent::eventColor(const QString &eventType)
{
    if (eventType == vocab::kEventTamperingDetected || eventType == vocab::kEventBypassAttempt)
        return Tint::danger;
    if (eventType == vocab::kEventTaskApproved || eventType == vocab::kEventTaskCompleted)
        return Tint::success;
    if (eventType == vocab::kEventTaskRejected)
        return Tint::warning;
    // Every other type, rule and mode changes as well as unknown ones, uses the accent colour.
    return Tint::accent;
}

GuardianCardSectionsContent GuardianCardSectionsContent::make(const Input &input, const TextLookup &t)
{
    GuardianCardSectionsContent c;
    const ControlledUserSummary &user = input.user;
    c.budget = budgetOf(user, t, input.casing);

    // The value is whole minutes wherever it is shown or compared.
    const auto limitMinutes = qint64(std::trunc(input.dailyLimit));
    c.limit.title = text(t, trKey("desktop.guardian.dailyLimit"));
    c.limit.valueText = GuardianUserCardContent::formatMinutes(limitMinutes);
    for (const qint64 minutes : presetMinutes())
        c.limit.presets.append({minutes, GuardianUserCardContent::formatMinutes(minutes), minutes == limitMinutes});

    c.rulesTitle = text(t, trKey("desktop.guardian.blockRules"));
    c.addText = text(t, trKey("common.add"));
    c.noRulesText = text(t, trKey("desktop.guardian.noGuardianRules"));
    // A summary with no guardian rules yields an empty list, so the screen can show noRulesText.
    for (const GuardianBlockRule &rule : user.guardianRules.value_or(QList<GuardianBlockRule>()))
        c.rules.append(
            {rule.id, rule.category.value_or(u"custom"_s), ruleTitle(rule.customName, rule.category), rule.enabled});

    c.tasksTitle = text(t, trKey("desktop.guardian.tasks"));
    c.assignText = text(t, trKey("desktop.guardian.assign"));
    c.noTasksText = text(t, trKey("desktop.guardian.noPendingTasks"));
    for (const QMTask &task : input.pendingTasks) {
        TaskRow row;
        row.id = task.id;
        row.emoji = task.emoji.value_or(QString());
        row.title = task.title;
        // A reward of zero minutes leaves rewardText empty, so no "+0m" appears.
        if (task.rewardMinutes >= 1)
            row.rewardText = u"+"_s + QString::number(task.rewardMinutes) + u'm';
        // A status the tables do not know shows as its key.
        row.statusText = t(u"tasks."_s + task.status);
        // Only a task whose status is kTaskStatusCompleted gets the warning tint, and that same
        // flag makes it reviewable.
        row.statusWarning = task.status == vocab::kTaskStatusCompleted;
        row.reviewable = row.statusWarning;
        c.tasks.append(row);
    }

    c.blockScreenTitle = text(t, trKey("desktop.guardian.blockScreen"));
    c.messageCaption = text(t, trKey("desktop.guardian.customMessage"));
    c.messagePlaceholder = text(t, trKey("desktop.guardian.messagePlaceholder"));
    // Without an illustration key the illustration shows the section title instead.
    c.illustrationText = user.blockIllustrationKey ? *user.blockIllustrationKey : c.blockScreenTitle;

    c.modeTitle = text(t, trKey("desktop.guardian.flexibilityMode"));
    // The two mode buttons always come in this order. At most one is selected, and none is when
    // the input names neither mode.
    c.modes.append({QString(vocab::kFlexibilityFlexible), u"lock.open"_s,
                    text(t, trKey("desktop.guardian.flexibleLabel")),
                    text(t, trKey("desktop.guardian.flexibleModeDesc")), Tint::success,
                    input.flexibilityMode == vocab::kFlexibilityFlexible});
    c.modes.append({QString(vocab::kFlexibilityPermanent), u"lock.fill"_s,
                    text(t, trKey("desktop.guardian.permanentLabel")),
                    text(t, trKey("desktop.guardian.permanentModeDesc")), Tint::danger,
                    input.flexibilityMode == vocab::kFlexibilityPermanent});

    c.activityTitle = text(t, trKey("desktop.guardian.recentActivity"));
    c.noActivityText = text(t, trKey("desktop.guardian.noRecentActivity"));
    // However many events the load brought, the feed builds ten rows at most.
    for (qsizetype i = 0; i < input.activityEvents.size() && i < kActivityRows; ++i) {
        const GuardianActivityEvent &event = input.activityEvents[i];
        // Events are taken in input order, so with 25 events rows are built from indices 0 to 9
        // only.
        c.activity.append({event.id, eventIcon(event.eventType), eventColor(event.eventType), event.message,
                           GuardianUserCardContent::timeAgo(event.createdAt, input.now, t)});
    }
    // With no save error saveErrorText stays empty, which clears any earlier message.
    if (input.saveError)
        c.saveErrorText = userErrorText(input.saveError, t);
    return c;
}

QString GuardianCardSectionsContent::messageCounter(qsizetype length)
{
    // Example: a length of 120 gives "120/500".
    return QStringLiteral("%1/%2").arg(length).arg(kMessageLimit);
}

std::optional<QString> GuardianCardSectionsContent::messageRefusal(const std::exception_ptr &failure,
                                                                   const TextLookup &t)
{
    // The field name must match the backend's wording exactly, since isLengthRefusal compares it
    // against the start of the message.
    if (!isLengthRefusal(failure, u"customBlockMessage"))
        return std::nullopt;
    // The limit goes into the localised text as the "limit" parameter, so the message matches what
    // messageCounter shows.
    return t(QStringLiteral("desktop.guardian.messageRefused"),
             {{QStringLiteral("limit"), QString::number(kMessageLimit)}});
}

} // namespace qm
