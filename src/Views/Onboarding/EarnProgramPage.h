#pragma once

#include "ViewModels/Onboarding/InviteEarnContent.h"

#include <QWidget>

#include <functional>

namespace qm {

// Page 11 of the first-run wizard: the referral programme. Join records the
// interest (setWantsAffiliate(true), the wizard's write of that answer) and
// goes on; skip goes on and changes nothing. No link, code or request.
class EarnProgramPage : public QWidget
{
    Q_OBJECT
public:
    EarnProgramPage(InviteEarnContent content, std::function<void(bool)> setWantsAffiliate,
                    std::function<void()> onContinue, std::function<void()> onBack, QWidget *parent = nullptr);
};

} // namespace qm
