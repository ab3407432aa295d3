/*
 * Builds what the assign-task sheet shows from its input, checks whether Assign may be pressed,
 * and makes the body it sends. make is rebuilt from the whole input each time. A length refusal
 * for the title moves from the general failure to a message at the title field.
 */
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetContent.h"

#include "Models/CreateTaskBody.h"
#include "ViewModels/FieldRefusal.h"
#include "ViewModels/UserErrorText.h"

#include "Models/Vocabulary.h"
#include "Platform/Text.h"

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The reward buttons offered under the slider, in minutes.
constexpr qint64 kQuickChoices[] = {5, 15, 30, 45, 60};

} // namespace

GuardianTaskSheetContent GuardianTaskSheetContent::make(const GuardianTaskSheetInput &in, const TextLookup &t)
{
    GuardianTaskSheetContent c;
    c.heading = t(u"controller.assignTaskHeading"_s);
    c.templatesTitle = t(u"tasks.title"_s);
    c.showsTemplates = in.showTemplates;
    for (const TaskTemplate &item : in.templates) {
        TemplateRow row{item.emoji, item.title, std::nullopt};
        // A template shows a reward badge only when it gives at least one minute.
        if (item.rewardMinutes >= 1)
            row.reward = u"+%1m"_s.arg(item.rewardMinutes);
        c.templates << row;
    }

    c.titlePlaceholder = t(u"controller.taskTitlePlaceholder"_s);
    c.emojiName = t(u"controller.taskEmoji"_s);
    c.descriptionPlaceholder = t(u"tasks.description"_s);

    c.rewardLabel = t(u"controller.rewardLabel"_s);
    // The text shows the reward as held, unclamped, while the slider below is clamped to its
    // range.
    c.rewardText = t(u"tasks.screenTimeReward"_s, {{u"minutes"_s, QString::number(in.rewardMinutes)}});
    const qint64 held = std::clamp<qint64>(in.rewardMinutes, 0, kSliderMaximum);
    // Rounds the clamped value to the nearest multiple of the slider step, with halves rounding
    // up: with a step of 5, 12 gives (12 + 2) / 5 * 5 = 10 and 13 gives 15.
    c.sliderValue = int((held + kSliderStep / 2) / kSliderStep * kSliderStep);
    for (const qint64 minutes : kQuickChoices)
        c.quickChoices << QuickChoice{minutes, u"%1m"_s.arg(minutes), in.rewardMinutes == minutes};

    c.proofLabel = t(u"controller.requiresProof"_s);
    c.requiresProof = in.requiresProof;

    // The block shows whenever any rule exists, even if all are disabled, in which case only the
    // no-rule row appears.
    c.showsUnlockBlock = !in.guardianRules.isEmpty();
    c.unlockCaption = t(u"common.noRuleUnlocked"_s);
    if (c.showsUnlockBlock) {
        // The no-rule row comes first and is chosen when no rule id is set.
        c.unlockRows << UnlockRow{std::nullopt, QString(), c.unlockCaption, !in.unlocksRuleId.has_value()};
        for (const GuardianBlockRule &rule : in.guardianRules) {
            // Disabled rules get no row, so a chosen id that names a disabled rule leaves every
            // row unmarked.
            if (!rule.enabled)
                continue;
            c.unlockRows << UnlockRow{rule.id, rule.category.value_or(QString(vocab::kCategoryCustom)),
                                      ruleName(rule, t), in.unlocksRuleId == rule.id};
        }
    }

    c.cancelTitle = t(u"common.cancel"_s);
    c.assignTitle = in.isCreating ? t(u"common.creating"_s) : t(u"controller.assignTaskButton"_s);
    c.assignSymbol = in.isCreating ? QString() : u"paperplane"_s;
    c.assignEnabled = mayAssign(in);
    // A title-length refusal is shown at the title field only: failure stays empty, so no general
    // failure text appears.
    if (isLengthRefusal(in.failure, u"title"))
        c.titleProblem = t(u"tasks.titleRefused"_s, {{u"limit"_s, QString::number(kTaskTitleLimit)}});
    else
        c.failure = in.failure;
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

QString GuardianTaskSheetContent::ruleName(const GuardianBlockRule &rule, const TextLookup &t)
{
    // An empty custom name counts as none. Otherwise the category's underscores become spaces
    // before capitalizeWords, and a rule with neither gets the generic name.
    if (rule.customName && !rule.customName->isEmpty())
        return *rule.customName;
    if (rule.category)
        return capitalizeWords(QString(*rule.category).replace(u'_', u' '));
    return t(u"controller.customRule"_s);
}

CreateTaskBody GuardianTaskSheetContent::body(const GuardianTaskSheetInput &in)
{
    CreateTaskBody body;
    // Only the title is trimmed. Description and emoji are sent as typed and are left out when
    // empty.
    body.title = trimBlanks(in.title);
    if (!in.description.isEmpty())
        body.description = in.description;
    if (!in.emoji.isEmpty())
        body.emoji = in.emoji;
    body.rewardMinutes = in.rewardMinutes;
    body.repeatType = vocab::kRepeatOnce;
    body.requiresProof = in.requiresProof;
    return body;
}

bool GuardianTaskSheetContent::mayAssign(const GuardianTaskSheetInput &in)
{
    // A title made only of blanks cannot be assigned, matching the trimmed title that body sends.
    return !in.isCreating && !trimBlanks(in.title).isEmpty();
}

} // namespace qm
