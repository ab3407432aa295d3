/*
 * Builds the final onboarding page, whose summary leads with the number of chosen categories.
 */
#include "ViewModels/Onboarding/CompleteContent.h"

namespace qm {

CompleteContent CompleteContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    // Two chosen categories give "2 " followed by the looked-up text.
    return CompleteContent{
        t(QString::fromLatin1(trKey("onboarding.complete.title"))),
        QString::number(selection.selectedCategories.size()) + u' '
            + t(QString::fromLatin1(trKey("onboarding.complete.categoriesBlocked"))),
        t(QString::fromLatin1(trKey("onboarding.complete.goToDashboard"))),
    };
}

} // namespace qm
