/*
 * Builds the block mode page from the current onboarding selection: one card per policy, two
 * length sections and a continue button. Each card pairs the local table of symbols, text keys and
 * tints with the policy id at the same position in vocab::kPolicyOnboardingOrder.
 */
#include "ViewModels/Onboarding/BlockModeContent.h"

#include "Models/Vocabulary.h"

#include <array>

namespace qm {

namespace {

struct Mode
{
    const char *symbol;
    const char *nameKey;
    const char *descriptionKey;
    Tint tint;
};

// In the order of vocab::kPolicyOnboardingOrder; the first is recommended.
constexpr std::array<Mode, 4> kModes{{
    {"lock.fill", trKey("desktop.createRule.permanentBlock"), trKey("desktop.createRule.permanentBlockDesc"),
     Tint::danger},
    {"clock.fill", trKey("desktop.createRule.cooldownPeriod"), trKey("desktop.createRule.cooldownPeriodDesc"),
     Tint::warning},
    {"bolt.fill", trKey("desktop.createRule.timedBlock"), trKey("desktop.createRule.timedBlockDesc"), Tint::success},
    {"person.2.fill", trKey("desktop.createRule.groupApproval"), trKey("desktop.createRule.groupApprovalDesc"),
     Tint::accent},
}};
// Checks at compile time that the table and the vocabulary order have the same length, since cards
// pair them by index.
static_assert(kModes.size() == vocab::kPolicyOnboardingOrder.size());

constexpr std::array<int, 4> kTimedMinutes{30, 45, 60, 120};

// 30m, 45m; from an hour on in whole hours: 1h, 2h.
QString minutesText(int minutes)
{
    // Below 60 the minutes are shown as they are; 60 reads "1h" and 120 reads "2h".
    return minutes < 60 ? QString::number(minutes) + u'm' : QString::number(minutes / 60) + u'h';
}

} // namespace

BlockModeContent BlockModeContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    BlockModeContent content;
    content.title = t(QString::fromLatin1(trKey("blockMode.title")));
    content.subtitle = t(QString::fromLatin1(trKey("blockMode.subtitle")));
    content.recommendedBadge = t(QString::fromLatin1(trKey("desktop.createRule.recommended")));
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        const QString id(vocab::kPolicyOnboardingOrder[i]);
        // Only the first card is marked recommended, and a card is selected when its id equals the
        // chosen policy text.
        content.cards.append({id, QString::fromLatin1(kModes[i].symbol), t(QString::fromLatin1(kModes[i].nameKey)),
                              t(QString::fromLatin1(kModes[i].descriptionKey)), kModes[i].tint, i == 0,
                              selection.unblockPolicy == id});
    }
    // Both lists keep their values whichever policy is chosen.
    content.cooldown = {t(QString::fromLatin1(trKey("blockMode.cooldownPeriod"))),
                        {},
                        selection.unblockPolicy == vocab::kPolicyCooldown};
    // A chip is selected only when its hours equal the selection exactly; a value not among the
    // options leaves no chip selected.
    for (qint64 hours : vocab::kCooldownHoursOnboarding)
        content.cooldown.chips.append({QString::number(hours) + u'h', int(hours), selection.cooldownHours == hours});
    content.timed = {t(QString::fromLatin1(trKey("desktop.createRule.timedBlock"))),
                     {},
                     selection.unblockPolicy == vocab::kPolicyTimed};
    for (int minutes : kTimedMinutes)
        content.timed.chips.append({minutesText(minutes), minutes, selection.timedBlockMinutes == minutes});
    // Both flags are true whatever is chosen, so this page never holds the user back.
    content.continueButton = {t(QString::fromLatin1(trKey("common.continue"))), true, true};
    return content;
}

} // namespace qm
