#pragma once

#include "App/Screens/ShellContext.h"
#include "Hosts/HostsEditRunner.h"
#include "Platform/AppEvents.h"
#include "Platform/UnavailableDnsProxyBackend.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/KeychainService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"
#include "State/AppState.h"
#include "support/ManualClock.h"

#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeDesktopActions.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/TempEnv.h"

#include <functional>

namespace qm::test {

// A store and the engine services around it, built from fakes in a private
// data folder, and the context the shell hands a window. Nothing here
// reaches the hosts file or the desktop, nor the network unless a backend
// is given: `backend` points the client's options at one (its address, pins
// and trust anchor); without it the client meets one that refuses every
// connection. Every screen built from the context speaks the language of
// `text`.
class ShellWorld
{
public:
    using Backend = std::function<void(APIService::Options &options)>;

    explicit ShellWorld(TextLookup text = TextLookup::translated(), Backend backend = {})
        : m_backend(std::move(backend))
        , m_text(std::move(text))
    {
    }

    AppState &state() { return m_state; }
    ShellContext &context() { return m_context; }
    // The privileged hosts edit, which a test may have refused.
    FakeHostsRunner &hostsRunner() { return m_hostsRunner; }

private:
    // Without a backend of the test's own, a client whose backend refuses
    // every connection at once: a tab that loads when it is made fails fast
    // instead of reaching the network.
    APIService::Options apiOptions()
    {
        APIService::Options options;
        options.addressSources = [] {
            return BackendAddress::Candidates{QStringLiteral("https://127.0.0.1:9/v1"), std::nullopt, std::nullopt};
        };
        options.tokenStore = &m_tokens;
        options.events = &AppEvents::shared();
        if (m_backend)
            m_backend(options);
        return options;
    }

    Backend m_backend;
    TextLookup m_text;
    TempEnv m_env;
    ManualClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    FakeWorkspace m_workspace;
    FakeBlockScreenPresenter m_presenter;
    FakeNotifier m_notifier;
    FakeHostsRunner m_hostsRunner;
    UnavailableDnsProxyBackend m_dnsBackend;
    UnreadableBrowserTabReader m_browserTabs;
    KeychainService m_tokens{m_env.paths()};
    APIService m_api{apiOptions()};
    ProcessMonitorService m_monitor{m_workspace, m_presenter, m_notifier,   [](const QStringList &) {},
                                    m_clock,     m_scheduler, m_browserTabs};
    HostsFileService m_hosts{m_hostsRunner, m_env.defaults(), m_env.path(QStringLiteral("hosts"))};
    DNSProxyManager m_dnsProxy{m_dnsBackend};
    ScreenTimeTracker m_tracker{m_workspace,      m_clock,
                                m_scheduler,      m_env.paths(),
                                m_env.defaults(), [](DailyScreenTime) -> QCoro::Task<void> { co_return; }};
    ApplicationCatalogue m_catalogue = emptyCatalogue(m_workspace);
    TamperReportOutbox m_tamperReports{m_api, m_scheduler, m_env.paths().appSupport()};
    EngineServices m_services{m_api,         m_monitor,           m_hosts,          m_dnsProxy,  m_tracker,
                              m_catalogue,   AppEvents::shared(), m_env.defaults(), m_scheduler, m_clock,
                              m_env.paths(), m_tamperReports};
    AppState m_state{AppState::Deps{m_services}};
    FakeDesktopActions m_desktop;
    ShellContext m_context{m_state, m_services, m_desktop, [](SettingsTab::Tag) {}, m_text};
};

} // namespace qm::test
