#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/CompleteContent.h"
#include "ViewModels/Onboarding/InviteEarnContent.h"
#include "ViewModels/Onboarding/MotivationGraphContent.h"
#include "ViewModels/Onboarding/StreakIntroContent.h"
#include "ViewModels/Onboarding/TasksRoutinesContent.h"

namespace qm {

class OnboardingFlowModel;

// What the wizard's pages without a page model of their own show (streak,
// tasks, graph, invite, earn and the last page). Each is made from the
// wizard's answers as they stand when it is asked for, which is when the
// wizard builds that page: the page shows it and does not follow later
// changes.
class OnboardingPageContents
{
public:
    explicit OnboardingPageContents(const OnboardingFlowModel &flow, TextLookup text);

    StreakIntroContent streakIntro() const;
    TasksRoutinesContent tasksRoutines() const;
    MotivationGraphContent motivationGraph() const;
    InviteEarnContent inviteSomeone() const;
    InviteEarnContent earnProgram() const;
    CompleteContent complete() const;

private:
    const OnboardingFlowModel &m_flow;
    TextLookup m_text;
};

} // namespace qm
