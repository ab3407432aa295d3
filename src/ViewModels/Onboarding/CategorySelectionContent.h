#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingContinue.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QList>
#include <QString>

namespace qm {

// The category page: the seven categories to block, any number chosen.
struct CategorySelectionContent
{
    struct Cell
    {
        QString id;
        QString symbol;
        QString name;
        bool chosen = false;
        bool operator==(const Cell &) const = default;
    };

    QString title;
    QString subtitle;
    QList<Cell> cells;
    // "Continue (N)", usable once one category is chosen.
    OnboardingContinue continueButton;

    static CategorySelectionContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm
