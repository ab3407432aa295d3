#pragma once

#include "Platform/LaunchActivationRule.h"
#include "Platform/Workspace.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace qm {

class DesktopEntryIndex;
class ToplevelApplication;

// What a window-management protocol tells about one toplevel window, as of
// its last complete update.
struct ToplevelState
{
    QString appId;
    QString title;
    bool activated = false;
    bool minimized = false;
    // Its process when the protocol names it; 0 when it does not.
    qint64 pid = 0;
};

// What a Wayland workspace does to toplevels through its compositor.
class ToplevelBackend
{
public:
    virtual ~ToplevelBackend() = default;
    // Takes the toplevel out of view (minimizes it, or whatever the
    // compositor offers instead).
    virtual void hide(quint64 toplevel) = 0;
    // Asks the toplevel's client to close it.
    virtual void close(quint64 toplevel) = 0;
    // The toplevel is out of view in a way the protocol's minimized state
    // does not tell (a compositor's own hiding place).
    virtual bool isHiddenElsewhere(quint64 toplevel)
    {
        Q_UNUSED(toplevel);
        return false;
    }
    // The process of a toplevel whose protocol names none; 0 when unknown.
    virtual qint64 processOf(quint64 toplevel, const ToplevelState &state) = 0;
    // Reads what the compositor has sent so far, for a question asked
    // between two turns of the event loop.
    virtual void catchUp() { }
};

// The applications of a Wayland session, made from the toplevels a
// window-management protocol lists, with the X11 workspace's rules: a
// toplevel joins the application of its process (or, without one, of its
// identity); launches and activations follow the one LaunchActivationRule
// (the activated state rising on a toplevel of another application is an
// activation); a toplevel that leaves the minimized state without becoming
// active is its application shown again.
// Identity: the app_id's desktop entry (by id, then StartupWMClass), else
// the lower-cased app_id.
//
// The backend calls update() once a toplevel's state is complete, remove()
// when it closes, and takes the events after each batch.
class ToplevelGrouping : public std::enable_shared_from_this<ToplevelGrouping>
{
public:
    struct Event
    {
        // ShownAgain: a toplevel of the application is no longer minimized,
        // and not active (an active one is an activation's).
        enum class Kind { Launched, Activated, ShownAgain };
        Kind kind;
        RunningApplicationPtr application;
    };

    // entries: desktop entries that identify applications; procRoot: where
    // the process table is read.
    ToplevelGrouping(ToplevelBackend &backend, std::shared_ptr<DesktopEntryIndex> entries,
                     QString procRoot = QStringLiteral("/proc"));
    ~ToplevelGrouping();

    void update(quint64 toplevel, const ToplevelState &state);
    void remove(quint64 toplevel);
    // What runs now was launched before we looked: no launch for it.
    void markAllAnnounced();
    // The connection is gone: no application is acted on any more.
    void disconnect();
    bool isConnected() const { return m_backend != nullptr; }

    QList<Event> takeEvents();
    bool hasEvents() const { return !m_events.isEmpty(); }

    RunningApplicationPtr frontmost() const;
    // The toplevel in front; 0 when none is.
    quint64 activeToplevel() const { return m_activeToplevel; }
    QList<RunningApplicationPtr> running() const;

    // For the applications: their toplevels, in the order first seen.
    QList<quint64> toplevelsOf(const ToplevelApplication *application) const;
    const ToplevelState *state(quint64 toplevel) const;
    ToplevelBackend *backend() const { return m_backend; }

private:
    struct Toplevel
    {
        ToplevelState state;
        std::shared_ptr<ToplevelApplication> application;
        // Identified while it had no app_id: identified again once it has.
        bool identifiedWithoutAppId = false;
        quint64 order = 0;
    };

    std::shared_ptr<ToplevelApplication> applicationFor(quint64 toplevel, const ToplevelState &state);
    qint64 scanForProcess(const QString &appId, const QString &identity) const;
    void forgetApplicationsWithoutToplevels();
    void noteActivation(quint64 updated);

    ToplevelBackend *m_backend;
    std::shared_ptr<DesktopEntryIndex> m_entries;
    QString m_procRoot;
    QHash<quint64, Toplevel> m_toplevels;
    // By process ("pid:…") or, without one, by identity ("id:…").
    QHash<QString, std::shared_ptr<ToplevelApplication>> m_applications;
    quint64 m_activeToplevel = 0;
    LaunchActivationRule m_rule;
    QList<Event> m_events;
    quint64 m_nextOrder = 1;
};

} // namespace qm
