#include "ViewModels/AppGate/ForceUpdateContent.h"

#include "Platform/DesktopActions.h"

namespace qm {

ForceUpdateContent ForceUpdateContent::make(const std::optional<QString> &message,
                                            const std::optional<QString> &updateUrl, const QString &currentVersion,
                                            const QString &minVersion, const TextLookup &t)
{
    const auto text = [&t](const char *key) { return t(QString::fromLatin1(key)); };
    ForceUpdateContent c;
    c.illustrationName = QStringLiteral("ill-force-update");
    c.fallbackSymbol = QStringLiteral("arrow.down.app.fill");
    c.title = text(trKey("extension.popup.updateRequired"));
    // Only a missing message falls back: an empty one is what the backend said.
    c.message = message ? *message : text(trKey("extension.popup.updateMsg"));
    // The versions are shown, never compared: the store has decided already.
    c.current = {text(trKey("common.version")), u'v' + currentVersion};
    c.required = {c.title, u'v' + minVersion};
    c.buttonTitle = text(trKey("extension.popup.downloadUpdate"));
    c.buttonSymbol = QStringLiteral("arrow.down.circle.fill");
    c.updateTarget = openableUpdateUrl(updateUrl);
    return c;
}

std::optional<QUrl> ForceUpdateContent::openableUpdateUrl(const std::optional<QString> &updateUrl)
{
    if (!updateUrl)
        return std::nullopt;
    return DesktopActions::openableUrl(*updateUrl);
}

} // namespace qm
