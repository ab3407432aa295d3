// The heartbeat and the configuration check.

#include "State/AppState.h"

#include "Models/EffectiveRulesResponse.h"
#include "Models/Json.h"
#include "Platform/Async.h"
#include "Platform/Log.h"
#include "Services/APIService.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {
// Minutes reported as used today at the least.
constexpr qint64 kLowestReportedUsage = 5;
const QString kVersionWithoutOne = u"1.0.0"_s;

// The numbers of a version text: pieces between dots that are a whole
// number (an optional sign, digits) within 64 bits; other pieces drop out.
QList<qint64> versionNumbers(const QString &version)
{
    static const QRegularExpression wholeNumber(u"^[+-]?[0-9]+$"_s);
    QList<qint64> numbers;
    for (const QString &piece : version.split(u'.', Qt::SkipEmptyParts)) {
        if (!wholeNumber.match(piece).hasMatch())
            continue;
        bool fits = false;
        const qint64 number = piece.toLongLong(&fits);
        if (fits)
            numbers.append(number);
    }
    return numbers;
}
} // namespace

bool AppState::isVersion(const QString &a, const QString &lessThan)
{
    const QList<qint64> left = versionNumbers(a);
    const QList<qint64> right = versionNumbers(lessThan);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

void AppState::startHeartbeat()
{
    m_heartbeatTimer.reset();
    // The timer belongs to the store, so the store is there at every tick.
    // Each tick runs its own sequence; a slow one does not hold up the next.
    m_heartbeatTimer = m_deps.services.scheduler.every(
        m_deps.heartbeatInterval, [this] { detach(sendHeartbeat(), u"[AppState] Heartbeat failed: "_s); });
}

void AppState::startConfigCheckTimer()
{
    m_configCheckTimer.reset();
    m_configCheckTimer = m_deps.services.scheduler.every(std::chrono::seconds(kConfigCheckIntervalSeconds), [this] {
        detach(checkConfigAndResume(), u"[AppState] Config check failed: "_s);
    });
}

QCoro::Task<> AppState::sendHeartbeat()
{
    // What a guardian holds is checked beside the reports and the budget, not
    // behind them: a reply that drips in there must not hold back the
    // guardian's word.
    auto guardianCheck = checkGuardianHold();
    auto reports = reportAndFetchBudget();
    co_await std::move(reports);
    co_await std::move(guardianCheck);
}

QCoro::Task<> AppState::reportAndFetchBudget()
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    // A sign-out meanwhile: nothing more is sent for the old user, and
    // nothing of theirs lands in the store or the monitor.
    const auto overtaken = [&] { return !self || m_session != session; };
    APIService &api = m_deps.services.api;

    const std::optional<QString> deviceId = m_currentDeviceId;
    const qint64 attempts = m_deps.services.monitor.blockedAppAttempts();
    if (deviceId) {
        try {
            auto sendHeartbeatTask = api.sendHeartbeat(*deviceId, attempts);
            co_await std::move(sendHeartbeatTask);
        } catch (...) {
        }
        if (overtaken())
            co_return;
    }

    try {
        auto reportUsageTask
            = api.reportUsage(std::max<qint64>(m_deps.services.tracker.todayTotal(), kLowestReportedUsage));
        co_await std::move(reportUsageTask);
    } catch (...) {
    }
    if (overtaken())
        co_return;

    auto reportToBackendTask = m_deps.services.tracker.reportToBackend();
    co_await std::move(reportToBackendTask);
    if (overtaken())
        co_return;

    // A fetch still waiting from an earlier tick brings the budget in time;
    // another request beside it would only add to the load.
    if (m_budgetFetchInFlight)
        co_return;
    m_budgetFetchInFlight = true;
    std::optional<ScreenTimeBudget> budget;
    const quint64 asked = m_budgetOrder.ask();
    try {
        auto screenTimeBudgetTask = api.getScreenTimeBudget();
        budget = co_await std::move(screenTimeBudgetTask);
    } catch (...) {
        // The budget in force stays until a check succeeds.
    }
    if (!self)
        co_return;
    m_budgetFetchInFlight = false;
    if (overtaken() || !budget || !m_budgetOrder.isNewer(asked))
        co_return;
    m_budgetOrder.take(asked);
    setBudget(budget);
    m_deps.services.monitor.updateBudget(budget);
}

QCoro::Task<> AppState::checkGuardianHold()
{
    // One check at a time: a slow one is not joined by the next tick's.
    if (!m_isAuthenticated || m_guardianCheckInFlight)
        co_return;
    m_guardianCheckInFlight = true;
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    APIService &api = m_deps.services.api;

    auto connectionsTask = valueOrNothing(api.getSharingConnections());
    const quint64 connectionsAsked = m_connectionsOrder.ask();
    std::optional<QList<SharingConnection>> connections = co_await std::move(connectionsTask);
    if (!self)
        co_return;
    std::optional<QList<GuardianBlockRule>> rules;
    quint64 rulesAsked = 0;
    if (m_session == session) {
        auto effectiveTask = valueOrNothing(api.getEffectiveRules());
        rulesAsked = m_guardianRulesOrder.ask();
        std::optional<EffectiveRulesResponse> effective = co_await std::move(effectiveTask);
        if (!self)
            co_return;
        if (effective)
            rules = guardianRulesFromEffective(effective->rules);
    }
    m_guardianCheckInFlight = false;
    // A sign-out meanwhile: the next user gets nothing of this one's guardian.
    if (m_session != session)
        co_return;

    // An answer asked for before one a load has since put in the store is
    // older news: it is dropped, not taken for a change.
    if (connections && !m_connectionsOrder.isNewer(connectionsAsked))
        connections.reset();
    if (rules && !m_guardianRulesOrder.isNewer(rulesAsked))
        rules.reset();
    if (connections)
        m_connectionsOrder.take(connectionsAsked);
    if (rules)
        m_guardianRulesOrder.take(rulesAsked);

    // A failed request changes nothing (and the store stays online); what
    // did arrive is taken, and blocking follows only when it changed.
    const bool connectionsChanged
        = connections && encodeJsonBytes(*connections) != encodeJsonBytes(m_sharingConnections);
    const bool rulesChanged = rules && encodeJsonBytes(*rules) != encodeJsonBytes(m_guardianRulesForMe);
    if (!connectionsChanged && !rulesChanged)
        co_return;
    if (connectionsChanged) {
        setConnections(*connections);
        setSharingConnections(m_connections);
    }
    if (rulesChanged)
        setGuardianRulesForMe(std::move(*rules));
    log(u"[AppState] A guardian's settings changed; blocking updated"_s);
    syncBlockingState();
    saveToCache();
}

QCoro::Task<> AppState::checkAppConfig()
{
    QPointer<AppState> self(this);
    AppConfig config;
    try {
        auto appConfigTask = m_deps.services.api.getAppConfig();
        config = co_await std::move(appConfigTask);
    } catch (const std::exception &error) {
        if (self)
            log(u"[AppState] App config check failed (continuing): "_s + userMessage(error));
        co_return;
    }
    if (self)
        applyAppConfig(config);
}

namespace {

// A configuration request raced against a time limit: whichever ends first
// ends the wait, and the other is ignored.
struct ConfigWait
{
    std::optional<AppConfig> config;
    std::exception_ptr error;
    bool ended = false;
    std::coroutine_handle<> waiter;

    void end()
    {
        if (ended)
            return;
        ended = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }

    // Holds a plain pointer, as the single-flight wait does: the waiting
    // coroutine keeps the wait alive.
    struct Arrival
    {
        ConfigWait *wait;
        bool await_ready() const noexcept { return wait->ended; }
        void await_suspend(std::coroutine_handle<> waiter) { wait->waiter = waiter; }
        void await_resume() const noexcept { }
    };
};

// Runs on to the request's own end even when the wait gave up on it: the
// request is the backend client's, and a late answer only lands here.
QCoro::Task<> fetchInto(QCoro::Task<AppConfig> fetch, std::shared_ptr<ConfigWait> wait)
{
    try {
        AppConfig config = co_await std::move(fetch);
        wait->config = std::move(config);
    } catch (...) {
        wait->error = std::current_exception();
    }
    wait->end();
}

} // namespace

QCoro::Task<> AppState::checkAppConfigWithin(std::chrono::milliseconds limit)
{
    QPointer<AppState> self(this);
    auto wait = std::make_shared<ConfigWait>();
    Scheduler::TimerPtr deadline = m_deps.services.scheduler.after(limit, [wait] { wait->end(); });
    // Dropped on purpose: the coroutine lives on until the request ends.
    fetchInto(m_deps.services.api.getAppConfig(), wait);
    ConfigWait::Arrival arrival{wait.get()};
    co_await arrival;
    if (!self)
        co_return;
    deadline.reset();
    if (wait->error) {
        try {
            std::rethrow_exception(wait->error);
        } catch (const std::exception &error) {
            log(u"[AppState] App config check failed (continuing): "_s + userMessage(error));
        } catch (...) {
            log(u"[AppState] App config check failed (continuing)"_s);
        }
        co_return;
    }
    if (!wait->config) {
        log(u"[AppState] App config check failed (continuing): no answer within %1 s"_s.arg(
            std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
        co_return;
    }
    applyAppConfig(*wait->config);
}

void AppState::applyAppConfig(const AppConfig &config)
{
    setIsMaintenanceMode(config.maintenanceMode);
    setMaintenanceMessage(config.maintenanceMessage);
    if (!config.minVersion || config.minVersion->isEmpty()) {
        // The details of an earlier required update stay for whoever shows them.
        setRequiresForceUpdate(false);
        return;
    }
    const QString current = m_deps.appVersion.isEmpty() ? kVersionWithoutOne : m_deps.appVersion;
    if (isVersion(current, *config.minVersion)) {
        setRequiresForceUpdate(true);
        setRequiredVersion(config.minVersion);
        setForceUpdateMessage(config.forceUpdateMessage);
        setForceUpdateUrl(config.forceUpdateUrl);
    } else {
        setRequiresForceUpdate(false);
    }
}

QCoro::Task<> AppState::checkConfigAndResume()
{
    QPointer<AppState> self(this);
    auto checkAppConfigTask = checkAppConfig();
    co_await std::move(checkAppConfigTask);
    if (!self)
        co_return;
    // The gate that stopped the start-up load has cleared: load now rather
    // than leave the user behind the gate window until the next launch.
    if (m_stoppedAtGate && !m_isMaintenanceMode && !m_requiresForceUpdate) {
        m_stoppedAtGate = false;
        auto bootstrapTask = bootstrap();
        co_await std::move(bootstrapTask);
        if (self)
            emit loadFinished();
    }
}

} // namespace qm
