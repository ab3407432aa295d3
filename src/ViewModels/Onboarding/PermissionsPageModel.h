#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/PermissionsPageContent.h"

#include <QObject>

namespace qm {

class BrowserAccessProbe;
class DNSProxyManager;
class HostsFileService;
class PermissionChecks;

// The permissions page's state and its one run. It lives with the wizard,
// not with the page: leaving the page or closing the window during a run
// does not cut the run short of launch at login, and a page shown again
// shows the run still going (and offers no second one). Whoever owns it
// keeps it until isSettingUp() is false.
class PermissionsPageModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        DNSProxyManager &dns;
        HostsFileService &hosts;
        PermissionChecks &checks;
        TextLookup text;
        // Whether a running browser can be read; none: the row says only
        // what a browser needs.
        BrowserAccessProbe *browserAccess = nullptr;
    };

    explicit PermissionsPageModel(Deps deps, QObject *parent = nullptr);

    const PermissionsPageContent &content() const { return m_content; }
    const PermissionsPageContent::Input &input() const { return m_input; }
    bool isSettingUp() const { return m_input.isSettingUp; }

    // The wizard shows the page: read what is in place now (the proxy's
    // status, the hosts section, the session, the autostart entry). Not for
    // a window restored from its minimised state. Nothing is read while a
    // run is going: its outcome is what the page will show.
    void probe();

    // Enable: sets up the DNS proxy, reads the hosts section again, checks
    // the hosts helper and switches launch at login on, in that order. A
    // call while a run is going does nothing.
    void enableProtection();

signals:
    void contentChanged();
    // A run has ended (its outcome is in content()).
    void runFinished();

private:
    void finishRun(bool dnsEnabled);
    void reload();

    Deps m_deps;
    PermissionsPageContent::Input m_input;
    PermissionsPageContent m_content;
};

} // namespace qm
