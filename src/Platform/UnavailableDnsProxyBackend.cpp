/*
 * Every DNS-proxy operation fails at once with the same fixed reason: activation reports it to the
 * delegate synchronously, and both coroutines throw it as a DnsProxyError.
 */
#include "Platform/UnavailableDnsProxyBackend.h"

namespace qm {

QString UnavailableDnsProxyBackend::reason()
{
    return QStringLiteral("The DNS proxy is not available on Linux: this system has no DNS-proxy "
                          "extensions. Websites are blocked through the hosts file.");
}

void UnavailableDnsProxyBackend::submitActivationRequest(const QString &extensionIdentifier,
                                                         ExtensionActivationDelegate &delegate)
{
    Q_UNUSED(extensionIdentifier);
    delegate.activationDidFail(reason());
}

QCoro::Task<DnsProxyConfiguration> UnavailableDnsProxyBackend::loadConfiguration()
{
    // The exception is thrown inside the coroutine, so the caller meets it on awaiting. The
    // co_return only makes this function a coroutine.
    throw DnsProxyError(reason());
    co_return {};
}

QCoro::Task<void> UnavailableDnsProxyBackend::saveConfiguration(DnsProxyConfiguration configuration)
{
    Q_UNUSED(configuration);
    throw DnsProxyError(reason());
    co_return;
}

} // namespace qm
