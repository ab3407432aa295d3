#include "ViewModels/SettingsTabs/DashboardModel.h"

#include "Platform/Async.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "State/AppState.h"
#include "State/BlockListPreview.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

DashboardModel::DashboardModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    if (!m_deps.blockList) {
        m_deps.blockList = [folders = m_deps.state.blockListFolders()](const QString &category) {
            return BlockListPreview::cached(category, folders);
        };
    }
    new StoreFollower(
        m_deps.state,
        {&AppState::isBlockingActiveChanged, &AppState::budgetChanged, &AppState::streakChanged,
         &AppState::blockRulesChanged, &AppState::devicesChanged, &AppState::tasksChanged, &AppState::schedulesChanged},
        [this] { reload(); }, this);
    // The blocking card counts attempts as they happen, not only at the
    // next change of the store.
    connect(&m_deps.monitor, &ProcessMonitorService::blockedAppAttemptsChanged, this, &DashboardModel::reload);
    if (m_deps.hosts)
        connect(m_deps.hosts, &HostsFileService::problemChanged, this, &DashboardModel::reload);
    reload();
    refresh();
}

DashboardModel::~DashboardModel() = default;

void DashboardModel::visitedAgain()
{
    refresh();
}

void DashboardModel::viewAllTasks()
{
    if (m_deps.openSettingsToTab)
        m_deps.openSettingsToTab(SettingsTab::Tag::Tasks);
}

void DashboardModel::refresh()
{
    // The store publishes what it finds; the tab redraws through the
    // follower while it lives. The refresh never throws.
    detach(m_deps.state.refreshData(), QStringLiteral("[Dashboard] Refresh failed: "));
}

void DashboardModel::reload()
{
    const AppState &state = m_deps.state;
    DashboardContent content = DashboardContent::make(
        DashboardInput{
            .isBlockingActive = state.isBlockingActive(),
            .budget = state.budget(),
            .streakDays = state.streak().currentStreakDays,
            .blockedAttempts = m_deps.monitor.blockedAppAttempts(),
            .rules = state.blockRules(),
            .devices = state.devices(),
            .tasks = state.tasks(),
            .schedules = state.schedules(),
            .websitesProblem = m_deps.hosts ? m_deps.hosts->problem() : HostsProblem::none,
        },
        m_deps.blockList, m_deps.text);
    // A refresh that brings the same values back redraws nothing.
    if (content == m_content)
        return;
    m_content = std::move(content);
    emit contentChanged();
}

} // namespace qm
