#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qm {

// A failure of the system's DNS-proxy facility, carrying the text the user is
// shown.
class DnsProxyError : public std::runtime_error
{
public:
    explicit DnsProxyError(const QString &description);
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// The saved DNS-proxy configuration, as far as the application sets it.
struct DnsProxyConfiguration
{
    // Which extension answers the lookups and under which server name.
    struct ProviderProtocol
    {
        QString providerBundleIdentifier;
        QString serverAddress;
        friend bool operator==(const ProviderProtocol &, const ProviderProtocol &) = default;
    };

    bool enabled = false;
    std::optional<ProviderProtocol> providerProtocol;

    friend bool operator==(const DnsProxyConfiguration &, const DnsProxyConfiguration &) = default;
};

// How the system answered an activation request that ran to its end.
enum class ExtensionActivationResult {
    Completed,
    // Takes effect only after the machine restarts.
    WillCompleteAfterReboot,
};

// What to do when another version of the extension is already installed.
enum class ExtensionReplacementAction {
    Cancel,
    Replace,
};

// Receives the system's answers to an activation request, on the main thread.
class ExtensionActivationDelegate
{
public:
    virtual ~ExtensionActivationDelegate() = default;
    virtual void activationDidFinish(ExtensionActivationResult result) = 0;
    virtual void activationDidFail(const QString &errorDescription) = 0;
    // The user has to allow the extension in the system settings; a finish or
    // a failure follows later.
    virtual void activationNeedsUserApproval() = 0;
    virtual ExtensionReplacementAction actionForReplacingExtension(const QString &existingVersion,
                                                                   const QString &newVersion)
        = 0;
};

// The system's DNS-proxy facility: installing the proxy extension and
// switching the system's proxy configuration for it on and off.
class DnsProxyBackend
{
public:
    virtual ~DnsProxyBackend() = default;

    // Empty when this system can run the proxy; otherwise why it cannot, in
    // words the user is shown.
    virtual QString unavailableReason() const = 0;

    // Asks the system to activate the extension; the answers go to the
    // delegate, which must outlive the request.
    virtual void submitActivationRequest(const QString &extensionIdentifier, ExtensionActivationDelegate &delegate) = 0;

    // The saved configuration. Throws DnsProxyError.
    virtual QCoro::Task<DnsProxyConfiguration> loadConfiguration() = 0;
    // Replaces the saved configuration. Throws DnsProxyError.
    virtual QCoro::Task<void> saveConfiguration(DnsProxyConfiguration configuration) = 0;
};

} // namespace qm
