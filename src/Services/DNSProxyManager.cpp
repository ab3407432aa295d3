#include "Services/DNSProxyManager.h"

#include "Platform/Log.h"
#include "Platform/UnavailableDnsProxyBackend.h"

#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The system's answer to an activation and the coroutine waiting for it.
struct OutcomeWait
{
    std::optional<bool> answer;
    std::coroutine_handle<> waiter;

    void deliver(bool installed)
    {
        if (answer)
            return;
        answer = installed;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

// Holds a plain pointer (the waiting coroutine keeps the shared state alive):
// GCC 12 may destroy an awaiter that is built in the awaited expression twice,
// and a shared_ptr in it would let go of the state once too often.
struct Outcome
{
    OutcomeWait *wait;
    // The answer may already be there: a system that refuses at once answers
    // while the request is being submitted.
    bool await_ready() const noexcept { return wait->answer.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
    bool await_resume() const { return *wait->answer; }
};

QString describe(const std::exception &error)
{
    if (const auto *proxyError = dynamic_cast<const DnsProxyError *>(&error))
        return proxyError->description();
    return QString::fromUtf8(error.what());
}

} // namespace

DNSProxyManager::DNSProxyManager(DnsProxyBackend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
}

DNSProxyManager::~DNSProxyManager() = default;

DNSProxyManager &DNSProxyManager::shared()
{
    // Linux has no DNS-proxy extensions; the manager reports that as its
    // set-up error.
    static UnavailableDnsProxyBackend backend;
    static DNSProxyManager *manager = new DNSProxyManager(backend);
    return *manager;
}

void DNSProxyManager::installExtension(std::function<void(bool)> completion)
{
    // Completions handed in while a request is pending all receive the next
    // answer: a caller that is waiting is never left without one.
    if (completion)
        m_activationCompletions.push_back(std::move(completion));
    m_backend.submitActivationRequest(QString::fromLatin1(kExtensionIdentifier), *this);
}

void DNSProxyManager::answerActivation(bool installed)
{
    // Taken out first: a completion may start another request.
    auto completions = std::exchange(m_activationCompletions, {});
    for (auto &completion : completions)
        completion(installed);
}

void DNSProxyManager::activationDidFinish(ExtensionActivationResult result)
{
    // An activation that completes only after a restart does not help now.
    const bool installed = result == ExtensionActivationResult::Completed;
    setExtensionInstalled(installed);
    if (installed)
        log(u"[DNSProxy] System extension installed successfully"_s);
    answerActivation(installed);
}

void DNSProxyManager::activationDidFail(const QString &errorDescription)
{
    setSetupError(errorDescription);
    log(u"[DNSProxy] System extension failed: "_s + errorDescription);
    answerActivation(false);
}

void DNSProxyManager::activationNeedsUserApproval()
{
    // The request stays pending; the user's decision arrives as a finish or a
    // failure.
    log(u"[DNSProxy] Waiting for user approval in System Settings > Privacy & Security"_s);
}

ExtensionReplacementAction DNSProxyManager::actionForReplacingExtension(const QString &existingVersion,
                                                                        const QString &newVersion)
{
    // The extension that ships inside the application always wins, so the
    // two never drift apart.
    Q_UNUSED(existingVersion);
    Q_UNUSED(newVersion);
    return ExtensionReplacementAction::Replace;
}

QCoro::Task<void> DNSProxyManager::setupProxy()
{
    QCoro::Task<DnsProxyConfiguration> loading = m_backend.loadConfiguration();
    DnsProxyConfiguration configuration = co_await std::move(loading);
    m_configuration = configuration;
    configuration.providerProtocol = DnsProxyConfiguration::ProviderProtocol{QString::fromLatin1(kExtensionIdentifier),
                                                                             QString::fromLatin1(kServerAddress)};
    configuration.enabled = true;
    QCoro::Task<void> saving = m_backend.saveConfiguration(configuration);
    co_await std::move(saving);
    m_configuration = configuration;
    setIsActive(true);
    setSetupError(std::nullopt);
    log(u"[DNSProxy] Proxy enabled successfully"_s);
}

QCoro::Task<void> DNSProxyManager::disable()
{
    QCoro::Task<DnsProxyConfiguration> loading = m_backend.loadConfiguration();
    DnsProxyConfiguration configuration = co_await std::move(loading);
    m_configuration = configuration;
    configuration.enabled = false;
    QCoro::Task<void> saving = m_backend.saveConfiguration(configuration);
    co_await std::move(saving);
    m_configuration = configuration;
    setIsActive(false);
    log(u"[DNSProxy] Proxy disabled"_s);
}

void DNSProxyManager::checkStatus()
{
    refreshStatus();
}

QCoro::Task<void> DNSProxyManager::refreshStatus()
{
    QPointer<DNSProxyManager> self(this);
    std::optional<DnsProxyConfiguration> loaded;
    // A system without the facility has no configuration to read: it is not
    // asked for one (at every start) only to refuse.
    if (m_backend.unavailableReason().isEmpty()) {
        try {
            QCoro::Task<DnsProxyConfiguration> loading = m_backend.loadConfiguration();
            loaded = co_await std::move(loading);
        } catch (const std::exception &) {
            // A status that cannot be read leaves what was known.
        }
    }
    if (!self)
        co_return;
    if (loaded)
        m_configuration = *loaded;
    setIsActive(m_configuration.enabled);
    setExtensionInstalled(m_configuration.providerProtocol.has_value());
}

QCoro::Task<bool> DNSProxyManager::fullSetup()
{
    // Start-up can ask twice at once; the second caller waits for the first
    // set-up rather than submitting a second request whose answer the first
    // would never hear.
    return m_setup.run([this] { return runFullSetup(); });
}

QCoro::Task<bool> DNSProxyManager::runFullSetup()
{
    // Read before the status refresh reports: a fresh process asks the system
    // to activate the extension again, and the system answers at once when it
    // is in place.
    const bool installed = m_extensionInstalled;
    checkStatus();

    if (const QString reason = m_backend.unavailableReason(); !reason.isEmpty()) {
        // Nothing to activate and no approval to wait for.
        setSetupError(reason);
        log(u"[DNSProxy] Setup failed: "_s + reason);
        co_return false;
    }

    if (!installed) {
        auto wait = std::make_shared<OutcomeWait>();
        installExtension([wait](bool ok) { wait->deliver(ok); });
        Outcome outcome{wait.get()};
        const bool approved = co_await outcome;
        if (!approved) {
            setSetupError(QString::fromLatin1(kNotApprovedMessage));
            co_return false;
        }
    }

    std::optional<QString> failure;
    try {
        QCoro::Task<void> setup = setupProxy();
        co_await std::move(setup);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (failure) {
        setSetupError(*failure);
        log(u"[DNSProxy] Setup failed: "_s + *failure);
        co_return false;
    }
    co_return true;
}

void DNSProxyManager::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

void DNSProxyManager::setExtensionInstalled(bool installed)
{
    if (m_extensionInstalled == installed)
        return;
    m_extensionInstalled = installed;
    emit extensionInstalledChanged();
}

void DNSProxyManager::setSetupError(std::optional<QString> error)
{
    if (m_setupError == error)
        return;
    m_setupError = std::move(error);
    emit setupErrorChanged();
}

} // namespace qm
