// The process-wide instances and how they are wired together. Each service
// keeps its shared() accessor, but only here (and in the entry point) does
// one instance reach for another: every class takes its collaborators in its
// constructor, so it runs in a test without the real desktop.

#include "Hosts/HostsSection.h"
#include "Models/Vocabulary.h"
#include "Platform/AppEvents.h"
#include "Platform/BrowserTabReader.h"
#include "Platform/Clock.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/FreedesktopNotifier.h"
#include "Platform/Log.h"
#include "Platform/ResourceBundle.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"
#include "Services/APIService.h"
#include "Services/ApplicationCatalogue.h"
#include "Services/DNSProxyManager.h"
#include "Services/EngineServices.h"
#include "Services/HostsFileService.h"
#include "Services/HostsHelperRunner.h"
#include "Services/InstalledApp.h"
#include "Services/KeychainService.h"
#include "Services/LocalizationManager.h"
#include "Services/PinningDelegate.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"

#include "BuildConfig.h"

#include <QLocale>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in until the application attaches the block window: it keeps the
// dismiss action so that stopping the monitor still clears its markers.
class UnattachedPresenter final : public BlockScreenPresenter
{
public:
    void showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction) override
    {
        log(u"[ProcessMonitor] No block window attached; not shown for "_s + request.appName);
        m_pending = std::move(onDismissAction);
    }
    void dismiss() override
    {
        auto action = std::exchange(m_pending, nullptr);
        if (action)
            action(BlockScreenExit::Closed);
    }
    void bringToFront() override { }

private:
    DismissAction m_pending;
};

// The running quick block's domains join the rules' domains in the hosts
// section, and leave it when the session ends.
void sessionDomainsToHostsSection(const QStringList &domains)
{
    HostsFileService::shared().setSessionDomains(domains);
}

// The daily report goes to POST /screen-time/daily through the one backend
// client.
QCoro::Task<void> reportThroughBackendClient(DailyScreenTime report)
{
    auto sending = APIService::shared().sendDailyScreenTime(std::move(report));
    co_await std::move(sending);
}

// The name of the installed application with this desktop-entry id. The
// application folders are read once, at the first report.
std::optional<QString> installedApplicationName(const QString &identity)
{
    static const DesktopEntryIndex entries(DesktopEntryIndex::standardFolders(), DesktopEntry::messagesLocale());
    if (const DesktopEntry *entry = entries.find(identity))
        return entry->name;
    return std::nullopt;
}

} // namespace

// --- the backend client --------------------------------------------------------

APIService &APIService::shared()
{
    static APIService *service = new APIService(standardOptions());
    return *service;
}

APIService::Options APIService::standardOptions()
{
    Options options;
    options.addressSources = [] { return BackendAddress::readSources(Defaults::shared()); };
    options.tokenStore = &KeychainService::shared();
    options.events = &AppEvents::shared();
    options.pins = PinningDelegate::pinnedHashes();
    // Only development builds trust an extra anchor. The client reads it
    // with the system's store, off the start path.
    const QString extraCa = QString::fromUtf8(build::kExtraCaFile);
    if (build::kDevelopmentBuild && !extraCa.isEmpty())
        options.extraCaFile = extraCa;
    return options;
}

// --- the blocking engine ---------------------------------------------------------

ProcessMonitorService &ProcessMonitorService::shared()
{
    static UnattachedPresenter presenter;
    static ProcessMonitorService *monitor = [] {
        auto *made = new ProcessMonitorService(Workspace::shared(), presenter, FreedesktopNotifier::shared(),
                                               sessionDomainsToHostsSection, Clock::system(), Scheduler::main(),
                                               BrowserTabReader::shared());
        // The running quick block survives a start again in place in the
        // profile's data folder.
        made->setSessionFolder(DataPaths::standard().appSupport());
        return made;
    }();
    return *monitor;
}

HostsFileService &HostsFileService::shared()
{
    // Kept for the life of the process and never destroyed: a helper that is
    // writing the file when the application quits finishes its write.
    static HostsFileService *service = [] {
        auto *runner = new HostsHelperRunner();
        // Development builds' end-to-end tests point it at a scratch file.
        // A set but unusable value reads nothing of /etc/hosts either; the
        // runner refuses every write with the reason.
        const HostsHelperRunner::ScratchHosts scratch = HostsHelperRunner::scratchHosts();
        // The profile is its data folder: another HOME or data home keeps a
        // section of the hosts file of its own.
        const DataPaths &paths = DataPaths::standard();
        QString dataFolder = paths.appSupport();
        if (dataFolder.isEmpty())
            dataFolder = paths.dataHome() + u'/' + QLatin1String(DataPaths::kAppFolderName);
        HostsFileService::Setup setup;
        setup.profile = HostsFileService::profileTag(dataFolder);
        setup.dataFolder = dataFolder;
        return new HostsFileService(*runner, Defaults::shared(),
                                    scratch.set ? scratch.path : QString::fromLatin1(HostsSection::hostsPath), setup);
    }();
    return *service;
}

// --- the reports for the guardian ------------------------------------------------

TamperReportOutbox &TamperReportOutbox::shared()
{
    // Kept for the life of the process: a report on its way at the end goes
    // on until the process ends, and stays in the file when it does not
    // arrive.
    static TamperReportOutbox *outbox
        = new TamperReportOutbox(APIService::shared(), Scheduler::main(), DataPaths::standard().appSupport());
    return *outbox;
}

// --- screen time and the installed applications -------------------------------

ScreenTimeTracker &ScreenTimeTracker::shared()
{
    static ScreenTimeTracker *tracker
        = new ScreenTimeTracker(Workspace::shared(), Clock::system(), Scheduler::main(), DataPaths::standard(),
                                Defaults::shared(), reportThroughBackendClient, installedApplicationName);
    return *tracker;
}

ApplicationCatalogue &ApplicationCatalogue::shared()
{
    static ApplicationCatalogue catalogue(DesktopEntryIndex::standardFolders(), DesktopEntry::messagesLocale(),
                                          Workspace::shared(), [] { return ScreenTimeTracker::shared().appUsage(); });
    return catalogue;
}

QList<InstalledApp> InstalledApp::scan()
{
    return ApplicationCatalogue::shared().scan();
}

// --- the bundle every window and the store get ---------------------------------------

EngineServices EngineServices::shared()
{
    return EngineServices{APIService::shared(),        ProcessMonitorService::shared(),
                          HostsFileService::shared(),  DNSProxyManager::shared(),
                          ScreenTimeTracker::shared(), ApplicationCatalogue::shared(),
                          AppEvents::shared(),         Defaults::shared(),
                          Scheduler::main(),           Clock::system(),
                          DataPaths::standard(),       TamperReportOutbox::shared()};
}

// --- texts -------------------------------------------------------------------------

const LocalizationManager &LocalizationManager::shared()
{
    static const LocalizationManager instance(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                              Defaults::shared().string(keys::kLanguage), QLocale::system());
    return instance;
}
} // namespace qm
