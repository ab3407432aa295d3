#pragma once

#include "Services/TextLookup.h"

#include "ViewModels/Onboarding/OnboardingFlowModel.h"

#include <array>
#include <functional>

class QWidget;

namespace qm {

// What the wizard hands the page it shows. A page reads the answers from
// flow.selection(), writes its own fields through the flow's operation for
// each (setUserType, toggleCategory, setMorningReminder, ...) and redraws on
// flow.selectionChanged. It moves on or back only through the callbacks.
struct OnboardingPageContext
{
    OnboardingFlowModel &flow;
    // The next page.
    std::function<void()> onContinue;
    // The previous page.
    std::function<void()> onBack;
    // The welcome page's way straight to sign-in.
    std::function<void()> onSignIn;
    // The last page's way out, keeping the choices.
    std::function<void()> onFinish;
    // The pages' texts, in the user's language.
    TextLookup text;
};

// Builds the widget of one page; the wizard calls it each time the page
// comes on screen (its own state starts afresh) and owns what it returns.
// The application's makers (App/Screens) bring the services a page needs
// beyond the answers.
using OnboardingPageMaker = std::function<QWidget *(const OnboardingPageContext &)>;

// The wizard's pages by index.
using OnboardingPageTable = std::array<OnboardingPageMaker, OnboardingFlowModel::kTotalPages>;

} // namespace qm
