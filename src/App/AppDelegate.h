#pragma once

#include "App/Screens/ShellContext.h"
#include "Platform/Scheduler.h"
#include "Services/EngineServices.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/Shell/WindowChoice.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class APIService;
class AppEvents;
class AppState;
class Clock;
class DNSProxyManager;
class DataPaths;
class DesktopActions;
class Defaults;
class Scheduler;
class FreedesktopNotifier;
class HostsFileService;
class ManagedWindows;
class AuthModel;
class OnboardingFlowModel;
class ProcessMonitorService;
class ScreenTimeTracker;
class ShortcutFilter;
class StatusItem;
class TamperReportOutbox;

// The application's delegate and its composition root: it builds the one
// store and hands every window one ShellContext; it keeps the tray icon and
// its popover, the gate windows (onboarding, sign-in, maintenance, required
// update) and the main window; it moves the user between the gate windows as
// the store changes, starts the blocking services once somebody is signed
// in, turns clicks on notifications into tabs of the main window and ends
// the process in order. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // The screens, one builder each, so that a screen is swapped in one place.
    struct Screens
    {
        std::function<QWidget *(ShellContext &)> popover;
        // Given the wizard's state for this window, which the delegate owns.
        std::function<QWidget *(ShellContext &, OnboardingFlowModel &)> onboarding;
        std::function<QWidget *(ShellContext &)> auth;
        std::function<QWidget *(ShellContext &)> maintenance;
        std::function<QWidget *(ShellContext &)> forceUpdate;
        std::function<QWidget *(ShellContext &, SettingsTab::Tag startTab)> settings;

        // The application's own screens.
        static Screens standard();
    };

    struct Deps
    {
        EngineServices services;
        // Our notifications and clicks on them.
        FreedesktopNotifier &notifier;
        // Opening addresses and copying text, for the windows' models.
        DesktopActions &desktop;
        Screens screens;

        // The process's own services.
        static Deps shared();
    };

    // Why remote notifications cannot be registered on this system.
    static const char *const kRemoteNotificationsUnavailable;

    explicit AppDelegate(Deps deps, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch: the icon, the notification permission, the store, the tray
    // and popover, the shortcuts and the sign-in requests; then the start-up
    // load (which opens the first window) and the window-state tracking.
    void applicationDidFinishLaunching();
    // The end: a tamper report in permanent mode (waited for at most 2.0 s),
    // then the monitor and the screen-time tracking stop. The hosts section
    // and the DNS proxy stay.
    void applicationWillTerminate();
    // The tamper report of a program that ends in the guardian's permanent
    // mode, kept by the outbox and waited for at most 2.0 s: what has not
    // gone out by then goes at the next start.
    static void reportEndInPermanentMode(TamperReportOutbox &outbox);

    void setupMenuBar();
    void togglePopover();
    void setupGlobalShortcuts();
    void observeWindowRequests();
    // Opens the main window (building it when needed), then shows the tab.
    void openSettingsToTab(SettingsTab::Tag tab);
    // The protection tab, then its quick-block sheet, as the popover's row.
    void openQuickBlock();
    // Brings the gate window forward, or builds it.
    void openWindow(const QString &id);
    // A later launch asked this one to show itself.
    void present();

    void registerForPushNotifications();
    void didFailToRegisterForRemoteNotifications(const QString &reason);
    // A click on one of our notifications.
    void didReceiveNotificationResponse(const QVariantMap &userInfo);
    void handleNotificationAction(const QString &type, const QVariantMap &userInfo);
    // The main-window tab a notification type opens; none for other types.
    static std::optional<SettingsTab::Tag> tabForNotificationType(const QString &type);

    // Switches the blocking on for a signed-in user. Harmless when repeated.
    void startServices();

    // The store's collaborators, from the delegate's.
    static AppState::Deps stateDeps(const Deps &deps);

    AppState *appState() const { return m_state.get(); }
    AuthModel *signIn() const { return m_signIn.get(); }
    // The wizard of the onboarding window last built, if any.
    OnboardingFlowModel *onboarding() const { return m_onboarding.get(); }
    ShellContext *context() const { return m_context.get(); }
    StatusItem *statusItem() const { return m_statusItem.get(); }
    ManagedWindows &managedWindows() const { return *m_windows; }
    QWidget *settingsWindow() const { return m_settings; }

private:
    WindowStateSnapshot snapshot() const;
    void scheduleTick();
    void tick();
    // The first window after a load, or the services.
    void openFirstWindow();
    QCoro::Task<> startUp();
    void carryOut(const WindowStep &step);
    void showSettingsWindow(SettingsTab::Tag startTab);
    QWidget *buildOnboarding();
    // Tells the guardian, in permanent mode only, that the hosts section
    // cannot be kept in place, so websites are not blocked.
    void reportHostsTampering(const QString &details);

    Deps m_deps;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AuthModel> m_signIn;
    // A new one for each onboarding window built (page 0, no answers).
    // Declared before the windows, so that they go first.
    std::unique_ptr<OnboardingFlowModel> m_onboarding;
    // The wizard's window content, while it is there.
    QPointer<QWidget> m_onboardingContent;
    std::unique_ptr<ShellContext> m_context;
    std::unique_ptr<ManagedWindows> m_windows;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<ShortcutFilter> m_shortcuts;
    // The quick-block sheet asked for once its tab is up.
    Scheduler::TimerPtr m_quickBlockSheet;
    QPointer<QWidget> m_settings;

    WindowMemory m_memory;
    bool m_tracking = false;
    // The last load stopped at maintenance or a required update: the load
    // the store runs when that gate clears decides the next window.
    bool m_stoppedAtGate = false;
    bool m_tickScheduled = false;
    bool m_terminated = false;
};

} // namespace qm
