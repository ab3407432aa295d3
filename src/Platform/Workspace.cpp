#include "Platform/Workspace.h"

namespace qm {

namespace {
// Stands in until the desktop's own workspace is chosen here: it sees no
// application and says so.
class UnavailableWorkspace final : public Workspace
{
public:
    bool isAvailable() const override { return false; }
    QString unavailableReason() const override
    {
        return QStringLiteral("no supported desktop session");
    }
    RunningApplicationPtr frontmostApplication() override { return {}; }
    QList<RunningApplicationPtr> runningApplications() override { return {}; }
};
} // namespace

Workspace &Workspace::shared()
{
    // Chooses the workspace of the running session once, for the life of the
    // process.
    static Workspace *workspace = new UnavailableWorkspace;
    return *workspace;
}

} // namespace qm
