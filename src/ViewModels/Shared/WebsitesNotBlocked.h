#pragma once

#include "Services/HostsProblem.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QString>

#include <optional>

namespace qm {

// The short line that websites are not blocked on this computer, and why
// ("Websites are not blocked on this computer: the hosts file could not be
// changed"); none while they are. The popover's banner and the dashboard's
// protection banner say it in the same words.
std::optional<QString> websitesNotBlockedLine(HostsProblem problem, const TextLookup &t);

// The colour that line is said in, wherever it shows: protection in part is
// a warning, not a failure, and one state reads in one colour everywhere.
inline constexpr Tint kWebsitesNotBlockedTint = Tint::warning;

} // namespace qm
