#pragma once

namespace qm {

// What the permissions page asks of this computer besides the DNS proxy and
// the hosts section: one small interface, so the page's model runs in tests
// without the real session, helper or autostart folder.
class PermissionChecks
{
public:
    virtual ~PermissionChecks() = default;

    // The session lets the program see which application is in front and
    // act on it (X11, or applications running under XWayland).
    virtual bool appMonitoringAvailable() const = 0;
    // The hosts helper could be run now: found, and root can be had.
    virtual bool hostsHelperCanRun() const = 0;
    // The autostart entry is in place and starts this program.
    virtual bool launchAtLoginEnabled() const = 0;
    // Writes the autostart entry for this program; a failure is only
    // printed, so callers read the entry back.
    virtual void enableLaunchAtLogin() = 0;
};

} // namespace qm
