#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QString>

namespace qm {

// The last page: the setup confirmed, with the number of categories.
struct CompleteContent
{
    QString title;
    // "N " and the categories text, the same for one and for many.
    QString summary;
    QString finishTitle;

    static CompleteContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm
