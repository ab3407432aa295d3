#pragma once

#include "Models/CreateTaskBody.h"
#include "Models/GuardianBlockRule.h"
#include "Models/TaskTemplate.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What a guardian has typed and chosen in the task sheet, and what the
// backend has offered.
struct GuardianTaskSheetInput
{
    static constexpr qint64 kDefaultReward = 15;

    QString title;
    QString description;
    QString emoji;
    // Kept apart from the slider: a template's reward stands as given, also
    // above the slider's end.
    qint64 rewardMinutes = kDefaultReward;
    bool requiresProof = false;
    // The rule the task is to unlock; shown only, never sent.
    std::optional<QString> unlocksRuleId;
    QList<TaskTemplate> templates;
    bool showTemplates = false;
    // The user's guardian rules, as the card holds them.
    QList<GuardianBlockRule> guardianRules;
    // From Assign until the backend has answered.
    bool isCreating = false;
    // Why the last Assign failed; cleared by the next one.
    std::exception_ptr failure;
};

// What the guardian task sheet shows, and the body it sends.
struct GuardianTaskSheetContent
{
    static constexpr int kSliderMaximum = 120;
    static constexpr int kSliderStep = 5;

    struct TemplateRow
    {
        QString emoji;
        QString title;
        // "+15m"; none for a reward under a minute.
        std::optional<QString> reward;
        friend bool operator==(const TemplateRow &, const TemplateRow &) = default;
    };
    struct QuickChoice
    {
        qint64 minutes = 0;
        QString label;
        bool selected = false;
        friend bool operator==(const QuickChoice &, const QuickChoice &) = default;
    };
    struct UnlockRow
    {
        // None for the no-rule row.
        std::optional<QString> ruleId;
        // The category whose icon leads a rule's row.
        QString category;
        QString name;
        bool selected = false;
        friend bool operator==(const UnlockRow &, const UnlockRow &) = default;
    };

    QString heading;
    QString templatesTitle;
    bool showsTemplates = false;
    QList<TemplateRow> templates;

    QString titlePlaceholder;
    // What a screen reader says for the emoji field.
    QString emojiName;
    QString descriptionPlaceholder;

    QString rewardLabel;
    QString rewardText;
    // Where the slider stands: the reward held to its range and steps.
    int sliderValue = 0;
    QList<QuickChoice> quickChoices;

    QString proofLabel;
    bool requiresProof = false;

    bool showsUnlockBlock = false;
    QString unlockCaption;
    // The no-rule row first, then the enabled rules in the card's order.
    QList<UnlockRow> unlockRows;

    QString cancelTitle;
    QString assignTitle;
    // Empty while assigning.
    QString assignSymbol;
    bool assignEnabled = false;
    // Shown above the buttons: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;
    // Why the backend refused the title, said under the title in the user's
    // language; that failure is then not shown above the buttons too.
    std::optional<QString> titleProblem;

    friend bool operator==(const GuardianTaskSheetContent &, const GuardianTaskSheetContent &) = default;

    static GuardianTaskSheetContent make(const GuardianTaskSheetInput &input, const TextLookup &t);

    // A rule's name: its custom name when not empty, else its category in
    // words ("social_media" -> "Social Media"), else the generic name.
    static QString ruleName(const GuardianBlockRule &rule, const TextLookup &t);

    // The task Assign sends: the title without blanks at either end, the
    // description as typed and the emoji, each only when not empty, the
    // reward as held, once, no group, assignee or due date.
    static CreateTaskBody body(const GuardianTaskSheetInput &input);

    // Whether Assign may be pressed: a title with more than blanks, and no
    // Assign in flight.
    static bool mayAssign(const GuardianTaskSheetInput &input);
};

} // namespace qm
