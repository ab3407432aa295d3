#pragma once

#include "Platform/BrowserTabReader.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"

#include <QObject>
#include <QString>

#include <chrono>

namespace qm {

// Whether the website screen can see a browser's tabs on this computer now,
// as the screens that tell the user say it.
struct BrowserAccess
{
    enum class State {
        // Not looked yet.
        unknown,
        // No watched browser runs.
        noBrowser,
        // A browser runs and is being asked.
        checking,
        // The browser shows its front tab's address to us.
        readable,
        // The browser runs but shows nothing: accessibility is off for it.
        unreadable,
    };
    State state = State::unknown;
    // The browser asked, as the desktop names it.
    QString browserName;

    bool operator==(const BrowserAccess &) const = default;
};

// Looks for a running browser whose tabs the monitor reads and asks the
// reader whether any of its windows shows an address. Looks again when such
// a browser is launched or brought to the front, and when the browser the
// status is about has quit, once something has asked. Main thread only.
class BrowserAccessProbe : public QObject
{
    Q_OBJECT
public:
    // A browser just launched puts its windows on the accessibility bus a
    // moment after its first window appears: one more look after this long
    // when it showed nothing at first.
    static constexpr std::chrono::milliseconds kSecondLook{4000};
    // A browser that quits tells nobody: while the status is about one, it
    // is looked after this often whether it still runs.
    static constexpr std::chrono::milliseconds kEndCheck{2000};

    BrowserAccessProbe(Workspace &workspace, BrowserTabReader &reader, Scheduler &scheduler, QObject *parent = nullptr);

    const BrowserAccess &status() const { return m_status; }
    void setReader(BrowserTabReader &reader) { m_reader = &reader; }

    void probe();

signals:
    void statusChanged();

private:
    void onApplication(const RunningApplicationPtr &app);
    // Asks this browser (none: says no browser runs).
    void ask(const RunningApplicationPtr &browser);
    void setStatus(BrowserAccess status);
    // Looks again when the browser asked has quit.
    void checkAskedBrowserRuns();

    Workspace &m_workspace;
    BrowserTabReader *m_reader;
    Scheduler &m_scheduler;
    Scheduler::TimerPtr m_secondLook;
    // The browser the status is about, and the look whether it still runs.
    RunningApplicationPtr m_asked;
    Scheduler::TimerPtr m_endCheck;
    BrowserAccess m_status;
    quint64 m_generation = 0;
    bool m_following = false;
    bool m_secondLookDue = false;
};

} // namespace qm
