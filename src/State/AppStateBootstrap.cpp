// The start-up load.

#include "State/AppState.h"

#include "Models/Vocabulary.h"
#include "Platform/Log.h"
#include "Services/APIService.h"
#include "Services/ScreenTimeTracker.h"

#include <QPointer>

namespace qm {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> AppState::bootstrap()
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    const auto overtaken = [&] { return !self || m_session != session; };
    APIService &api = m_deps.services.api;

    auto checkAppConfigTask = checkAppConfigWithin(kStartConfigLimit);
    co_await std::move(checkAppConfigTask);
    if (overtaken())
        co_return;
    if (m_isMaintenanceMode || m_requiresForceUpdate) {
        // Keep asking, so that the load resumes when the gate clears.
        m_stoppedAtGate = true;
        startConfigCheckTimer();
        co_return;
    }
    m_stoppedAtGate = false;
    // The gates come before the wizard too: a first start during maintenance
    // shows the maintenance window, not a wizard and a sign-in that lead
    // nowhere.
    if (m_isOnboarding)
        co_return;

    api.loadTokens();
    if (!api.isAuthenticated()) {
        setIsAuthenticated(false);
        co_return;
    }

    loadFromCache();

    // The three loads that decide between signed in, signed out and offline.
    QString failedStep;
    try {
        failedStep = u"[AppState] getStreak failed: "_s;
        auto streakTask = api.getStreak();
        Streak streak = co_await std::move(streakTask);
        if (overtaken())
            co_return;
        setStreak(std::move(streak));

        failedStep = u"[AppState] getBlockRules failed: "_s;
        auto blockRulesTask = api.getBlockRules();
        QList<BlockRule> rules = co_await std::move(blockRulesTask);
        if (overtaken())
            co_return;
        setBlockRules(std::move(rules));

        failedStep = u"[AppState] getDevices failed: "_s;
        auto devicesTask = api.getDevices();
        QList<QMDevice> devices = co_await std::move(devicesTask);
        if (overtaken())
            co_return;
        setDevices(std::move(devices));
        setIsAuthenticated(true);
        setIsOffline(false);
    } catch (const std::exception &error) {
        if (overtaken())
            co_return;
        log(failedStep + diagnosticText(error));
        const auto *apiError = dynamic_cast<const APIError *>(&error);
        if (apiError && apiError->kind() == APIError::Kind::unauthorized) {
            // A failed renewal has also announced the end of the session,
            // and the sign-out follows from there.
            setIsAuthenticated(false);
            co_return;
        }
        // Start from the snapshot, as the backend cannot be reached.
        setIsOffline(true);
        loadFromCache();
        setIsAuthenticated(true);
        log(u"[AppState] Bootstrap failed (offline): "_s + userMessage(error));
        startHeartbeat();
        startConfigCheckTimer();
        m_deps.services.tracker.startTracking();
        co_return;
    }

    // The rest of the user's data; a failure empties only its own value.
    auto schedulesLoad = loadSchedules();
    const bool schedulesLoaded = co_await std::move(schedulesLoad);
    if (!schedulesLoaded)
        co_return;

    auto tasksTask = valueOrNothing(api.getTasks());
    auto tasks = co_await std::move(tasksTask);
    if (overtaken())
        co_return;
    setTasks(tasks.value_or(QList<QMTask>()));

    auto budgetLoad = loadBudget();
    const bool budgetLoaded = co_await std::move(budgetLoad);
    if (!budgetLoaded)
        co_return;

    auto meTask = valueOrNothing(api.getMe());
    auto user = co_await std::move(meTask);
    if (overtaken())
        co_return;
    setCurrentUser(std::move(user));

    auto mySharingCodeTask = valueOrNothing(api.getMySharingCode());
    const std::optional<std::optional<SharingCode>> code = co_await std::move(mySharingCodeTask);
    if (overtaken())
        co_return;
    if (code && *code)
        setSharingCode((*code)->code);

    auto connectionsLoad = loadConnections();
    const bool connectionsLoaded = co_await std::move(connectionsLoad);
    if (!connectionsLoaded)
        co_return;

    auto guardianRulesLoad = loadGuardianRulesForMe();
    const bool guardianRulesLoaded = co_await std::move(guardianRulesLoad);
    if (!guardianRulesLoaded)
        co_return;

    setCurrentDeviceId(firstOwnDeviceId(m_devices));
    auto registerThisComputerIfMissingTask = registerThisComputerIfMissing();
    co_await std::move(registerThisComputerIfMissingTask);
    if (overtaken())
        co_return;

    syncBlockingState();
    saveToCache();
    startHeartbeat();
    startConfigCheckTimer();
    m_deps.services.tracker.startTracking();
}

} // namespace qm
