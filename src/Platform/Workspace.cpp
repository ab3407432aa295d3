#include "Platform/Workspace.h"

#include "Platform/Log.h"
#include "Platform/X11Workspace.h"

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// A session whose applications we cannot see (no X11 display): it sees no
// application and says why.
class UnavailableWorkspace final : public Workspace
{
public:
    explicit UnavailableWorkspace(QString reason)
        : m_reason(std::move(reason))
    {
    }
    bool isAvailable() const override { return false; }
    QString unavailableReason() const override { return m_reason; }
    RunningApplicationPtr frontmostApplication() override { return {}; }
    QList<RunningApplicationPtr> runningApplications() override { return {}; }

private:
    QString m_reason;
};

Workspace *openSessionWorkspace()
{
    QString reason;
    if (std::unique_ptr<X11Workspace> x11 = X11Workspace::open({}, &reason)) {
        // Under Wayland only the applications running through XWayland have
        // windows on the X11 display; native Wayland ones stay out of sight.
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland"_L1 || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            log(u"[Workspace] Wayland session: only applications running under XWayland can be watched"_s);
        return x11.release();
    }
    log(u"[Workspace] Applications cannot be watched: "_s + reason);
    return new UnavailableWorkspace(reason);
}
} // namespace

Workspace &Workspace::shared()
{
    // Chosen once, for the life of the process; the reason it is unavailable
    // is logged once, here.
    static Workspace *workspace = openSessionWorkspace();
    return *workspace;
}

} // namespace qm
