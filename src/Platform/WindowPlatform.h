#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace qm {

// Which of Qt's window platforms our own windows use.
class WindowPlatform
{
public:
    // "xcb" on a Wayland session that has XWayland ($WAYLAND_DISPLAY and
    // $DISPLAY both set) unless the user chose a platform
    // ($QT_QPA_PLATFORM): an X11 window can be kept above every other window
    // and on every desktop, which a Wayland client cannot ask of the
    // compositor, and the block window relies on it. Empty: Qt's own choice.
    static QByteArray forSession(const QProcessEnvironment &environment);

    // Sets $QT_QPA_PLATFORM to the choice, before the application object is
    // made.
    static void applyToThisProcess();
};

} // namespace qm
