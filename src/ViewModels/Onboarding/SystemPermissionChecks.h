#pragma once

#include "Services/HostsHelperRunner.h"
#include "ViewModels/Onboarding/PermissionChecks.h"

#include <QString>

namespace qm {

class Workspace;

// The permission checks against this computer: the session's workspace, the
// hosts helper and the autostart entry under the user's configuration
// folder. Made by whoever holds the workspace (the application delegate).
class SystemPermissionChecks : public PermissionChecks
{
public:
    struct Deps
    {
        const Workspace &workspace;
        // Empty: the user's configuration folder ($XDG_CONFIG_HOME).
        QString configHome = {};
        // Empty: this program's own file.
        QString executablePath = {};
        // Empty: the helper the hosts service runs (HostsHelperRunner's own
        // look-up).
        QString hostsHelperPath = {};
    };

    explicit SystemPermissionChecks(Deps deps);

    bool appMonitoringAvailable() const override;
    bool hostsHelperCanRun() const override;
    bool launchAtLoginEnabled() const override;
    void enableLaunchAtLogin() override;

private:
    const Workspace &m_workspace;
    QString m_configHome;
    QString m_executablePath;
    HostsHelperRunner m_helper;
};

} // namespace qm
