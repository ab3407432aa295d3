/*
 * Describes the create-task sheet as plain data and builds the request body from the same input.
 * fresh() gives the starting input, make() derives every label, choice and enabled state from it,
 * and body() produces what Create sends. The emoji and repeat lists here are also what the model
 * checks new choices against.
 */
#include "ViewModels/SettingsTabs/CreateTaskSheetContent.h"

#include "ViewModels/UserErrorText.h"

#include "Models/Vocabulary.h"
#include "ViewModels/FieldRefusal.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

CreateTaskSheetInput CreateTaskSheetInput::fresh()
{
    CreateTaskSheetInput input;
    // The first emoji in the list is the default, so the sheet opens with it marked.
    input.emoji = CreateTaskSheetContent::emojiChoices().first();
    input.repeatType = vocab::kRepeatOnce;
    return input;
}

const QStringList &CreateTaskSheetContent::emojiChoices()
{
    static const QStringList list{
        u"\U0001F4CB"_s, u"\U0001F4DA"_s, u"\U0001F3C3"_s, u"\U0001F3B5"_s, u"\U0001F9F9"_s,
        u"\U0001F373"_s, u"\U0001F9D8"_s, u"\U0001F4D6"_s, u"\U0001F3A8"_s, u"\U0001F4AA"_s,
    };
    return list;
}

const QStringList &CreateTaskSheetContent::repeatTypes()
{
    static const QStringList list{vocab::kRepeatOnce, vocab::kRepeatDaily, vocab::kRepeatWeekly};
    return list;
}

QString CreateTaskSheetContent::repeatLabelKey(const QString &repeatType)
{
    // Label keys follow the repeat value: "tasks." plus the value.
    return u"tasks."_s + repeatType;
}

bool CreateTaskSheetContent::canCreate(const CreateTaskSheetInput &input)
{
    return !input.title.isEmpty() && !input.isCreating;
}

CreateTaskBody CreateTaskSheetContent::body(const CreateTaskSheetInput &input)
{
    CreateTaskBody body;
    body.title = input.title;
    if (!input.description.isEmpty())
        body.description = input.description;
    body.emoji = input.emoji;
    body.rewardMinutes = input.rewardMinutes;
    body.repeatType = input.repeatType;
    body.requiresProof = input.requiresProof;
    return body;
}

CreateTaskSheetContent CreateTaskSheetContent::make(const CreateTaskSheetInput &input, const TextLookup &t)
{
    CreateTaskSheetContent c;
    c.title = t(u"tasks.createTask"_s);
    for (const QString &emoji : emojiChoices())
        c.emojis.append({emoji, {}, emoji == input.emoji});
    c.titlePlaceholder = t(u"tasks.taskName"_s);
    // Counts the title as QString::size does, in UTF-16 units, against kTaskTitleLimit.
    c.titleCounter = u"%1/%2"_s.arg(input.title.size()).arg(kTaskTitleLimit);
    // A length refusal of the title goes under the title field; the check further down keeps it
    // out of failure, so it is shown only once.
    const bool titleRefused = isLengthRefusal(input.failure, u"title");
    if (titleRefused)
        c.titleProblem = t(u"tasks.titleRefused"_s, {{u"limit"_s, QString::number(kTaskTitleLimit)}});
    c.descriptionPlaceholder = t(u"tasks.description"_s);
    c.rewardCaption = t(u"common.reward"_s);
    c.rewardText = u"%1m"_s.arg(input.rewardMinutes);
    // Whole steps of 5: 30 minutes puts the slider at step 6.
    c.rewardSteps = input.rewardMinutes / kRewardStep;
    c.repeatCaption = t(u"tasks.repeat"_s);
    for (const QString &repeat : repeatTypes())
        c.repeats.append({repeat, t(repeatLabelKey(repeat)), repeat == input.repeatType});
    c.proofTitle = t(u"tasks.proofRequired"_s);
    c.proofNote = t(u"controller.requiresProof"_s);
    c.requiresProof = input.requiresProof;
    c.cancelTitle = t(u"common.cancel"_s);
    c.createTitle = t(u"schedule.create"_s);
    c.createEnabled = canCreate(input);
    if (!titleRefused && input.failure) {
        c.failure = input.failure;
        c.failureText = userErrorText(input.failure, t);
    }
    return c;
}

} // namespace qm
