#pragma once

#include "Platform/Async.h"
#include "Platform/DnsProxyBackend.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Installs the DNS-proxy extension and switches the system's DNS-proxy
// configuration on and off for it, so that the extension sees the machine's
// name lookups. The list of blocked domains it answers from is written by the
// application state, not here.
//
// Main thread only. Where the system cannot run the proxy at all (Linux),
// fullSetup() fails at once and publishes the reason as the set-up error.
class DNSProxyManager : public QObject, private ExtensionActivationDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool extensionInstalled READ extensionInstalled NOTIFY extensionInstalledChanged)
    Q_PROPERTY(QString setupError READ setupErrorText NOTIFY setupErrorChanged)

public:
    static constexpr const char *kExtensionIdentifier = "com.quillmoor.macos.DNSProxy";
    static constexpr const char *kServerAddress = "Quillmoor DNS";
    static constexpr const char *kNotApprovedMessage
        = "System extension was not approved. Enable it in System Settings > Privacy & Security.";

    explicit DNSProxyManager(DnsProxyBackend &backend, QObject *parent = nullptr);
    ~DNSProxyManager() override;

    // The process's manager, over this system's DNS-proxy facility.
    static DNSProxyManager &shared();

    // Published values.
    bool isActive() const { return m_isActive; }
    bool extensionInstalled() const { return m_extensionInstalled; }
    // The last set-up failure, for the user; none after a successful set-up.
    const std::optional<QString> &setupError() const { return m_setupError; }
    QString setupErrorText() const { return m_setupError.value_or(QString()); }

    // Asks the system to activate the extension. Every completion handed in
    // while the request is pending receives the system's one answer: true
    // when the activation completed.
    void installExtension(std::function<void(bool)> completion);
    // Saves the configuration enabled for the extension. Throws DnsProxyError.
    QCoro::Task<void> setupProxy();
    // Saves the configuration switched off, the extension left in it. Throws
    // DnsProxyError.
    QCoro::Task<void> disable();
    // Refreshes isActive and extensionInstalled from the saved configuration,
    // in the background; returns at once.
    void checkStatus();
    // Activates the extension when it is not known to be installed, waits for
    // the system's answer, then enables the proxy. True when it was enabled.
    // A call while a set-up runs joins it and gets the same outcome.
    QCoro::Task<bool> fullSetup();

signals:
    void isActiveChanged();
    void extensionInstalledChanged();
    void setupErrorChanged();

private:
    void activationDidFinish(ExtensionActivationResult result) override;
    void activationDidFail(const QString &errorDescription) override;
    void activationNeedsUserApproval() override;
    ExtensionReplacementAction actionForReplacingExtension(const QString &existingVersion,
                                                           const QString &newVersion) override;

    QCoro::Task<bool> runFullSetup();
    QCoro::Task<void> refreshStatus();
    void answerActivation(bool installed);

    void setIsActive(bool active);
    void setExtensionInstalled(bool installed);
    void setSetupError(std::optional<QString> error);

    DnsProxyBackend &m_backend;
    bool m_isActive = false;
    bool m_extensionInstalled = false;
    std::optional<QString> m_setupError;
    std::vector<std::function<void(bool)>> m_activationCompletions;
    // What the last load found (or the last save wrote).
    DnsProxyConfiguration m_configuration;
    // The running set-up, which callers arriving meanwhile join.
    SingleFlight<bool> m_setup;
};

} // namespace qm
