#include "ViewModels/Shared/WebsitesNotBlocked.h"

namespace qm {

// Maps each hosts problem to its translated line, and none to no line.
std::optional<QString> websitesNotBlockedLine(HostsProblem problem, const TextLookup &t)
{
    switch (problem) {
    case HostsProblem::none:
        return std::nullopt;
    case HostsProblem::passwordNotGiven:
        return t(QString::fromLatin1(trKey("desktop.menuBar.websitesNotBlocked")));
    case HostsProblem::promptNotShown:
        return t(QString::fromLatin1(trKey("desktop.menuBar.websitesPromptNotShown")));
    case HostsProblem::writeFailed:
        return t(QString::fromLatin1(trKey("desktop.menuBar.websitesWriteFailed")));
    }
    // Reached only by a value outside the named cases, such as one cast from an integer, which
    // gets no line.
    return std::nullopt;
}

} // namespace qm
