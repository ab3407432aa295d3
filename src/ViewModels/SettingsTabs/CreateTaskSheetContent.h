#pragma once

#include "Models/CreateTaskBody.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace qm {

// What the create-task sheet's user has written and chosen so far.
struct CreateTaskSheetInput
{
    QString title;
    QString description;
    // One of CreateTaskSheetContent::emojis(); the first by default.
    QString emoji;
    int rewardMinutes = 30;
    // One of CreateTaskSheetContent::repeatTypes().
    QString repeatType;
    bool requiresProof = false;
    // From Create until the backend has answered.
    bool isCreating = false;
    // Why the last Create failed; cleared by the next one.
    std::exception_ptr failure;

    // A fresh sheet: the first emoji, half an hour, once, no proof.
    static CreateTaskSheetInput fresh();
};

// What the create-task sheet shows.
struct CreateTaskSheetContent
{
    static constexpr int kRewardStep = 5;
    static constexpr int kRewardMaximum = 120;

    struct Choice
    {
        // The emoji itself, or the repeat value.
        QString value;
        // The repeat's label; empty for an emoji.
        QString label;
        bool chosen = false;
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    QString title;
    QList<Choice> emojis;
    QString titlePlaceholder;
    // "12/200": how much of the title's limit is used.
    QString titleCounter;
    // The backend refused the title for its length: said under the field.
    std::optional<QString> titleProblem;
    QString descriptionPlaceholder;
    QString rewardCaption;
    // "30m": the reward as whole minutes.
    QString rewardText;
    // The slider's position, in steps of kRewardStep minutes.
    int rewardSteps = 0;
    QString repeatCaption;
    QList<Choice> repeats;
    QString proofTitle;
    QString proofNote;
    bool requiresProof = false;
    QString cancelTitle;
    QString createTitle;
    bool createEnabled = false;
    // Any other failure, and its words shown above the buttons.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const CreateTaskSheetContent &, const CreateTaskSheetContent &) = default;

    static CreateTaskSheetContent make(const CreateTaskSheetInput &input, const TextLookup &t);

    // The emoji offered, in order; the first is the default.
    static const QStringList &emojiChoices();
    // The repeat values, in the order of their choices, and their text keys.
    static const QStringList &repeatTypes();
    static QString repeatLabelKey(const QString &repeatType);
    // Any character enables Create, blanks too (the backend says why it
    // refuses a blank title); a create in flight disables it.
    static bool canCreate(const CreateTaskSheetInput &input);
    // The title and a description are sent as typed; an empty description,
    // the group, the assignee and the due date are left out.
    static CreateTaskBody body(const CreateTaskSheetInput &input);
};

} // namespace qm
