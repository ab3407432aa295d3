#include "Platform/DesktopActions.h"

#include "Platform/Log.h"

namespace qm {

bool DesktopActions::isOpenable(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

std::optional<QUrl> DesktopActions::openableUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!isOpenable(url))
        return std::nullopt;
    return url;
}

bool DesktopActions::openUrl(const QUrl &url)
{
    if (!isOpenable(url)) {
        // The scheme only: an address may carry a token in its query.
        log(QStringLiteral("[Desktop] Refused to open an address with scheme \"%1\"").arg(url.scheme()));
        return false;
    }
    return open(url);
}

} // namespace qm
