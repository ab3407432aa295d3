// Refresh and sign-out.

#include "State/AppState.h"

#include "Platform/Async.h"
#include "Platform/Log.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"

#include <QPointer>
#include <QSet>

namespace qm {

using namespace Qt::Literals::StringLiterals;

QList<QMTask> AppState::mergeTasks(const QList<QMTask> &assigned, const QList<QMTask> &assignedByMe)
{
    QSet<QString> ids;
    for (const QMTask &task : assigned)
        ids.insert(task.id);
    QList<QMTask> merged = assigned;
    for (const QMTask &task : assignedByMe) {
        // Only the tasks already listed as assigned to the user are left
        // out; repeats within the second list stay as the backend sent them.
        if (!ids.contains(task.id))
            merged.append(task);
    }
    return merged;
}

QCoro::Task<> AppState::refreshData()
{
    if (!m_isAuthenticated)
        co_return;

    QPointer<AppState> self(this);
    const quint64 session = m_session;
    // A sign-out (or the end of the store) while a reply was awaited: nothing
    // of the old session is written back.
    const auto overtaken = [&] { return !self || m_session != session; };
    APIService &api = m_deps.services.api;

    // The three core loads go out together. When one fails the others are
    // no longer awaited: their replies are dropped when they come.
    auto streakTask = api.getStreak();
    auto rulesTask = api.getBlockRules();
    auto devicesTask = api.getDevices();
    try {
        Streak streak = co_await std::move(streakTask);
        if (overtaken())
            co_return;
        setStreak(std::move(streak));
        QList<BlockRule> rules = co_await std::move(rulesTask);
        if (overtaken())
            co_return;
        setBlockRules(std::move(rules));
        QList<QMDevice> devices = co_await std::move(devicesTask);
        if (overtaken())
            co_return;
        setDevices(std::move(devices));
    } catch (const std::exception &error) {
        if (overtaken())
            co_return;
        setIsOffline(true);
        log(u"[AppState] Refresh failed: "_s + userMessage(error));
        co_return;
    }

    auto schedulesLoad = loadSchedules();
    const bool schedulesLoaded = co_await std::move(schedulesLoad);
    if (!schedulesLoaded)
        co_return;

    auto budgetLoad = loadBudget();
    const bool budgetLoaded = co_await std::move(budgetLoad);
    if (!budgetLoaded)
        co_return;

    auto connectionsLoad = loadConnections();
    const bool connectionsLoaded = co_await std::move(connectionsLoad);
    if (!connectionsLoaded)
        co_return;

    auto assignedTask = valueOrNothing(api.getTasks(std::nullopt, u"assignee"_s));
    auto assigned = co_await std::move(assignedTask);
    if (overtaken())
        co_return;
    auto assignedByMeTask = valueOrNothing(api.getTasks(std::nullopt, u"assigner"_s));
    auto assignedByMe = co_await std::move(assignedByMeTask);
    if (overtaken())
        co_return;
    setTasks(mergeTasks(assigned.value_or(QList<QMTask>()), assignedByMe.value_or(QList<QMTask>())));

    auto guardianRulesLoad = loadGuardianRulesForMe();
    const bool guardianRulesLoaded = co_await std::move(guardianRulesLoad);
    if (!guardianRulesLoaded)
        co_return;

    setIsOffline(false);
    syncBlockingState();
    saveToCache();
}

void AppState::logout()
{
    // Whatever load or refresh is still waiting for a reply stops there.
    ++m_session;

    m_heartbeatTimer.reset();
    m_configCheckTimer.reset();
    m_deps.services.monitor.stopMonitoring();
    m_deps.services.tracker.stopTracking();
    m_deps.services.hosts.removeBlocks();

    // The tokens go at once, from memory and disk: no request after this
    // point carries the old session.
    m_deps.services.api.clearTokens();
    // Runs on after this returns; nobody waits for it.
    detach(disableProxyQuietly(m_deps.services.dnsProxy), u"[AppState] DNS proxy disable failed: "_s);

    setCurrentUser(std::nullopt);
    setIsAuthenticated(false);
    setIsOffline(false);
    setBlockRules({});
    setDevices({});
    setTasks({});
    setSchedules({});
    setStreak(Streak{});
    setIsBlockingActive(false);
    setCurrentDeviceId(std::nullopt);
    setBudget(std::nullopt);
    setSharingCode(std::nullopt);
    setConnections({});
    // The next user must not inherit a guardian's rules or mode.
    setSharingConnections({});
    setGuardianRulesForMe({});

    // The emptied store goes to the engine: the old user's applications and
    // sites leave the monitor, the proxy's list and the hosts section, and the
    // guardian's message and mode are cleared.
    syncBlockingState();
    clearCache();
}

QCoro::Task<> AppState::disableProxyQuietly(DNSProxyManager &proxy)
{
    try {
        auto disableTask = proxy.disable();
        co_await std::move(disableTask);
    } catch (...) {
        // Signing out goes on without the proxy switched off.
    }
}

} // namespace qm
