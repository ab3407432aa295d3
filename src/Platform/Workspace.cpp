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

std::unique_ptr<Workspace> openX11(const QString &waylandReason, NativeWaylandLimit limit = NativeWaylandLimit::None)
{
    QString reason;
    if (std::unique_ptr<X11Workspace> x11 = X11Workspace::open({}, &reason)) {
        x11->setNativeWaylandLimit(limit);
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
    unavailable->setNativeWaylandLimit(limit);
    return unavailable;
}
} // namespace

NativeWaylandLimit nativeWaylandLimitFor(const QList<QByteArray> &offeredGlobals, const QString &currentDesktop)
{
    bool kwin = false;
    bool mutter = false;
    for (const QByteArray &interface : offeredGlobals) {
        // Window management we speak: nothing is out of sight.
        if (interface == "org_kde_plasma_window_management" || interface == "zwlr_foreign_toplevel_manager_v1")
            return NativeWaylandLimit::None;
        // KWin's own interfaces, which it offers every program.
        kwin = kwin || interface.startsWith("org_kde_kwin_");
        // GNOME Shell's own.
        mutter = mutter || interface == "gtk_shell1";
    }
    // What the compositor is tells it best; the session's desktop names
    // (which a user can set as they like) only where it does not.
    if (kwin)
        return NativeWaylandLimit::KdeNeedsMenuEntry;
    if (mutter)
        return NativeWaylandLimit::Gnome;
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    if (desktops.contains(u"KDE"_s, Qt::CaseInsensitive))
        return NativeWaylandLimit::KdeNeedsMenuEntry;
    if (desktops.contains(u"GNOME"_s, Qt::CaseInsensitive))
        return NativeWaylandLimit::Gnome;
    return NativeWaylandLimit::OtherCompositor;
}

QString nativeWaylandLimitReason(NativeWaylandLimit limit)
{
    switch (limit) {
    case NativeWaylandLimit::None:
        return {};
    case NativeWaylandLimit::KdeNeedsMenuEntry:
        return u"KWin offers its window management only to the installed program started from its menu entry: "
               u"start Quillmoor from its menu entry"_s;
    case NativeWaylandLimit::Gnome:
        return u"the Wayland compositor offers no window management to ordinary programs"_s;
    case NativeWaylandLimit::OtherCompositor:
        return u"this Wayland compositor does not let programs see other windows"_s;
    }
    return {};
}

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
                QList<QByteArray> offered;
                for (const WaylandConnection::Global &global : connection->globals())
                    offered.append(global.interface);
                const NativeWaylandLimit limit
                    = nativeWaylandLimitFor(offered, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
                return openX11(nativeWaylandLimitReason(limit), limit);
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
