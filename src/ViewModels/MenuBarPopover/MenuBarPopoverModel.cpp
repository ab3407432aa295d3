/*
 * Keeps the tray popover's content current and carries out its controls. The constructor
 * subscribes to change signals from the store, the monitor and, when present, the hosts service.
 * Each of these calls refresh(), which reads a fresh input(), rebuilds the whole content through
 * MenuBarPopoverContent::make and emits contentChanged. perform() routes each action to an event,
 * a clipboard copy, the monitor or the settings opener.
 */
#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"

#include "Platform/AppEvents.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/DesktopActions.h"
#include "Platform/TerminationSignals.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/Shared/StoreFollower.h"

#include <algorithm>

namespace qm {

MenuBarPopoverModel::MenuBarPopoverModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Exactly the values input() reads.
    new StoreFollower(
        m_deps.state,
        {&AppState::isAuthenticatedChanged, &AppState::isBlockingActiveChanged, &AppState::streakChanged,
         &AppState::blockRulesChanged, &AppState::budgetChanged, &AppState::sharingCodeChanged,
         &AppState::isOfflineChanged},
        [this] { refresh(); }, this);
    // The monitor's values live outside the store, so its own signals trigger the rebuild.
    connect(&m_deps.monitor, &ProcessMonitorService::blockedAppAttemptsChanged, this, &MenuBarPopoverModel::refresh);
    connect(&m_deps.monitor, &ProcessMonitorService::activeQuickBlockChanged, this, &MenuBarPopoverModel::refresh);
    // Without a hosts service no signal is connected, and input() reports no websites problem.
    if (m_deps.hosts)
        connect(m_deps.hosts, &HostsFileService::problemChanged, this, &MenuBarPopoverModel::refresh);
    // The first content is built here so content() is usable before any signal fires; no
    // contentChanged is emitted for it.
    m_content = MenuBarPopoverContent::make(input(), m_deps.text);
}

MenuBarPopoverModel::~MenuBarPopoverModel() = default;

MenuBarPopoverInput MenuBarPopoverModel::input() const
{
    const AppState &s = m_deps.state;
    MenuBarPopoverInput in;
    in.isAuthenticated = s.isAuthenticated();
    in.isBlockingActive = s.isBlockingActive();
    in.streakDays = s.streak().currentStreakDays;
    in.blockedAttempts = m_deps.monitor.blockedAppAttempts();
    // Only enabled rules are counted; disabled ones stay in the list but not in the figure.
    in.enabledRules = std::count_if(s.blockRules().begin(), s.blockRules().end(),
                                    [](const BlockRule &rule) { return rule.enabled; });
    in.budget = s.budget();
    in.sharingCode = s.sharingCode();
    in.isOffline = s.isOffline();
    in.quickBlock = m_deps.monitor.activeQuickBlock();
    in.now = m_deps.clock.now();
    in.webAppUrl = m_deps.webAppUrl;
    in.websitesProblem = m_deps.hosts ? m_deps.hosts->problem() : HostsProblem::none;
    return in;
}

void MenuBarPopoverModel::refresh()
{
    // Every change rebuilds the whole content rather than patching it, so no row can keep a stale
    // value.
    m_content = MenuBarPopoverContent::make(input(), m_deps.text);
    emit contentChanged();
}

void MenuBarPopoverModel::perform(MenuBarPopoverContent::Action action)
{
    using Action = MenuBarPopoverContent::Action;
    switch (action) {
    case Action::signIn:
        emit m_deps.events.qmOpenAuthWindow();
        return;
    case Action::copyCode:
        // With no code in the store, an empty string is copied.
        m_deps.desktop.copyText(m_deps.state.sharingCode().value_or(QString()));
        return;
    case Action::copyInviteLink:
        // Uses the same helper as the card's link, so for the same origin and code the copied
        // address matches the card's.
        m_deps.desktop.copyText(
            MenuBarPopoverContent::inviteLink(m_deps.webAppUrl, m_deps.state.sharingCode().value_or(QString())));
        return;
    case Action::endQuickBlock:
        m_deps.monitor.stopQuickBlock();
        return;
    case Action::quickBlock:
        startQuickBlock();
        return;
    case Action::openDashboard:
        m_deps.openSettingsToTab(SettingsTab::Tag::Dashboard);
        return;
    case Action::openTasks:
        m_deps.openSettingsToTab(SettingsTab::Tag::Tasks);
        return;
    case Action::openConnections:
        m_deps.openSettingsToTab(SettingsTab::Tag::Groups);
        return;
    case Action::refresh:
        // The press returns at once: the refresh goes on by itself and
        // reports through the store's values; each press starts one.
        detach(m_deps.state.refreshData(), QStringLiteral("[Popover] Refresh failed: "));
        return;
    case Action::quit:
        // The application's own way out, so its termination work runs.
        leaveApplication();
        return;
    }
}

void MenuBarPopoverModel::startQuickBlock()
{
    // The main window first, then its protection tab, then (once the tab is
    // up to hear it) the quick-block sheet.
    emit m_deps.events.showSettingsWindow();
    emit m_deps.events.qmNavigateToTab(int(SettingsTab::Tag::Protection));
    // Each press gets a fresh id, so two presses keep two timers and each asks for the sheet once.
    const quint64 id = m_nextPending++;
    m_pending[id] = m_deps.scheduler.after(kQuickBlockSheetDelay, [this, id] {
        emit m_deps.events.qmShowQuickBlock();
        // The callback removes its own entry after emitting, so the map holds only timers still
        // waiting.
        m_pending.erase(id);
    });
}

} // namespace qm
