#pragma once

#include <QStringList>
#include <QtGlobal>
#include <QtGui/qwindowdefs.h>

#include <optional>

namespace qm {

// Keeps one of our top-level windows above every other window and on every
// desktop, as EWMH window managers understand it (_NET_WM_STATE_ABOVE,
// _NET_WM_STATE_STICKY, _NET_WM_DESKTOP 0xFFFFFFFF). Outside an X11 session
// every operation does nothing and reports false.
class X11WindowState
{
public:
    // For a window that is created but not yet shown: writes the states into
    // the window's own properties, which the window manager reads when it
    // maps the window.
    static bool setAboveOnAllDesktopsBeforeMap(WId window);

    // For a window on screen: asks the window manager, through the root
    // window, to add the states.
    static bool requestAboveOnAllDesktops(WId window);

    // The atoms in the window's _NET_WM_STATE, by name.
    static QStringList netWmState(WId window);

    // The window's _NET_WM_DESKTOP (0xFFFFFFFF: every desktop), when set.
    static std::optional<quint32> desktop(WId window);
};

} // namespace qm
