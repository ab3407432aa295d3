/*
 * Keeps an application's identity, pid and process hold, loads its icon on first use, and sends
 * termination signals only through the hold.
 */
#include "Platform/WindowedApplication.h"

#include "Platform/DesktopEntry.h"

namespace qm {

WindowedApplication::WindowedApplication(ApplicationIdentity identity, qint64 pid, ProcessHandle process)
    : m_identity(std::move(identity))
    , m_pid(pid)
    , m_process(std::move(process))
{
}

QIcon WindowedApplication::icon() const
{
    // The flag marks the lookup as done, so an icon name that finds no icon is not looked up
    // again.
    if (!m_iconLoaded) {
        m_icon = DesktopEntry::iconNamed(m_identity.iconName);
        m_iconLoaded = true;
    }
    return m_icon;
}

bool WindowedApplication::isTerminated() const
{
    if (m_process.isValid())
        return !m_process.isRunning();
    return !hasWindows();
}

bool WindowedApplication::terminate()
{
    return m_process.terminate();
}

bool WindowedApplication::forceTerminate()
{
    return m_process.kill();
}

} // namespace qm
