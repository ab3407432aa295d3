/*
 * Answers the permission checks against the running system. The workspace, the hosts helper runner
 * and the launch-at-login service do the work. The folder and executable path they use are fixed
 * when the object is built.
 */
#include "ViewModels/Onboarding/SystemPermissionChecks.h"

#include "Platform/Workspace.h"
#include "Services/LaunchAtLoginService.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace qm {

// Empty paths are resolved once, here: to the generic config location and to this application's
// file. The helper path is passed on as given.
SystemPermissionChecks::SystemPermissionChecks(Deps deps)
    : m_workspace(deps.workspace)
    , m_configHome(deps.configHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                             : deps.configHome)
    , m_executablePath(deps.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : deps.executablePath)
    , m_helper(deps.hostsHelperPath)
{
}

bool SystemPermissionChecks::appMonitoringAvailable() const
{
    return m_workspace.isAvailable();
}

bool SystemPermissionChecks::hostsHelperCanRun() const
{
    return m_helper.canRun();
}

bool SystemPermissionChecks::launchAtLoginEnabled() const
{
    return LaunchAtLoginService::isEnabled(m_configHome, m_executablePath);
}

// Writes the entry for the same folder and path that launchAtLoginEnabled reads, so a read right
// after sees this write.
void SystemPermissionChecks::enableLaunchAtLogin()
{
    LaunchAtLoginService::setEnabled(true, m_configHome, m_executablePath);
}

} // namespace qm
