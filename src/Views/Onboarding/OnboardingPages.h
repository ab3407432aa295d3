#pragma once

#include "Views/Onboarding/OnboardingPage.h"

namespace qm {

// The wizard's own pages, one maker per index: welcome, profile, routine,
// categories, block mode and schedule (0 to 5) and the completion page
// (13). Indexes 6 to 12 hold bare pages until their own pages come.
OnboardingPageTable standardOnboardingPages();

// A page with only the back button and Continue: holds a slot of the
// wizard whose page is still to come.
QWidget *bareOnboardingPage(const OnboardingPageContext &context);

} // namespace qm
