/*
 * Stores the flow model that derived page models read and write through.
 */
#include "ViewModels/Onboarding/OnboardingPageModel.h"

namespace qm {

OnboardingPageModel::OnboardingPageModel(OnboardingFlowModel &flow, QObject *parent)
    : QObject(parent)
    , m_flow(flow)
{
}

} // namespace qm
