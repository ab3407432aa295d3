#include "ViewModels/Onboarding/OnboardingPageContents.h"

#include "ViewModels/Onboarding/OnboardingFlowModel.h"

namespace qm {

// Builds each content-only page's value on demand: tasks and the last page read the flow model's
// selection at call time, the others need only the text lookup. The flow model is held by
// reference, so it must outlive this object.
OnboardingPageContents::OnboardingPageContents(const OnboardingFlowModel &flow, TextLookup text)
    : m_flow(flow)
    , m_text(std::move(text))
{
}

StreakIntroContent OnboardingPageContents::streakIntro() const
{
    return StreakIntroContent::make(m_text);
}

TasksRoutinesContent OnboardingPageContents::tasksRoutines() const
{
    return TasksRoutinesContent::make(m_flow.selection(), m_text);
}

MotivationGraphContent OnboardingPageContents::motivationGraph() const
{
    return MotivationGraphContent::make(m_text);
}

InviteEarnContent OnboardingPageContents::inviteSomeone() const
{
    return InviteEarnContent::invite(m_text);
}

InviteEarnContent OnboardingPageContents::earnProgram() const
{
    return InviteEarnContent::earn(m_text);
}

CompleteContent OnboardingPageContents::complete() const
{
    return CompleteContent::make(m_flow.selection(), m_text);
}

} // namespace qm
