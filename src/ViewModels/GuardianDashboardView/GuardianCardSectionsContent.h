#pragma once

#include "Models/ControlledUserSummary.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/QMTask.h"
#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What the sections of an expanded card show: the budget and the daily
// limit, the guardian rules, the open tasks, the block screen, the mode and
// the recent activity. Pure: made from the summary, the card's own values
// and lists, and the time.
struct GuardianCardSectionsContent
{
    struct Input
    {
        ControlledUserSummary user;
        double dailyLimit = 0;
        QString flexibilityMode;
        QList<QMTask> pendingTasks;
        QList<GuardianActivityEvent> activityEvents;
        QDateTime now;
        QLocale casing = QLocale::c();
        // The last failed save of the limit or the settings.
        std::exception_ptr saveError;
    };

    struct Budget
    {
        QString title;
        std::optional<QString> earnedText;
        double barValue = 0;
        bool warning = false;
        QString usageText;
        bool operator==(const Budget &) const = default;
    };
    struct Preset
    {
        qint64 minutes = 0;
        QString text;
        bool selected = false;
        bool operator==(const Preset &) const = default;
    };
    struct Limit
    {
        QString title;
        QString valueText;
        QList<Preset> presets;
        bool operator==(const Limit &) const = default;
    };
    struct RuleRow
    {
        QString id;
        QString category; // for the icon; "custom" when the rule names none
        QString title;
        bool enabled = false;
        bool operator==(const RuleRow &) const = default;
    };
    struct TaskRow
    {
        QString id;
        QString emoji;
        QString title;
        std::optional<QString> rewardText;
        QString statusText;
        bool statusWarning = false;
        // Approve and reject, only for a task waiting for review.
        bool reviewable = false;
        bool operator==(const TaskRow &) const = default;
    };
    struct ModeButton
    {
        QString mode;
        QString icon;
        QString title;
        QString description;
        Tint tint = Tint::success;
        bool selected = false;
        bool operator==(const ModeButton &) const = default;
    };
    struct ActivityRow
    {
        qint64 id = 0;
        QString icon;
        Tint tint = Tint::accent;
        QString message;
        QString time;
        bool operator==(const ActivityRow &) const = default;
    };

    Budget budget;
    Limit limit;
    QString rulesTitle;
    QString addText;
    QString noRulesText;
    QList<RuleRow> rules;
    QString tasksTitle;
    QString assignText;
    QString noTasksText;
    QList<TaskRow> tasks;
    QString blockScreenTitle;
    QString messageCaption;
    QString messagePlaceholder;
    QString illustrationText;
    QString modeTitle;
    QList<ModeButton> modes;
    QString activityTitle;
    QString noActivityText;
    QList<ActivityRow> activity;
    // The last failed save in words; none after a save that worked.
    std::optional<QString> saveErrorText;

    bool operator==(const GuardianCardSectionsContent &) const = default;

    static GuardianCardSectionsContent make(const Input &input, const TextLookup &t);

    // The most the backend keeps of the block-screen message, in UTF-16
    // units as the field counts them.
    static constexpr int kMessageLimit = 500;
    // "120/500": how much of the message is used.
    static QString messageCounter(qsizetype length);
    // Why the backend refused the message, in the user's language, when the
    // failure is its refusal of the message; none otherwise.
    static std::optional<QString> messageRefusal(const std::exception_ptr &failure, const TextLookup &t);

    // The preset limits, in minutes, in the order shown.
    static QList<qint64> presetMinutes();
    static Budget budgetOf(const ControlledUserSummary &user, const TextLookup &t,
                           const QLocale &casing = QLocale::c());
    // A rule's shown name: its own name, else its category in words, else
    // "Custom Rule".
    static QString ruleTitle(const std::optional<QString> &customName, const std::optional<QString> &category);
    static QString eventIcon(const QString &eventType);
    static Tint eventColor(const QString &eventType);
    // The most rows the feed shows.
    static constexpr qsizetype kActivityRows = 10;
};

} // namespace qm
