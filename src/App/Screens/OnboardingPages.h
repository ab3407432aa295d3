#pragma once

#include "Views/Onboarding/OnboardingPage.h"

namespace qm {

struct ShellContext;

// The wizard's own pages, one maker per index: welcome, profile, routine,
// categories, block mode, schedule, permissions, the four introductions,
// notifications and the completion page. A page that needs more than the
// answers takes it from context, which must outlive the table.
OnboardingPageTable standardOnboardingPages(ShellContext &context);

// A page with only the back button and Continue: holds a slot of the
// wizard whose page is still to come.
QWidget *bareOnboardingPage(const OnboardingPageContext &context);

} // namespace qm
