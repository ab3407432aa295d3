#pragma once

class QApplication;

namespace qm {

// The application's one look: the Fusion style with the dark palette, so
// that plain Qt widgets (fields, menus, scroll bars) sit well beside the
// shared controls.
class DarkTheme
{
public:
    static void apply(QApplication &app);
};

} // namespace qm
