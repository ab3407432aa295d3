#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

namespace qm {

// Tells when another X client takes one of our top-level windows off the
// screen behind the toolkit's back: an unmap (xdotool windowunmap) or a
// destruction (XDestroyWindow) of the native window. The toolkit hears of
// neither as a close, a hide or a minimisation. The events arrive on the
// toolkit's own connection, which selects them for its windows; the callbacks
// run on a later turn of the event loop. Outside an X11 session nothing is
// ever reported.
class X11WindowWatch final : public QAbstractNativeEventFilter
{
public:
    X11WindowWatch(WId window, std::function<void()> unmapped, std::function<void()> destroyed);
    ~X11WindowWatch() override;
    X11WindowWatch(const X11WindowWatch &) = delete;
    X11WindowWatch &operator=(const X11WindowWatch &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Maps the window again (the window manager then manages it anew);
    // false outside an X11 session.
    static bool mapAgain(WId window);

    // Whether the window manager holds the window iconified (ICCCM WM_STATE
    // Iconic): it took the window off the screen itself, and hears of a
    // wish to see it again through the toolkit's window state instead.
    static bool isIconic(WId window);

private:
    WId m_window;
    std::function<void()> m_unmapped;
    std::function<void()> m_destroyed;
    // Shared with the queued callbacks: they do nothing once the watch went.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qm
