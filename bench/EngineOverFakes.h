/*
 * Builds the program's engine over fakes: a fake workspace, presenter, notifier, hosts runner and
 * unavailable DNS and browser backends feed the monitor, hosts, DNS, tracker, catalogue and tamper
 * outbox, which EngineServices bundles. AppState is made from those services, and ShellContext
 * from the state, the services and fake desktop actions. Members are built in declaration order,
 * each from those above it, so reordering them would hand a constructor members not yet made. The
 * test environment and API client are only referenced and must outlive the object.
 */
#pragma once

// The engine and the store as the program builds them, over a client the
// benchmark brings and a desktop of fakes: what the shell's context hands
// the screens. The client and the temporary home outlive it.

#include "App/Screens/ShellContext.h"
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/UnavailableDnsProxyBackend.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeDesktopActions.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/TempEnv.h"

#include <QCoroTask>

namespace qm::bench {

class EngineOverFakes
{
public:
    // Only the references are stored; every other member comes from its default initialiser.
    EngineOverFakes(test::TempEnv &env, APIService &api)
        : m_env(env)
        , m_api(api)
    {
    }

    ShellContext &context() { return m_context; }
    AppState &state() { return m_state; }
    const AppState &state() const { return m_state; }
    ProcessMonitorService &monitor() { return m_monitor; }
    ScreenTimeTracker &tracker() { return m_tracker; }

private:
    test::TempEnv &m_env;
    APIService &m_api;
    test::FakeWorkspace m_workspace;
    test::FakeBlockScreenPresenter m_presenter;
    test::FakeNotifier m_notifier;
    test::FakeHostsRunner m_hostsRunner;
    UnavailableDnsProxyBackend m_dnsBackend;
    UnreadableBrowserTabReader m_browserTabs;
    // The monitor's string-list callback does nothing.
    ProcessMonitorService m_monitor{m_workspace,     m_presenter,       m_notifier,   [](const QStringList &) {},
                                    Clock::system(), Scheduler::main(), m_browserTabs};
    HostsFileService m_hosts{m_hostsRunner, m_env.defaults(), m_env.path(QStringLiteral("hosts"))};
    DNSProxyManager m_dnsProxy{m_dnsBackend};
    // The tracker's callback is a coroutine that completes at once and ignores the day's screen
    // time.
    ScreenTimeTracker m_tracker{m_workspace,       Clock::system(),
                                Scheduler::main(), m_env.paths(),
                                m_env.defaults(),  [](DailyScreenTime) -> QCoro::Task<void> { co_return; }};
    ApplicationCatalogue m_catalogue = test::emptyCatalogue(m_workspace);
    TamperReportOutbox m_tamperReports{m_api, Scheduler::main(), m_env.paths().appSupport()};
    // Built last among the services because it takes references to all of them.
    EngineServices m_services{m_api,         m_monitor,           m_hosts,          m_dnsProxy,        m_tracker,
                              m_catalogue,   AppEvents::shared(), m_env.defaults(), Scheduler::main(), Clock::system(),
                              m_env.paths(), m_tamperReports};
    AppState m_state{AppState::Deps{m_services}};
    test::FakeDesktopActions m_desktop;
    // The settings-tab callback ignores the tag it is given.
    ShellContext m_context{m_state, m_services, m_desktop, [](SettingsTab::Tag) {}, TextLookup::translated()};
};

} // namespace qm::bench
