#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qm {

// Whether an application's windows are in view.
enum class WindowVisibility {
    // At least one of its windows is in view.
    Shown,
    // Its windows are known, and every one of them is out of view
    // (iconified, or in the compositor's own hiding place).
    Hidden,
    // None of its windows is known: they are not identified yet, have gone,
    // or the desktop cannot be asked.
    Unknown,
};

// One running application as the desktop sees it. A handle stays bound to the
// process it was made for: once that process is gone the handle reports it
// terminated and its operations act on nothing, even when the process id has
// been given to another process since.
class RunningApplication
{
public:
    virtual ~RunningApplication() = default;

    // The desktop-entry id, lower-cased, without ".desktop" ("org.mozilla.firefox",
    // "code"). An application without a desktop entry goes by its executable
    // name, lower-cased; empty when not even that is known.
    virtual QString identity() const = 0;
    // The name the desktop shows for it; empty when unknown.
    virtual QString displayName() const = 0;
    // The last path component of its executable, as the system reports it
    // (not lower-cased); empty when unknown.
    virtual QString executableName() const = 0;
    virtual qint64 pid() const = 0;
    // An ordinary application with windows of its own, as opposed to a
    // background or accessory process.
    virtual bool isRegular() const = 0;
    // Its icon; a null icon when it reports none.
    virtual QIcon icon() const = 0;

    // What the desktop knows of its windows now.
    virtual WindowVisibility visibility() const = 0;
    // Its windows are known and none is in view. An application none of
    // whose windows is known (not identified yet, or gone while the desktop
    // still lists them) is not hidden: nothing is known of it.
    bool isHidden() const { return visibility() == WindowVisibility::Hidden; }
    virtual bool isTerminated() const = 0;

    // Hides (iconifies) its windows.
    virtual void hide() = 0;
    // Asks it to quit (SIGTERM). False when nothing could be sent.
    virtual bool terminate() = 0;
    // Ends it at once (SIGKILL). False when nothing could be sent.
    virtual bool forceTerminate() = 0;
};

using RunningApplicationPtr = std::shared_ptr<RunningApplication>;

// Why the native Wayland applications of a session stay out of sight.
enum class NativeWaylandLimit {
    // They are watched (or the session is not Wayland).
    None,
    // KDE Plasma: KWin offers its window management only to the installed
    // program, started from its menu entry, and withholds it here.
    KdeNeedsMenuEntry,
    // GNOME: its compositor shows ordinary programs no other program's
    // windows.
    Gnome,
    // Any other compositor that offers no window management of a kind we
    // speak.
    OtherCompositor,
};

// Tells the limit apart by what the compositor offers (the interfaces of its
// globals) and, where that does not say, by the session's desktop names
// ($XDG_CURRENT_DESKTOP, colon-separated).
NativeWaylandLimit nativeWaylandLimitFor(const QList<QByteArray> &offeredGlobals, const QString &currentDesktop);
// The limit's reason, for the log and the workspace's unavailable reason;
// empty for None.
QString nativeWaylandLimitReason(NativeWaylandLimit limit);

// The desktop's applications: which one is in front, which run, and when one
// is launched or brought to the front. Signals are delivered on the main
// thread, each carrying the application concerned.
class Workspace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Workspace() override = default;

    // The desktop lets us watch and act on applications (false on a session we
    // cannot observe, such as Wayland).
    virtual bool isAvailable() const = 0;
    // Why the workspace is unavailable, for a log line; empty when available.
    virtual QString unavailableReason() const { return {}; }

    // The application that owns the active window; null when none is known.
    virtual RunningApplicationPtr frontmostApplication() = 0;
    // The title of the active window; empty when none is known or the
    // desktop does not tell it.
    virtual QString frontWindowTitle() { return {}; }
    // The running applications, in the order the desktop reports them.
    virtual QList<RunningApplicationPtr> runningApplications() = 0;

    // The workspace of this session.
    static Workspace &shared();

    // Native Wayland applications of this session are out of sight, and
    // why: only applications running through XWayland are watched.
    NativeWaylandLimit nativeWaylandLimit() const { return m_nativeWaylandLimit; }
    void setNativeWaylandLimit(NativeWaylandLimit limit) { m_nativeWaylandLimit = limit; }

    // Asks the desktop to give the keyboard to the front window of this
    // process, where its window manager does not give it to a window that
    // only raises itself (KWin hands the focus elsewhere when it hides an
    // application again). Nothing where windows take it themselves.
    virtual void activateOwnWindow() { }

signals:
    void applicationLaunched(qm::RunningApplicationPtr application);
    void applicationActivated(qm::RunningApplicationPtr application);
    // A window of the application came back into view without the
    // application coming to the front: a window that never takes the focus
    // (a clock, a display-only tool), restored by a task bar or mapped again
    // by its own client, is never the active window. X11 tells it for the
    // windows of applications it hid itself (hide()), from the hide until
    // the window is back; Wayland for any toplevel that is no longer
    // minimized and not active (an active one is an activation).
    void applicationShownAgain(qm::RunningApplicationPtr application);

private:
    NativeWaylandLimit m_nativeWaylandLimit = NativeWaylandLimit::None;
};

// Opens the workspace of the session this process runs in. On Wayland
// ($WAYLAND_DISPLAY) one connection of our own is made and the globals the
// compositor offers decide: KDE's window management, else wlroots' toplevel
// management (hiding through sway's IPC where $SWAYSOCK is set), else the
// X11 display of XWayland, which sees only the applications running through
// it. Else the X11 display of $DISPLAY. Never null: a session that cannot be
// watched gets a workspace that says why.
std::unique_ptr<Workspace> openSessionWorkspace();

} // namespace qm

Q_DECLARE_METATYPE(qm::RunningApplicationPtr)
