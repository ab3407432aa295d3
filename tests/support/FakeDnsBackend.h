#pragma once

// The system's DNS-proxy facility as a test sets it up: it keeps the
// activation request for the test to answer through `delegate`, stores the
// configuration in memory, and fails a load or a save when told to.

#include "Platform/DnsProxyBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm::test {

class FakeDnsBackend : public DnsProxyBackend
{
public:
    QString unavailableReason() const override { return unavailable; }

    void submitActivationRequest(const QString &extensionIdentifier, ExtensionActivationDelegate &delegate) override
    {
        submitted << extensionIdentifier;
        this->delegate = &delegate;
        if (onSubmit)
            onSubmit();
    }

    QCoro::Task<DnsProxyConfiguration> loadConfiguration() override
    {
        ++loads;
        if (loadError)
            throw DnsProxyError(*loadError);
        co_return saved;
    }

    // Counts every attempt, failed or not.
    QCoro::Task<void> saveConfiguration(DnsProxyConfiguration configuration) override
    {
        ++saves;
        if (saveError)
            throw DnsProxyError(*saveError);
        saved = configuration;
        co_return;
    }

    // Empty: the facility is there.
    QString unavailable;
    std::optional<QString> loadError;
    std::optional<QString> saveError;
    DnsProxyConfiguration saved;
    // Called as a request is submitted, to note its place among other fakes.
    std::function<void()> onSubmit;

    QStringList submitted;
    ExtensionActivationDelegate *delegate = nullptr;
    int loads = 0;
    int saves = 0;
};

} // namespace qm::test
