#pragma once

#include "ViewModels/Shared/Tint.h"

#include <QColor>

namespace qm {

// The theme's colour for a palette role: the one place a screen's Tint
// becomes a colour.
QColor tintColor(Tint tint);

} // namespace qm
