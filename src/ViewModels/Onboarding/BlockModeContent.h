#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingContinue.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>

namespace qm {

// The block mode page: how hard a block is to get around, and for the
// cooldown and timed policies how long.
struct BlockModeContent
{
    struct Card
    {
        QString id; // the policy written
        QString symbol;
        QString name;
        QString description;
        Tint tint = Tint::accent;
        bool recommended = false;
        bool selected = false;
        bool operator==(const Card &) const = default;
    };
    struct Chip
    {
        QString text;
        int value = 0; // hours (cooldown) or minutes (timed)
        bool selected = false;
        bool operator==(const Chip &) const = default;
    };
    // The lengths of one policy, shown only while that policy is chosen.
    struct Section
    {
        QString label;
        QList<Chip> chips;
        bool shown = false;
        bool operator==(const Section &) const = default;
    };

    QString title;
    QString subtitle;
    QString recommendedBadge;
    QList<Card> cards;
    // Hours of a cooldown, minutes of a timed block.
    Section cooldown;
    Section timed;
    OnboardingContinue continueButton;

    static BlockModeContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm
