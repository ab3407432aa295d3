#pragma once

#include <QString>

namespace qm {

// A page's forward button as the page's content decides it.
struct OnboardingContinue
{
    QString title;
    // The primary look; otherwise the ghost look of a button not yet usable.
    bool primary = true;
    bool enabled = true;

    bool operator==(const OnboardingContinue &) const = default;
};

} // namespace qm
