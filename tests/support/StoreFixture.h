#pragma once

#include "Hosts/HostsEditRunner.h"
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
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

#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/TempEnv.h"

#include <QList>

#include <functional>

namespace qm::test {

// One store with every service it works with, each on a test double or a
// private folder: time moves by hand, the desktop is a fake, and the backend
// address leads nowhere (requests fail as the network would).
struct StoreFixture
{
    StoreFixture();
    // The same over a backend of the caller's choosing; the options are made
    // for this fixture's own token store.
    using Backend = std::function<APIService::Options(KeychainService &tokenStore)>;
    explicit StoreFixture(const Backend &backend);

    TempEnv env;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    KeychainService tokenStore{env.paths()};
    APIService api;
    FakeHostsRunner hostsRunner;
    HostsFileService hosts{hostsRunner, env.defaults(), env.path(QStringLiteral("hosts"))};
    UnavailableDnsProxyBackend dnsBackend;
    DNSProxyManager dnsProxy{dnsBackend};
    UnreadableBrowserTabReader browserTabs;
    ProcessMonitorService monitor{workspace, presenter, notifier,   [](const QStringList &) {},
                                  clock,     scheduler, browserTabs};
    ScreenTimeTracker tracker;
    ApplicationCatalogue catalogue;
    TamperReportOutbox tamperReports{api, scheduler, env.paths().appSupport()};
    AppState state;
};

} // namespace qm::test
