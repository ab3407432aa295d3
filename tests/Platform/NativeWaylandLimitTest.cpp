/*
 * Checks that nativeWaylandLimitFor sorts a Wayland session by the globals its compositor
 * advertises and by the desktop name, and that nativeWaylandLimitReason gives text to match. Each
 * compositor's list is the common base plus globals of its own. A single loop runs every row of
 * the table through both functions. Each row is traced by name, so a failure says which session it
 * was.
 */
#include "Platform/Workspace.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::StringLiterals;

namespace {

using Limit = NativeWaylandLimit;

// What each kind of compositor offers an ordinary program.
const QList<QByteArray> kCommon{"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base", "zxdg_output_manager_v1"};
// The two KWin lists differ only by org_kde_plasma_window_management, so each pair of rows shows
// the effect of that one global.
const QList<QByteArray> kKWinWithoutEntry = kCommon
    + QList<QByteArray>{"org_kde_kwin_server_decoration_manager", "org_kde_kwin_idle", "org_kde_kwin_blur_manager"};
const QList<QByteArray> kKWinWithEntry = kKWinWithoutEntry + QList<QByteArray>{"org_kde_plasma_window_management"};
const QList<QByteArray> kMutter = kCommon + QList<QByteArray>{"gtk_shell1", "gtk_primary_selection_device_manager"};
const QList<QByteArray> kWlroots
    = kCommon + QList<QByteArray>{"zwlr_foreign_toplevel_manager_v1", "zwlr_layer_shell_v1"};
const QList<QByteArray> kWeston = kCommon + QList<QByteArray>{"zwp_linux_dmabuf_v1", "wp_presentation"};

// The rows set an order: the advertised globals decide first. Sway's globals named GNOME still
// give None, and KWin's without the entry named GNOME still give KdeNeedsMenuEntry. The desktop
// name is looked at only when just the common globals are offered, including lower case inside a
// colon-separated list such as "Budgie:gnome".
TEST(NativeWaylandLimit, ToldApartByWhatTheCompositorOffersAndTheDesktopsName)
{
    // Fragments the reason text has to contain, not the whole text.
    const QString kde = u"the installed program started from its menu entry"_s;
    const QString gnome = u"the Wayland compositor offers no window management to ordinary programs"_s;
    const QString other = u"this Wayland compositor does not let programs see other windows"_s;
    const struct
    {
        const char *name;
        QList<QByteArray> globals;
        QString desktop;
        Limit expected;
        QString reasonHas;
    } cases[] = {
        {"KWin with the window management", kKWinWithEntry, u"KDE"_s, Limit::None, {}},
        {"wlroots", kWlroots, u"sway"_s, Limit::None, {}},
        {"wlroots, whatever the name", kWlroots, u"GNOME"_s, Limit::None, {}},
        {"KWin without the entry, in Plasma", kKWinWithoutEntry, u"KDE"_s, Limit::KdeNeedsMenuEntry, kde},
        {"KWin without the entry, no name", kKWinWithoutEntry, {}, Limit::KdeNeedsMenuEntry, kde},
        {"KWin without the entry, a wrong name", kKWinWithoutEntry, u"GNOME"_s, Limit::KdeNeedsMenuEntry, kde},
        {"GNOME Shell", kMutter, u"GNOME"_s, Limit::Gnome, gnome},
        {"GNOME Shell in a derivative", kMutter, u"ubuntu:GNOME"_s, Limit::Gnome, gnome},
        {"GNOME Shell, no name", kMutter, {}, Limit::Gnome, gnome},
        {"weston", kWeston, {}, Limit::OtherCompositor, other},
        {"weston, named", kWeston, u"weston"_s, Limit::OtherCompositor, other},
        {"an unknown compositor named KDE", kCommon, u"KDE"_s, Limit::KdeNeedsMenuEntry, kde},
        {"an unknown compositor named GNOME, among others", kCommon, u"Budgie:gnome"_s, Limit::Gnome, gnome},
        {"an unknown compositor, other names", kCommon, u"XFCE"_s, Limit::OtherCompositor, other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Limit limit = nativeWaylandLimitFor(c.globals, c.desktop);
        EXPECT_EQ(limit, c.expected);
        const QString reason = nativeWaylandLimitReason(limit);
        // An empty expected fragment marks a row with no limit, whose reason must itself be empty.
        if (c.reasonHas.isEmpty())
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(c.reasonHas)) << reason.toStdString();
    }
}

} // namespace
