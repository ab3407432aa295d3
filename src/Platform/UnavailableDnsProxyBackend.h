#pragma once

#include "Platform/DnsProxyBackend.h"

namespace qm {

// The DNS-proxy facility of a system that has none (Linux: there are no
// system extensions to install). Every operation fails at once with the same
// reason, so nothing ever waits for an approval that cannot come; blocked
// sites are kept away by the hosts section instead.
class UnavailableDnsProxyBackend final : public DnsProxyBackend
{
public:
    static QString reason();

    QString unavailableReason() const override { return reason(); }
    void submitActivationRequest(const QString &extensionIdentifier, ExtensionActivationDelegate &delegate) override;
    QCoro::Task<DnsProxyConfiguration> loadConfiguration() override;
    QCoro::Task<void> saveConfiguration(DnsProxyConfiguration configuration) override;
};

} // namespace qm
