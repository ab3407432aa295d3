/*
 * A gtest fixture that wires an AppState and its services to fakes and to the scripted development
 * backend, so that each test drives the store as the app would. The constructor seeds a one-line
 * hosts file and an enabled saved DNS configuration. SetUp then creates the API client, and only
 * after that may state(), deps() or tamperReports() be called, because they dereference it.
 * Members are built in declaration order, so each service is constructed after the fakes it takes.
 * The store and the outbox are created lazily and are destroyed first, before the services they
 * refer to.
 */
#pragma once

// The store over the development backend and the blocking engine built of
// fakes: a hosts file in the test's folder edited as the helper would, a DNS
// proxy facility that can be made to fail, a manual clock and scheduler.

#include "State/AppState.h"

#include "Hosts/HostsFileEditor.h"
#include "Platform/AppEvents.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"

#include "Services/BackendTestEnv.h"
#include "support/AppStateAccess.h"
#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeBrowserTabReader.h"
#include "support/FakeDnsBackend.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/FolderFixture.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTimer>

#include <memory>

namespace qm::test {

class AppStateTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The client is made for each test after the base setup; until then api is null.
        api = std::make_unique<APIService>(options());
    }

    AppStateTest()
    {
        dnsFacility.saved.enabled = true;
        // hostsPath is already set here because member initialisers run before the constructor
        // body. The QFile closes when it leaves scope, so the content is on disk by the time the
        // constructor returns.
        QFile hostsFile(hostsPath);
        hostsFile.open(QIODevice::WriteOnly);
        hostsFile.write("127.0.0.1 localhost\n");
    }

    // The store, made on first use so that a test can set the stored
    // settings and files first.
    AppState &state()
    {
        if (!m_state)
            m_state = std::make_unique<AppState>(deps());
        return *m_state;
    }
    AppState::Deps deps()
    {
        // Every service is passed as a reference to a fixture member, so the store must not
        // outlive the fixture; m_state, declared last, is destroyed first.
        return AppState::Deps{
            .services = EngineServices{.api = *api,
                                       .monitor = monitor,
                                       .hosts = hosts,
                                       .dnsProxy = dnsProxy,
                                       .tracker = tracker,
                                       .catalogue = catalogue,
                                       .events = AppEvents::shared(),
                                       .defaults = env.defaults(),
                                       .scheduler = scheduler,
                                       .clock = clock,
                                       .paths = env.paths(),
                                       .tamperReports = tamperReports()},
            .blockListFolders = {lists.root()},
            .appVersion = QStringLiteral("1.4.0"),
            .computerName = []() -> QCoro::Task<QString> { co_return QStringLiteral("Ada's desk"); },
        };
    }
    // The next state() call then builds a fresh store from what is stored, as a new launch would.
    void dropState() { m_state.reset(); }
    // Made with the client, on first use.
    TamperReportOutbox &tamperReports()
    {
        if (!m_tamperReports)
            m_tamperReports = std::make_unique<TamperReportOutbox>(*api, scheduler, env.paths().appSupport());
        return *m_tamperReports;
    }

    // A signed-in client whose tokens are also stored.
    void signIn()
    {
        // The tokens are kept in the base fixture's tokens member as well as being handed to the
        // client.
        tokens = backend.signIn(dev::DevBackend::sampleUser());
        api->setTokens(tokens.accessToken, tokens.refreshToken);
    }

    QStringList hostsSection() const { return hosts.getBlockedDomains(); }
    QString blockedConfigPath() const { return env.paths().groupContainer() + QStringLiteral("/blocked-config.json"); }
    bool tokenFilesExist() const
    {
        const QString secure = env.paths().dataHome() + QStringLiteral("/com.quillmoor.macos/secure/");
        return QFile::exists(secure + QStringLiteral("qm%5Faccess%5Ftoken"))
            || QFile::exists(secure + QStringLiteral("qm%5Frefresh%5Ftoken"));
    }
    // Lets queued work (hosts edits, deferred sign-outs) run.
    static void settle()
    {
        // Five passes of the event loop; work queued more than five turns deep would still be
        // pending afterwards.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<APIService> api;
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0))};
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    FakeBrowserTabReader browserTabs;
    // The monitor's domain-list callback is a no-op here.
    ProcessMonitorService monitor{workspace, presenter, notifier,   [](const QStringList &) {},
                                  clock,     scheduler, browserTabs};
    QString hostsPath = env.path(QStringLiteral("hosts"));
    // hostsRunner and hosts are declared after hostsPath, which they take, and env, from the base
    // class, is built before all of these.
    FakeHostsRunner hostsRunner{FakeHostsRunner::Answer::NextTurn, hostsPath};
    HostsFileService hosts{hostsRunner, env.defaults(), hostsPath};
    FakeDnsBackend dnsFacility;
    DNSProxyManager dnsProxy{dnsFacility};
    ScreenTimeTracker tracker{
        workspace,   clock,          scheduler,
        env.paths(), env.defaults(), [this](DailyScreenTime day) { return api->sendDailyScreenTime(std::move(day)); }};
    ApplicationCatalogue catalogue = emptyCatalogue(workspace);
    // The category lists the store reads.
    FolderFixture lists;

private:
    std::unique_ptr<TamperReportOutbox> m_tamperReports;
    std::unique_ptr<AppState> m_state;
};

} // namespace qm::test
