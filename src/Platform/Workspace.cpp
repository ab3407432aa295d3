#include "Platform/Workspace.h"

#include "Platform/Log.h"
#include "Platform/X11Workspace.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/PlasmaWorkspace.h"
#include "Platform/WaylandConnection.h"
#include "Platform/WlrWorkspace.h"
#endif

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

std::unique_ptr<Workspace> openX11(const QString &waylandReason, bool missesNativeWayland = false)
{
    QString reason;
    if (std::unique_ptr<X11Workspace> x11 = X11Workspace::open({}, &reason)) {
        x11->setMissesNativeWaylandApplications(missesNativeWayland);
        // Under Wayland only the applications running through XWayland have
        // windows on the X11 display; native Wayland ones stay out of sight.
        if (!waylandReason.isEmpty())
            log(u"[Workspace] Wayland session ("_s + waylandReason
                + u"): only applications running under XWayland can be watched"_s);
        else if (qEnvironmentVariable("XDG_SESSION_TYPE") == "wayland"_L1)
            log(u"[Workspace] Wayland session: only applications running under XWayland can be watched"_s);
        return x11;
    }
    if (!waylandReason.isEmpty())
        reason = waylandReason;
    log(u"[Workspace] Applications cannot be watched: "_s + reason);
    auto unavailable = std::make_unique<UnavailableWorkspace>(reason);
    unavailable->setMissesNativeWaylandApplications(missesNativeWayland);
    return unavailable;
}
} // namespace

std::unique_ptr<Workspace> openSessionWorkspace()
{
#if QM_HAVE_WAYLAND
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QString reason;
        std::unique_ptr<WaylandConnection> connection = WaylandConnection::connect({}, &reason);
        if (connection) {
            const bool plasma = connection->global("org_kde_plasma_window_management").has_value();
            const bool wlroots = connection->global("zwlr_foreign_toplevel_manager_v1").has_value();
            if (plasma) {
                if (auto workspace = PlasmaWorkspace::open(std::move(connection), {}, &reason))
                    return workspace;
            } else if (wlroots) {
                if (auto workspace = WlrWorkspace::open(std::move(connection), {}, &reason)) {
                    log(workspace->usesSwayIpc() ? u"[Workspace] Wayland session: wlroots toplevels, through sway"_s
                                                 : u"[Workspace] Wayland session: wlroots toplevels"_s);
                    return workspace;
                }
            } else {
                // GNOME's compositor offers ordinary programs no view of
                // other programs' windows.
                reason = u"the Wayland compositor offers no window management to ordinary programs"_s;
                return openX11(reason, true);
            }
        }
        return openX11(reason);
    }
#endif
    return openX11({});
}

Workspace &Workspace::shared()
{
    // Chosen once, for the life of the process; the reason it is unavailable
    // is logged once, here.
    static Workspace *workspace = openSessionWorkspace().release();
    return *workspace;
}

} // namespace qm
