#pragma once

#include "Platform/ApplicationIdentityResolver.h"
#include "Platform/ProcessHandle.h"
#include "Platform/Workspace.h"

#include <QIcon>
#include <QString>

namespace qm {

class LaunchActivationRule;

// An application as a workspace makes it from the windows it sees: the
// windows of one process or, for windows that name no process, of one
// identity. Who it is, its icon and the signals to its process are the same
// whatever the display server; what its windows show and how they are
// hidden is the workspace's.
class WindowedApplication : public RunningApplication
{
public:
    // process: the hold on pid taken when the application was made; it holds
    // nothing when pid is 0 or the process could not be held.
    WindowedApplication(ApplicationIdentity identity, qint64 pid, ProcessHandle process);

    QString identity() const override { return m_identity.identity; }
    QString displayName() const override { return m_identity.displayName; }
    QString executableName() const override { return m_identity.executableName; }
    qint64 pid() const override { return m_pid; }
    // The entry's icon from the icon theme, looked up when first asked for.
    QIcon icon() const override;

    // Its process has ended. Without a hold on the process, it is gone when
    // its windows are.
    bool isTerminated() const override;
    // Signals go only through the hold on the process: without one nothing
    // is sent.
    bool terminate() override;
    bool forceTerminate() override;

    // The process this application was made for has ended (false when it is
    // not held at all): a window naming its id belongs to whoever has the id
    // now.
    bool hasEnded() const { return m_process.isValid() && !m_process.isRunning(); }

protected:
    bool holdsProcess() const { return m_process.isValid(); }
    // For an application without a hold on its process: whether the
    // workspace still sees a window of it.
    virtual bool hasWindows() const = 0;

private:
    friend class LaunchActivationRule;

    ApplicationIdentity m_identity;
    qint64 m_pid;
    ProcessHandle m_process;
    mutable QIcon m_icon;
    mutable bool m_iconLoaded = false;
    // Its launch has been told (or it was there before we looked).
    bool m_announced = false;
};

} // namespace qm
