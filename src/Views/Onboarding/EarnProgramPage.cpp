/*
 * Builds the earn page with the shared invite/earn builder; the main button records affiliate
 * interest as true and then goes on, while the skip link only goes on.
 */
#include "Views/Onboarding/EarnProgramPage.h"

#include "Views/Onboarding/InviteSomeonePage.h"

namespace qm {

EarnProgramPage::EarnProgramPage(InviteEarnContent content, std::function<void(bool)> setWantsAffiliate,
                                 std::function<void()> onContinue, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("earnProgramPage"));
    // onContinue is copied into join because the builder also gets it for the skip link.
    const auto join = [setWantsAffiliate = std::move(setWantsAffiliate), onContinue] {
        if (setWantsAffiliate)
            setWantsAffiliate(true);
        if (onContinue)
            onContinue();
    };
    pageparts::buildInviteEarnPage(this, content, join, onContinue, std::move(onBack));
}

} // namespace qm
