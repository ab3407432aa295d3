#pragma once

#include <QPalette>

class QApplication;

namespace qm {

// The application's one look: the Fusion style with the dark palette, so
// that plain Qt widgets (fields, menus, scroll bars) sit well beside the
// shared controls.
class DarkTheme
{
public:
    static void apply(QApplication &app);

    // The dark palette alone, for a window that stays dark on any desktop.
    static QPalette palette();
};

} // namespace qm
