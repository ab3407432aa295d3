/*
 * Turns the permissions page's input into four protection rows and a browser-tabs row, each with a
 * status chosen from the input's flags in a fixed priority, plus the button titles and whether
 * Continue shows.
 */
#include "ViewModels/Onboarding/PermissionsPageContent.h"

#include "ViewModels/Shared/BrowserAccessLines.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

PermissionsPageContent PermissionsPageContent::make(const Input &in, const TextLookup &t)
{
    PermissionsPageContent c;
    c.title = t(u"onboarding.permissions.title"_s);
    c.subtitle = t(u"onboarding.permissions.subtitle"_s);

    // The title uses key and the description key + "Desc", except when denied, where reasonKey is
    // shown instead.
    const auto row = [&t](const char *icon, const QString &key, PermissionStatus status, const QString &reasonKey) {
        Row r;
        r.icon = QString::fromLatin1(icon);
        r.title = t(key);
        r.description = t(status == PermissionStatus::denied ? reasonKey : key + u"Desc"_s);
        r.status = status;
        return r;
    };

    PermissionStatus dns = PermissionStatus::notSet;
    // Done wins over a run in progress, which wins over failure; with none set the row stays
    // notSet.
    if (in.dnsSetupDone)
        dns = PermissionStatus::granted;
    else if (in.isSettingUp)
        dns = PermissionStatus::loading;
    else if (in.dnsSetupFailed)
        dns = PermissionStatus::denied;

    // A listed section is in force whatever the helper; after a run, the
    // section can be written only when the helper can run.
    PermissionStatus hosts = PermissionStatus::notSet;
    // E.g. a listed section shows granted even before any run; unlisted after a run with no
    // runnable helper, it is denied.
    if (in.hostsListed || (in.hasRun && in.hostsHelperCanRun))
        hosts = PermissionStatus::granted;
    else if (in.hasRun)
        hosts = PermissionStatus::denied;

    PermissionStatus monitoring = PermissionStatus::notSet;
    // Until probed the row stays notSet, whatever appMonitoringAvailable holds.
    if (in.probed)
        monitoring = in.appMonitoringAvailable ? PermissionStatus::granted : PermissionStatus::denied;

    PermissionStatus launch = PermissionStatus::notSet;
    // Checked first, so an enabled entry shows granted even if launchAtLoginFailed is also set.
    if (in.launchAtLoginEnabled)
        launch = PermissionStatus::granted;
    else if (in.launchAtLoginFailed)
        launch = PermissionStatus::denied;

    c.rows = {
        row("network", u"desktop.permissions.dnsFiltering"_s, dns, u"desktop.permissions.dnsFilteringUnavailable"_s),
        row("doc.text", u"desktop.permissions.hostsFile"_s, hosts, u"desktop.permissions.hostsHelperMissing"_s),
        row("eye", u"desktop.permissions.appMonitoring"_s, monitoring,
            u"desktop.permissions.appMonitoringUnavailable"_s),
        row("sunrise", u"desktop.permissions.launchAtLogin"_s, launch, u"desktop.permissions.launchAtLoginFailed"_s),
    };

    // Nothing to grant here: the browser itself must be started with
    // accessibility on. The row says how, and whether the running one is.
    PermissionStatus browser = PermissionStatus::notSet;
    switch (in.browserAccess.state) {
    case BrowserAccess::State::readable:
        browser = PermissionStatus::granted;
        break;
    case BrowserAccess::State::unreadable:
        browser = PermissionStatus::denied;
        break;
    case BrowserAccess::State::checking:
        browser = PermissionStatus::loading;
        break;
    case BrowserAccess::State::unknown:
    // Neither state has a status to show; the row stays notSet.
    case BrowserAccess::State::noBrowser:
        break;
    }
    const BrowserAccessLines lines = BrowserAccessLines::make(in.browserAccess, t);
    Row tabs;
    tabs.icon = QStringLiteral("globe");
    tabs.title = t(u"desktop.browserTabs.title"_s);
    // The row has room for two short lines: the full steps are on the
    // protection tab.
    const QString status = lines.status.isEmpty() ? t(u"desktop.browserTabs.desc"_s) : lines.status;
    tabs.description = lines.howTo.isEmpty() ? status : status + u'\n' + t(u"desktop.browserTabs.hint"_s);
    tabs.status = browser;
    c.rows.append(tabs);

    // Continue shows once DNS or hosts is granted, or after any run, even a failed one.
    c.showsContinue = dns == PermissionStatus::granted || hosts == PermissionStatus::granted || in.hasRun;
    // During a run the button reads loading and is disabled.
    c.enableTitle = t(in.isSettingUp ? u"common.loading"_s : u"desktop.permissions.enableProtection"_s);
    c.enableEnabled = !in.isSettingUp;
    c.continueTitle = t(u"common.continue"_s);
    c.skipTitle = t(u"desktop.permissions.skipForNow"_s);
    return c;
}

} // namespace qm
