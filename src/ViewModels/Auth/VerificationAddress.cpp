/*
 * Picks the browser address for a device code: the backend's complete address when it passes
 * isOpenable, otherwise the verification page with the code appended as one more query item.
 */
#include "ViewModels/Auth/VerificationAddress.h"

namespace qm {

bool VerificationAddress::isOpenable(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

std::optional<QUrl> VerificationAddress::choose(const DeviceCodeResponse &code)
{
    if (code.verificationUrlComplete) {
        const QUrl complete(*code.verificationUrlComplete, QUrl::StrictMode);
        if (isOpenable(complete))
            return complete;
    }
    QUrl page(code.verificationUrl, QUrl::StrictMode);
    if (!isOpenable(page))
        return std::nullopt;
    // The code is data: its "&", "=", "+" or "#" must not start another item.
    const QString item = QStringLiteral("user_code=") + QString::fromLatin1(QUrl::toPercentEncoding(code.userCode));
    const QString existing = page.query(QUrl::FullyEncoded);
    // Existing items stay first; a query a=1 becomes a=1&user_code= followed by the encoded code.
    page.setQuery(existing.isEmpty() ? item : existing + u'&' + item, QUrl::StrictMode);
    if (!isOpenable(page))
        return std::nullopt;
    return page;
}

} // namespace qm
