#pragma once

#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"

#include <QColor>

namespace qm {

// The palette colour of a tint the guardian screens' content names.
QColor guardianTint(GuardianUserCardContent::Tint tint);

} // namespace qm
