#pragma once

#include "Services/BrowserAccessProbe.h"
#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/PermissionStatus.h"

#include <QList>
#include <QString>

namespace qm {

// What the permissions page shows: five rows that tell what is in place on
// this computer, then either the enable button or Continue, and the skip link.
// A row shows green only for what is true; what failed or cannot work here
// is marked denied, with the reason in place of its description.
struct PermissionsPageContent
{
    struct Input
    {
        // The page has read this computer at least once.
        bool probed = false;
        bool isSettingUp = false;
        // The DNS proxy is enabled.
        bool dnsSetupDone = false;
        // The last run could not enable it.
        bool dnsSetupFailed = false;
        // The hosts section lists at least one host.
        bool hostsListed = false;
        // A run has ended.
        bool hasRun = false;
        // What the last run found of the hosts helper.
        bool hostsHelperCanRun = false;
        bool appMonitoringAvailable = false;
        bool launchAtLoginEnabled = false;
        // The last run wrote the autostart entry and could not read it back.
        bool launchAtLoginFailed = false;
        // Whether a running browser's tabs can be read now.
        BrowserAccess browserAccess = {};

        bool operator==(const Input &) const = default;
    };

    struct Row
    {
        QString icon;
        QString title;
        // The row's description, or the reason when it is denied.
        QString description;
        PermissionStatus status = PermissionStatus::notSet;
        bool operator==(const Row &) const = default;
    };

    QString title;
    QString subtitle;
    // DNS filtering, hosts file, application monitoring, launch at login,
    // browser tabs (the website screen: what the browser needs, and whether
    // the running one has it).
    QList<Row> rows;
    // Continue stands where the enable button stood.
    bool showsContinue = false;
    QString enableTitle;
    bool enableEnabled = true;
    QString continueTitle;
    QString skipTitle;

    static PermissionsPageContent make(const Input &input, const TextLookup &text);
};

} // namespace qm
