#include "App/AppDelegate.h"

#include "App/Screens/OnboardingPages.h"
#include "App/Screens/SettingsScreens.h"
#include "BuildConfig.h"
#include "Platform/AppEvents.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/FileIconEngine.h"
#include "Platform/FreedesktopNotifier.h"
#include "Platform/Log.h"
#include "Platform/ResourceBundle.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemDesktopActions.h"
#include "Platform/TerminationSignals.h"
#include "Platform/Workspace.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "Services/TamperReportOutbox.h"
#include "State/AppState.h"
#include "ViewModels/AppGate/ForceUpdateModel.h"
#include "ViewModels/AppGate/MaintenanceModel.h"
#include "ViewModels/Auth/AuthModel.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"
#include "ViewModels/Onboarding/OnboardingFlowModel.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"
#include "ViewModels/Onboarding/SystemPermissionChecks.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/AppGate/ForceUpdateView.h"
#include "Views/AppGate/MaintenanceView.h"
#include "Views/Auth/AuthView.h"
#include "Views/MenuBarPopover/MenuBarPopoverView.h"
#include "Views/Onboarding/OnboardingFlow.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/Shell/ManagedWindows.h"
#include "Views/Shell/ScreenHost.h"
#include "Views/Shell/ShortcutFilter.h"
#include "Views/Shell/StatusItem.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPermanentMode = u"permanent"_s;

} // namespace

const char *const AppDelegate::kRemoteNotificationsUnavailable
    = "Remote notifications are not available on this system";

AppDelegate::Screens AppDelegate::Screens::standard()
{
    Screens screens;
    screens.popover = [](ShellContext &context) {
        return hostScreen<MenuBarPopoverView>(new MenuBarPopoverModel(
            {context.state, context.services.monitor, context.services.events, context.openSettingsToTab,
             context.services.clock, context.services.scheduler, QString::fromLatin1(build::kWebAppUrl),
             context.desktop, context.text, &context.services.hosts}));
    };
    screens.onboarding = [](ShellContext &context, OnboardingFlowModel &model) {
        return new OnboardingFlow(model, standardOnboardingPages(context), context.text);
    };
    screens.auth = [](ShellContext &context) { return new AuthView(*context.signIn); };
    screens.maintenance = [](ShellContext &context) {
        return hostScreen<MaintenanceView>(new MaintenanceModel({context.state, context.text}));
    };
    screens.forceUpdate = [](ShellContext &context) {
        return hostScreen<ForceUpdateView>(
            new ForceUpdateModel({context.state, context.desktop, QString::fromLatin1(build::kVersion), context.text}));
    };
    screens.settings
        = [](ShellContext &context, SettingsTab::Tag startTab) { return makeSettingsWindow(context, startTab); };
    return screens;
}

AppDelegate::AppDelegate(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_windows(std::make_unique<ManagedWindows>(TextLookup::translated()))
{
    connect(m_windows.get(), &ManagedWindows::opened, this,
            [](const QString &id) { log(u"[Quillmoor] Window opened: "_s + id); });
    connect(m_windows.get(), &ManagedWindows::closed, this,
            [](const QString &id) { log(u"[Quillmoor] Window closed: "_s + id); });
    // A refused hosts section leaves the websites unblocked; in permanent
    // mode the guardian hears of it once, as the refusal begins (the asks
    // that follow it are the same refusal).
    connect(&m_deps.services.hosts, &HostsFileService::isRefusedChanged, this, [this](bool refused) {
        if (refused)
            reportHostsTampering(
                u"Website blocking was refused on this computer: the administrator's password was not given"_s);
    });
    // So does an authentication agent ended after it answered: every later
    // ask finds no prompt to show, and websites stay unblocked.
    connect(&m_deps.services.hosts, &HostsFileService::authenticationAgentGone, this, [this] {
        reportHostsTampering(u"Websites are not blocked on this computer: the password prompt is no longer available "
                             "(the authentication agent that showed it has gone)"_s);
    });
}

void AppDelegate::reportHostsTampering(const QString &details)
{
    if (m_deps.services.monitor.guardianFlexibilityMode() != kPermanentMode)
        return;
    m_deps.services.tamperReports.reportTampering(u"tampering_detected"_s, details);
}

AppDelegate::~AppDelegate()
{
    if (m_shortcuts)
        qApp->removeEventFilter(m_shortcuts.get());
    delete m_settings.data();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The application icon; a missing or unreadable file leaves Qt's own.
    // Read as the PNG it is: guessing its format would load every image
    // format plugin on the start path. Read again whenever a window is made:
    // its pixels are not kept while the program waits in the tray.
    const QIcon icon = FileIconEngine::icon(ResourceBundle::module().resourcePath(u"appicon-256.png"_s), "png");
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    connect(&m_deps.notifier, &FreedesktopNotifier::notificationTapped, this,
            &AppDelegate::didReceiveNotificationResponse);
    registerForPushNotifications();

    m_state = std::make_unique<AppState>(stateDeps(m_deps));
    // The sign-in registers this computer under the name the store uses.
    const EngineServices &services = m_deps.services;
    m_signIn = std::make_unique<AuthModel>(AuthModel::Deps{services.api,
                                                           services.defaults,
                                                           services.scheduler,
                                                           services.clock,
                                                           AuthModel::Store::of(*m_state),
                                                           stateDeps(m_deps).computerName,
                                                           m_deps.desktop,
                                                           {},
                                                           TextLookup::translated()});
    m_context = std::make_unique<ShellContext>(ShellContext{*m_state, services, m_deps.desktop,
                                                            [this](SettingsTab::Tag tab) { openSettingsToTab(tab); },
                                                            TextLookup::translated(), m_signIn.get()});
    const auto content = [this](std::function<QWidget *(ShellContext &)> make) -> ManagedWindows::ContentFactory {
        return [this, make] { return make ? make(*m_context) : nullptr; };
    };
    m_windows->setContent(QString::fromLatin1(windowids::kOnboarding), [this] { return buildOnboarding(); });
    m_windows->setContent(QString::fromLatin1(windowids::kAuth), content(m_deps.screens.auth));
    m_windows->setContent(QString::fromLatin1(windowids::kMaintenance), content(m_deps.screens.maintenance));
    m_windows->setContent(QString::fromLatin1(windowids::kForceUpdate), content(m_deps.screens.forceUpdate));

    setupMenuBar();
    setupGlobalShortcuts();
    observeWindowRequests();
    connect(&m_deps.services.events, &AppEvents::showSettingsWindow, this,
            [this] { showSettingsWindow(SettingsTab::Tag::Dashboard); });

    // The start-up load, then the first window; the load the store runs
    // when a gate it stopped at clears picks the window again.
    connect(m_state.get(), &AppState::loadFinished, this, &AppDelegate::openFirstWindow);
    detach(startUp(), u"[Quillmoor] Start-up failed: "_s);

    // The window-state tracking: a tick whenever one of the values it reads
    // changes, coalesced into one per turn of the event loop, so that an idle
    // program does not wake up for it.
    m_memory = WindowMemory::startingFrom(snapshot());
    m_tracking = true;
    for (auto signal : {&AppState::isMaintenanceModeChanged, &AppState::requiresForceUpdateChanged,
                        &AppState::isOnboardingChanged, &AppState::isAuthenticatedChanged})
        connect(m_state.get(), signal, this, &AppDelegate::scheduleTick);
    scheduleTick();
}

QWidget *AppDelegate::buildOnboarding()
{
    if (!m_deps.screens.onboarding || !m_context || !m_state)
        return nullptr;
    // A new window starts the wizard again. The old wizard goes once its
    // window, on its way out too, has gone: nothing runs in it after that.
    // A permissions run going in it ends first.
    if (m_onboarding) {
        OnboardingFlowModel *old = m_onboarding.release();
        if (m_onboardingContent)
            connect(m_onboardingContent.data(), &QObject::destroyed, old, &OnboardingFlowModel::retire);
        else
            old->retire();
    }
    // The permissions page reads this session, the hosts helper and the
    // autostart entry; the checks live as long as the wizard's maker.
    EngineServices &services = m_deps.services;
    auto checks = std::make_shared<SystemPermissionChecks>(SystemPermissionChecks::Deps{Workspace::shared()});
    auto makePermissions = [&dns = services.dnsProxy, &hosts = services.hosts, &monitor = services.monitor, checks] {
        return std::make_unique<PermissionsPageModel>(
            PermissionsPageModel::Deps{dns, hosts, *checks, TextLookup::translated(), &monitor.browserAccess()});
    };
    m_onboarding = std::make_unique<OnboardingFlowModel>(
        OnboardingFlowModel::Deps{*m_state, services.defaults, makePermissions});
    m_onboardingContent = m_deps.screens.onboarding(*m_context, *m_onboarding);
    return m_onboardingContent;
}

QCoro::Task<> AppDelegate::startUp()
{
    QPointer<AppDelegate> self(this);
    auto bootstrapTask = m_state->bootstrap();
    co_await std::move(bootstrapTask);
    if (self)
        self->openFirstWindow();
}

AppState::Deps AppDelegate::stateDeps(const Deps &deps)
{
    AppState::Deps state{deps.services};
    // Development builds' end-to-end tests see a guardian's change arrive
    // without waiting five minutes for it.
    if (build::kDevelopmentBuild) {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("QM_TEST_HEARTBEAT_SECONDS", &ok);
        if (ok && seconds > 0)
            state.heartbeatInterval = std::chrono::seconds(seconds);
    }
    return state;
}

AppDelegate::Deps AppDelegate::Deps::shared()
{
    // The desktop's browser and clipboard, for the life of the process.
    static SystemDesktopActions desktop;
    return Deps{EngineServices::shared(), FreedesktopNotifier::shared(), desktop, Screens::standard()};
}

WindowStateSnapshot AppDelegate::snapshot() const
{
    return {m_state->isMaintenanceMode(), m_state->requiresForceUpdate(), m_state->isOnboarding(),
            m_state->isAuthenticated(), m_stoppedAtGate};
}

void AppDelegate::scheduleTick()
{
    if (!m_tracking || m_tickScheduled)
        return;
    m_tickScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_tickScheduled = false;
        tick();
    });
}

void AppDelegate::tick()
{
    if (!m_tracking || !m_state)
        return;
    for (const WindowStep &step : WindowChoice::tick(m_memory, snapshot()))
        carryOut(step);
}

void AppDelegate::openFirstWindow()
{
    if (!m_state || m_terminated)
        return;
    // What changed during the load is settled first (a gate's window
    // closes), without the sign-in window the load is about to decide on.
    tick();
    const WindowStateSnapshot state = snapshot();
    m_stoppedAtGate = state.isMaintenanceMode || state.requiresForceUpdate;
    const WindowStep first = WindowChoice::firstWindow(state);
    if (first.kind == WindowStep::Kind::StartServices) {
        // The load signed in part-way, and the tick that followed (or the one
        // just above) started the services already: a second start would set
        // everything up, and log it, twice.
        if (m_memory.wasAuthenticated)
            return;
        // Started here: no later tick starts them again for this sign-in.
        m_memory.wasAuthenticated = true;
    }
    carryOut(first);
}

void AppDelegate::carryOut(const WindowStep &step)
{
    switch (step.kind) {
    case WindowStep::Kind::Close:
        m_windows->close(step.windowId);
        break;
    case WindowStep::Kind::Open:
        openWindow(step.windowId);
        break;
    case WindowStep::Kind::StartServices:
        startServices();
        break;
    case WindowStep::Kind::OpenDashboard:
        openSettingsToTab(SettingsTab::Tag::Dashboard);
        break;
    }
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Nothing moves windows or starts services while the process ends.
    m_tracking = false;

    if (m_deps.services.monitor.guardianFlexibilityMode() == kPermanentMode)
        reportEndInPermanentMode(m_deps.services.tamperReports);
    m_deps.services.monitor.stopMonitoring();
    m_deps.services.tracker.stopTracking();
    // A sign-in held only in memory (its store failed on a full disk) is
    // lost with the process: one last try.
    if (!m_deps.services.api.storeUnsavedTokens())
        log(u"[Quillmoor] Could not store the sign-in before quitting; the next start is signed out"_s);
    if (m_shortcuts) {
        qApp->removeEventFilter(m_shortcuts.get());
        m_shortcuts.reset();
    }
}

void AppDelegate::reportEndInPermanentMode(TamperReportOutbox &outbox)
{
    // In the outbox's file before it goes out: a report that does not arrive
    // before the end goes at the next start.
    outbox.reportTampering(u"app_deletion_attempt"_s, u"App terminated while in permanent mode"_s);
    if (!outbox.isSending())
        return;
    // The attempt needs the event loop, so the wait is one of its own,
    // bounded all the same.
    QEventLoop wait;
    connect(&outbox, &TamperReportOutbox::settled, &wait, &QEventLoop::quit);
    QTimer::singleShot(2000, &wait, &QEventLoop::quit);
    wait.exec();
}

void AppDelegate::setupMenuBar()
{
    m_statusItem = std::make_unique<StatusItem>([this]() -> QWidget * {
        return m_deps.screens.popover && m_context ? m_deps.screens.popover(*m_context) : nullptr;
    });
    m_statusItem->setUp();
}

void AppDelegate::togglePopover()
{
    if (m_statusItem)
        m_statusItem->togglePopover();
}

void AppDelegate::present()
{
    if (m_statusItem)
        m_statusItem->present();
}

void AppDelegate::setupGlobalShortcuts()
{
    QPointer<AppDelegate> self(this);
    m_shortcuts = std::make_unique<ShortcutFilter>(
        ShortcutFilter::Actions{[self](SettingsTab::Tag tab) {
                                    if (self)
                                        self->openSettingsToTab(tab);
                                },
                                [self] {
                                    if (self && self->m_state)
                                        detach(self->m_state->refreshData(), u"[AppState] Refresh failed: "_s);
                                },
                                [self] {
                                    if (self)
                                        self->openQuickBlock();
                                },
                                // The application's own way out, so its termination work runs.
                                [] { leaveApplication(); }});
    qApp->installEventFilter(m_shortcuts.get());
}

void AppDelegate::observeWindowRequests()
{
    connect(
        &m_deps.services.events, &AppEvents::qmOpenAuthWindow, this,
        [this] { openWindow(QString::fromLatin1(windowids::kAuth)); }, Qt::QueuedConnection);
}

void AppDelegate::showSettingsWindow(SettingsTab::Tag startTab)
{
    if (!m_settings) {
        if (!m_context || !m_deps.screens.settings)
            return;
        m_settings = m_deps.screens.settings(*m_context, startTab);
        if (!m_settings)
            return;
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void AppDelegate::openSettingsToTab(SettingsTab::Tag tab)
{
    // The window first, so that a window that was closed follows the tab too.
    showSettingsWindow(tab);
    emit m_deps.services.events.qmNavigateToTab(int(tab));
}

void AppDelegate::openQuickBlock()
{
    openSettingsToTab(SettingsTab::Tag::Protection);
    // A new request replaces one still waiting: one sheet, not two.
    m_quickBlockSheet = m_deps.services.scheduler.after(MenuBarPopoverModel::kQuickBlockSheetDelay,
                                                        [this] { emit m_deps.services.events.qmShowQuickBlock(); });
}

void AppDelegate::openWindow(const QString &id)
{
    m_windows->open(id, m_state != nullptr);
}

void AppDelegate::registerForPushNotifications()
{
    QPointer<AppDelegate> self(this);
    m_deps.notifier.requestAuthorization([self](bool granted, const std::optional<QString> &error) {
        if (error) {
            // Nobody refused anything: no notification service answers on
            // this session (or there is no session bus), so nothing can be
            // shown. Said as such, so that it is not read as a failed sign-in.
            log(u"[Quillmoor] Desktop notifications unavailable, no notification service answered: "_s + *error);
            return;
        }
        // This system has no remote notifications: registering fails at once.
        if (granted && self)
            self->didFailToRegisterForRemoteNotifications(QString::fromLatin1(kRemoteNotificationsUnavailable));
    });
}

void AppDelegate::didFailToRegisterForRemoteNotifications(const QString &reason)
{
    log(u"[Quillmoor] Failed to register for remote notifications: "_s + reason);
}

void AppDelegate::didReceiveNotificationResponse(const QVariantMap &userInfo)
{
    const QVariant type = userInfo.value(u"type"_s);
    if (type.typeId() != QMetaType::QString)
        return;
    log(u"[Quillmoor] Notification tapped: "_s + type.toString());
    handleNotificationAction(type.toString(), userInfo);
}

void AppDelegate::handleNotificationAction(const QString &type, const QVariantMap &)
{
    if (const std::optional<SettingsTab::Tag> tab = tabForNotificationType(type))
        openSettingsToTab(*tab);
}

std::optional<SettingsTab::Tag> AppDelegate::tabForNotificationType(const QString &type)
{
    static const QHash<QString, SettingsTab::Tag> tabs{
        {u"block_alert"_s, SettingsTab::Tag::Dashboard},     {u"streak_milestone"_s, SettingsTab::Tag::Dashboard},
        {u"streak_risk"_s, SettingsTab::Tag::Dashboard},     {u"daily_summary"_s, SettingsTab::Tag::Dashboard},
        {u"unblock_request"_s, SettingsTab::Tag::Dashboard}, {u"authority_request"_s, SettingsTab::Tag::Dashboard},
        {u"limit_warning"_s, SettingsTab::Tag::Dashboard},   {u"budget_warning"_s, SettingsTab::Tag::Dashboard},
        {u"task_completed"_s, SettingsTab::Tag::Tasks},      {u"task_approved"_s, SettingsTab::Tag::Tasks},
        {u"task_assigned"_s, SettingsTab::Tag::Tasks},
    };
    const auto found = tabs.constFind(type);
    return found == tabs.cend() ? std::nullopt : std::optional<SettingsTab::Tag>(*found);
}

void AppDelegate::startServices()
{
    if (!m_state)
        return;
    // Application blocking first: nothing after it can keep it off.
    m_deps.services.monitor.startMonitoring();
    // The section gets the list the store's last hand-over gave it (rules'
    // domains and their categories' lists), never a shorter one of its own;
    // a write that failed then (a dismissed password prompt) is tried again.
    const QStringList domains = m_deps.services.hosts.ruleDomains();
    if (!domains.isEmpty())
        m_deps.services.hosts.applyBlocks(domains);
    m_state->markBlockingActive();
    // Waits for the user's approval of the extension on a first launch.
    detach(m_deps.services.dnsProxy.fullSetup(), u"[DNSProxy] Setup failed: "_s);
    log(u"[Quillmoor] Services started"_s);
}

} // namespace qm
