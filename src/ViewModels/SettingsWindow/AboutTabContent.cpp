/*
 * Builds the about tab's fixed content once from the configured address; a host-less address such
 * as a bare word keeps its full text as the label.
 */
#include "ViewModels/SettingsWindow/AboutTabContent.h"

#include "Platform/DesktopActions.h"

namespace qm {

AboutTabContent AboutTabContent::make(const QString &websiteUrl, const TextLookup &t)
{
    AboutTabContent c;
    c.productName = QLatin1String(kProductName);
    c.versionLine = t(QStringLiteral("common.version")) + QLatin1Char(' ') + QLatin1String(kVersion);
    c.link = DesktopActions::openableUrl(websiteUrl);
    const QString host = QUrl(websiteUrl).host();
    c.linkLabel = host.isEmpty() ? websiteUrl : host;
    return c;
}

} // namespace qm
