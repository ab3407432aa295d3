/*
 * Keeps the permissions page's input in step with the DNS proxy, the hosts section, the system
 * checks and the browser probe, and rebuilds the page content after each change. probe() reads
 * everything when the page is shown. enableProtection() starts one asynchronous run, and that run
 * ends through finishRun() whether it returns or throws. Each change to m_input is followed by
 * reload(), which replaces m_content whole and emits contentChanged, so the page never holds
 * content out of step with the input.
 */
#include "ViewModels/Onboarding/PermissionsPageModel.h"

#include "Platform/Async.h"
#include "Services/BrowserAccessProbe.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "ViewModels/Onboarding/PermissionChecks.h"

#include <exception>

namespace qm {

PermissionsPageModel::PermissionsPageModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // A status check that ends after the probe still reaches the row.
    connect(&m_deps.dns, &DNSProxyManager::isActiveChanged, this, [this] {
        // Before the first probe the row has not been read, so a change then is ignored; probe()
        // reads isActive() itself.
        if (!m_input.probed)
            return;
        m_input.dnsSetupDone = m_deps.dns.isActive();
        // A proxy that is now active clears an earlier failure, so the row stops showing denied.
        // An inactive proxy leaves the flag as the last run set it.
        if (m_input.dnsSetupDone)
            m_input.dnsSetupFailed = false;
        reload();
    });
    // Without a probe the browser access keeps its default, and the row says only what a browser
    // needs.
    if (m_deps.browserAccess) {
        connect(m_deps.browserAccess, &BrowserAccessProbe::statusChanged, this, [this] {
            m_input.browserAccess = m_deps.browserAccess->status();
            reload();
        });
        // Read once here so that the first content built already carries the probe's current
        // status.
        m_input.browserAccess = m_deps.browserAccess->status();
    }
    reload();
}

void PermissionsPageModel::probe()
{
    if (m_input.isSettingUp)
        return;
    // If checkStatus reports later, the isActiveChanged handler above updates the row, because
    // probed is set just below.
    m_deps.dns.checkStatus();
    m_input.probed = true;
    m_input.dnsSetupDone = m_deps.dns.isActive();
    if (m_input.dnsSetupDone)
        m_input.dnsSetupFailed = false;
    m_input.hostsListed = !m_deps.hosts.probeSection().isEmpty();
    m_input.appMonitoringAvailable = m_deps.checks.appMonitoringAvailable();
    m_input.launchAtLoginEnabled = m_deps.checks.launchAtLoginEnabled();
    if (m_input.launchAtLoginEnabled)
        m_input.launchAtLoginFailed = false;
    // The content is rebuilt before the browser probe starts, so the other rows do not wait for
    // its answer.
    reload();
    // Its answer comes later, through statusChanged.
    if (m_deps.browserAccess)
        m_deps.browserAccess->probe();
}

void PermissionsPageModel::enableProtection()
{
    if (m_input.isSettingUp)
        return;
    // Setting the flag and reloading before the run starts shows the run as going. Until finishRun
    // clears it, probe() and a second enableProtection() return early.
    m_input.isSettingUp = true;
    reload();
    QCoro::Task<bool> setup = m_deps.dns.fullSetup();
    // An exception ends the run the same way as a false result: the proxy counts as not enabled
    // unless isActive() says otherwise.
    launch(
        this, std::move(setup), [this](bool enabled) { finishRun(enabled); },
        [this](const std::exception_ptr &) { finishRun(false); });
}

void PermissionsPageModel::finishRun(bool dnsEnabled)
{
    // A run that returned false while the proxy reports active still counts as done, and not as
    // failed.
    m_input.dnsSetupDone = dnsEnabled || m_deps.dns.isActive();
    m_input.dnsSetupFailed = !m_input.dnsSetupDone;
    m_input.hostsListed = !m_deps.hosts.probeSection().isEmpty();
    m_input.hostsHelperCanRun = m_deps.checks.hostsHelperCanRun();
    // Launch at login is switched on whatever the DNS outcome, then read back. It is marked failed
    // only when the read-back says not enabled.
    m_deps.checks.enableLaunchAtLogin();
    m_input.launchAtLoginEnabled = m_deps.checks.launchAtLoginEnabled();
    m_input.launchAtLoginFailed = !m_input.launchAtLoginEnabled;
    m_input.hasRun = true;
    // isSettingUp is cleared only here. The content reloaded next shows the outcome, and
    // runFinished is emitted after that content is in place.
    m_input.isSettingUp = false;
    reload();
    emit runFinished();
}

void PermissionsPageModel::reload()
{
    m_content = PermissionsPageContent::make(m_input, m_deps.text);
    emit contentChanged();
}

} // namespace qm
