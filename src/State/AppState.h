#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/GuardianBlockRule.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/QMUser.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/SharingConnection.h"
#include "Models/Streak.h"
#include "Platform/Scheduler.h"
#include "Services/EngineServices.h"
#include "State/CategoryBlockLists.h"

#include "BuildConfig.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

namespace test {
struct AppStateAccess;
}

class APIService;
struct AppConfig;
class AppEvents;
struct BlockingHandOver;
class Clock;
class DNSProxyManager;
class DataPaths;
class Defaults;
class HostsFileService;
class ProcessMonitorService;
class ScreenTimeTracker;

// The one observable store of the application: what the user is, has and
// may do, as every window shows it. It loads the user's data from the
// backend, keeps a snapshot for starts without a network, hands the rules to
// the blocking engine, runs the heartbeat and configuration timers, and signs
// out. It owns its values and timers, not the services it calls.
//
// Main thread only. Every assignment of a published value emits its change
// signal, also when the value stays the same.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOnboarding READ isOnboarding WRITE setIsOnboarding NOTIFY isOnboardingChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(std::optional<qm::QMUser> currentUser READ currentUser WRITE setCurrentUser NOTIFY currentUserChanged)
    Q_PROPERTY(qm::Streak streak READ streak NOTIFY streakChanged)
    Q_PROPERTY(QList<qm::BlockRule> blockRules READ blockRules WRITE setBlockRules NOTIFY blockRulesChanged)
    Q_PROPERTY(QList<qm::QMDevice> devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(QList<qm::QMTask> tasks READ tasks NOTIFY tasksChanged)
    Q_PROPERTY(QList<qm::BlockSchedule> schedules READ schedules WRITE setSchedules NOTIFY schedulesChanged)
    Q_PROPERTY(bool isBlockingActive READ isBlockingActive NOTIFY isBlockingActiveChanged)
    Q_PROPERTY(std::optional<qm::ScreenTimeBudget> budget READ budget NOTIFY budgetChanged)
    Q_PROPERTY(std::optional<QString> sharingCode READ sharingCode NOTIFY sharingCodeChanged)
    Q_PROPERTY(QList<qm::SharingConnection> connections READ connections NOTIFY connectionsChanged)
    Q_PROPERTY(QList<qm::SharingConnection> sharingConnections READ sharingConnections WRITE setSharingConnections
                   NOTIFY sharingConnectionsChanged)
    Q_PROPERTY(QList<qm::GuardianBlockRule> guardianRulesForMe READ guardianRulesForMe NOTIFY guardianRulesForMeChanged)
    Q_PROPERTY(bool isMaintenanceMode READ isMaintenanceMode NOTIFY isMaintenanceModeChanged)
    Q_PROPERTY(std::optional<QString> maintenanceMessage READ maintenanceMessage NOTIFY maintenanceMessageChanged)
    Q_PROPERTY(bool requiresForceUpdate READ requiresForceUpdate NOTIFY requiresForceUpdateChanged)
    Q_PROPERTY(std::optional<QString> forceUpdateMessage READ forceUpdateMessage NOTIFY forceUpdateMessageChanged)
    Q_PROPERTY(std::optional<QString> forceUpdateUrl READ forceUpdateUrl NOTIFY forceUpdateUrlChanged)
    Q_PROPERTY(std::optional<QString> requiredVersion READ requiredVersion NOTIFY requiredVersionChanged)
    // This computer's device record, when the account has one.
    Q_PROPERTY(std::optional<QString> currentDeviceId READ currentDeviceId NOTIFY currentDeviceIdChanged)

public:
    // Everything the store works with. The application delegate fills it
    // from the process's shared services; tests pass their own.
    struct Deps
    {
        // The engine: backend client, blocking services, tracker, events,
        // settings, scheduler, clock and data folders (the snapshot lives in
        // the data folder's "cache" sub-folder).
        EngineServices services;
        // Folders searched, in order, for a category's block list
        // ("<folder>/<stem>.json"). Empty: the installation's own folders.
        QStringList blockListFolders = {};
        // This build's version, compared with the backend's minimum version.
        // Empty reads as "1.0.0".
        QString appVersion = QString::fromLatin1(build::kVersion);
        // The name this computer registers under. Empty: the system's pretty
        // host name, else its host name, else "Linux".
        std::function<QCoro::Task<QString>()> computerName = {};
        // The heartbeat's interval: 300 s, shorter only for tests of the
        // whole program.
        std::chrono::seconds heartbeatInterval = std::chrono::seconds(300);
    };

    static constexpr int kHeartbeatIntervalSeconds = 300;
    static constexpr int kConfigCheckIntervalSeconds = 300;
    // How long the start-up load waits for the configuration before it goes
    // on without it. A backend that takes the connection and says nothing (a
    // captive portal, packets dropped on the way back) would otherwise hold
    // the first window back for the whole transfer timeout.
    static constexpr std::chrono::seconds kStartConfigLimit{4};

    explicit AppState(Deps deps, QObject *parent = nullptr);
    ~AppState() override;

    // --- published values ---------------------------------------------------
    bool isOnboarding() const { return m_isOnboarding; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isOffline() const { return m_isOffline; }
    const std::optional<QMUser> &currentUser() const { return m_currentUser; }
    const Streak &streak() const { return m_streak; }
    const QList<BlockRule> &blockRules() const { return m_blockRules; }
    const QList<QMDevice> &devices() const { return m_devices; }
    const QList<QMTask> &tasks() const { return m_tasks; }
    const QList<BlockSchedule> &schedules() const { return m_schedules; }
    bool isBlockingActive() const { return m_isBlockingActive; }
    const std::optional<ScreenTimeBudget> &budget() const { return m_budget; }
    const std::optional<QString> &sharingCode() const { return m_sharingCode; }
    const QList<SharingConnection> &connections() const { return m_connections; }
    const QList<SharingConnection> &sharingConnections() const { return m_sharingConnections; }
    const QList<GuardianBlockRule> &guardianRulesForMe() const { return m_guardianRulesForMe; }
    bool isMaintenanceMode() const { return m_isMaintenanceMode; }
    const std::optional<QString> &maintenanceMessage() const { return m_maintenanceMessage; }
    bool requiresForceUpdate() const { return m_requiresForceUpdate; }
    const std::optional<QString> &forceUpdateMessage() const { return m_forceUpdateMessage; }
    const std::optional<QString> &forceUpdateUrl() const { return m_forceUpdateUrl; }
    const std::optional<QString> &requiredVersion() const { return m_requiredVersion; }
    const std::optional<QString> &currentDeviceId() const { return m_currentDeviceId; }

    // The values that screens change themselves: the wizard ends onboarding,
    // the sign-in sets the user, the rule and schedule editors add and remove
    // entries (a rule change is followed by syncBlockingState()).
    void setIsOnboarding(bool value);
    void setCurrentUser(std::optional<QMUser> value);
    void setBlockRules(QList<BlockRule> value);
    void setSchedules(QList<BlockSchedule> value);
    void setSharingConnections(QList<SharingConnection> value);
    // The guardian dashboard loads the connections itself. It numbers its
    // request as it goes out, in one order with the heartbeat's and the
    // loads' requests for them, and hands the list it loaded back with that
    // number: a list asked for before the one the store holds is older news
    // and is dropped, so that it cannot put an older mode back in force.
    quint64 askSharingConnections();
    void takeSharingConnections(quint64 asked, QList<SharingConnection> value);

    // The services were started (the shell's start of services): protection
    // is on.
    void markBlockingActive();

    // --- operations ---------------------------------------------------------
    // The start-up load: configuration gates, stored tokens, snapshot, the
    // user's data, hand-over, snapshot, timers and screen-time tracking.
    // Never throws; the outcome shows in the values and the log.
    QCoro::Task<> bootstrap();
    // Reloads the signed-in user's data on demand and hands it over. Never throws.
    QCoro::Task<> refreshData();
    // Signs out on this computer: stops the timers and the blocking, wipes
    // the tokens, resets the user's values and deletes the snapshot.
    void logout();
    // --- account tab ---
    // Deletes the account on the backend, then signs out on this computer.
    // Throws the backend's failure, in which case nothing else changes. The
    // sign-out follows a success also when the screen that asked is gone.
    QCoro::Task<> deleteAccount();
    // Hands the current rules to the blocking engine: the DNS proxy's domain
    // file, the hosts section and the process monitor.
    void syncBlockingState();

    // (Re)starts the 300 s timers; the first tick comes one interval later.
    void startHeartbeat();
    void startConfigCheckTimer();
    // One heartbeat: device heartbeat, used minutes, the screen-time report
    // and the budget, one after another, and beside them what a guardian
    // holds over this user. Ends when both have. Failures are silent.
    QCoro::Task<> sendHeartbeat();
    // Asks the backend whether it is in maintenance or needs a newer build.
    // Never throws; a failure is logged and changes nothing.
    QCoro::Task<> checkAppConfig();
    // The same, waiting at most `limit` (on the scheduler): an answer after
    // that counts as a failure and changes nothing.
    QCoro::Task<> checkAppConfigWithin(std::chrono::milliseconds limit);
    // True when version a is lower than version b, compared number by number.
    static bool isVersion(const QString &a, const QString &lessThan);

    // Registers this computer as a device (platform "macos") when `devices`
    // holds none yet, appends the reply and takes its id as the current
    // device. A failure is silent; the next load tries again.
    QCoro::Task<> registerThisComputerIfMissing();

    // --- the rule editor ------------------------------------------------------
    // Puts a new rule in force at once (appended, blocking handed over), then
    // saves it on the backend. Success: the backend's copy takes the rule's
    // place (blocking handed over again when it blocks otherwise) and is
    // returned. Failure: one log line, the rule taken out again and blocking
    // handed over without it, and the error thrown. The store finishes this
    // whoever awaits it, so closing the editor loses nothing.
    QCoro::Task<BlockRule> addBlockRule(BlockRule rule);

    // --- the schedule tab and its editor --------------------------------------
    // Saves a new schedule on the backend and appends the backend's copy,
    // which it returns; a failure is thrown and nothing is added. The store
    // finishes this whoever awaits it: a schedule whose editor was closed
    // meanwhile is still listed.
    QCoro::Task<BlockSchedule> addSchedule(BlockSchedule schedule);
    // Deletes the schedule on the backend, then takes it out of the list;
    // one the backend no longer knows (404) is taken out too. Any other
    // failure is thrown and the schedule stays listed.
    QCoro::Task<> removeSchedule(QString id);

    // --- the protection tab's rules ---------------------------------------
    // Deletes one of the user's rules: every rule with its id leaves the list
    // at once and blocking follows, then the backend is told. Its answer, or
    // 404 (already gone), ends it. Any other failure puts the rules back
    // where they stood (unless the list holds the id again by then, or the
    // user signed out), hands blocking over again, logs one line and reports
    // the error to onFailure. The store carries it out, so it also ends when
    // the screen that asked is gone.
    void removeBlockRule(const BlockRule &rule, std::function<void(std::exception_ptr)> onFailure = {});
    // The folders searched for a category's block list, in order.
    QStringList blockListFolders() const;

    bool isHeartbeatRunning() const { return bool(m_heartbeatTimer); }
    bool isConfigCheckRunning() const { return bool(m_configCheckTimer); }

    // The snapshot's file.
    QString cacheFilePath() const;

    // The refresh's task list: the tasks assigned to the user, then those
    // the user assigned that the first list does not hold.
    static QList<QMTask> mergeTasks(const QList<QMTask> &assigned, const QList<QMTask> &assignedByMe);

signals:
    void isOnboardingChanged();
    void isAuthenticatedChanged();
    void isOfflineChanged();
    void currentUserChanged();
    void streakChanged();
    void blockRulesChanged();
    void devicesChanged();
    void tasksChanged();
    void schedulesChanged();
    void isBlockingActiveChanged();
    void budgetChanged();
    void sharingCodeChanged();
    void connectionsChanged();
    void sharingConnectionsChanged();
    void guardianRulesForMeChanged();
    void isMaintenanceModeChanged();
    void maintenanceMessageChanged();
    void requiresForceUpdateChanged();
    void forceUpdateMessageChanged();
    void forceUpdateUrlChanged();
    void requiredVersionChanged();
    void currentDeviceIdChanged();

    // A load that started because a configuration check cleared the
    // maintenance or required-update gate it had stopped at has ended; the
    // shell then picks the first window again.
    void loadFinished();

private:
    friend struct test::AppStateAccess;

    void setIsAuthenticated(bool value);
    void setIsOffline(bool value);
    void setStreak(Streak value);
    void setDevices(QList<QMDevice> value);
    void setTasks(QList<QMTask> value);
    void setIsBlockingActive(bool value);
    void setBudget(std::optional<ScreenTimeBudget> value);
    void setSharingCode(std::optional<QString> value);
    void setConnections(QList<SharingConnection> value);
    void setGuardianRulesForMe(QList<GuardianBlockRule> value);
    void setIsMaintenanceMode(bool value);
    void setMaintenanceMessage(std::optional<QString> value);
    void setRequiresForceUpdate(bool value);
    void setForceUpdateMessage(std::optional<QString> value);
    void setForceUpdateUrl(std::optional<QString> value);
    void setRequiredVersion(std::optional<QString> value);
    void setCurrentDeviceId(std::optional<QString> value);
    // Takes the backend's configuration: the maintenance gate and the
    // required update.
    void applyAppConfig(const AppConfig &config);

    // The snapshot.
    void saveToCache();
    void loadFromCache();
    void clearCache();

    void applyHandOver(const BlockingHandOver &handOver);
    static QCoro::Task<> disableProxyQuietly(DNSProxyManager &proxy);
    // The first device of this application's platform.
    static std::optional<QString> firstOwnDeviceId(const QList<QMDevice> &devices);
    // The text a failure is shown with, and the one that tells what failed.
    static QString userMessage(const std::exception &error);
    static QString diagnosticText(const std::exception &error);

    // Part of each heartbeat: what a guardian holds over this user (the
    // connections' mode, limit, message and picture, and the guardian's
    // rules), handed to blocking when it changed, so that a guardian's word
    // is in force without the user refreshing. Never throws.
    QCoro::Task<> checkGuardianHold();
    // The heartbeat's reports and its budget fetch, one after another; a
    // sign-out meanwhile ends them. One budget fetch at a time: a tick while
    // one is still waiting leaves it out.
    QCoro::Task<> reportAndFetchBudget();

    // One configuration check from the timer; resumes the start-up load
    // when the gate it stopped at has cleared.
    QCoro::Task<> checkConfigAndResume();

    // The loads that both the start-up and a refresh make after the first
    // three, one request each. A failed schedules load empties the schedules;
    // a failed load of what a guardian holds (the budget, the connections,
    // the guardian's rules) keeps what is in force and counts as no answer,
    // so one failed request neither lifts a guardian's hold nor outranks a
    // heartbeat's answer still on its way.
    // False when the session was overtaken while the reply was awaited
    // (signed out, or the store gone): nothing is written, and the caller
    // stops there.
    QCoro::Task<bool> loadSchedules();
    QCoro::Task<bool> loadBudget();
    // The connections, which the blocking hand-over reads as the sharing
    // connections too.
    QCoro::Task<bool> loadConnections();
    // The guardian rules in force for the user; a failure keeps the ones
    // there are.
    QCoro::Task<bool> loadGuardianRulesForMe();

    // The order in which the answers for one kind of data were asked for.
    // A refresh and a heartbeat may fetch the same data at once, and their
    // answers can arrive in either order: one asked for before the answer
    // the store already took is older news and must not undo it.
    class AnswerOrder
    {
    public:
        // Numbers a request as it goes out.
        quint64 ask() { return ++m_asked; }
        // Whether the answer to request `asked` is newer than the one taken.
        bool isNewer(quint64 asked) const { return asked > m_taken; }
        // The answer to request `asked` is what the store now holds.
        void take(quint64 asked) { m_taken = asked; }

    private:
        quint64 m_asked = 0;
        quint64 m_taken = 0;
    };

    // Awaits one of those loads and hands its value (nothing when it failed)
    // to publish, unless the session was overtaken meanwhile, or (with an
    // order) a later-asked answer for the same data was taken first. publish
    // tells whether it took the answer.
    template <typename T, typename Publish>
    QCoro::Task<bool> publishWhenLoaded(QCoro::Task<T> load, AnswerOrder *order, Publish publish);

    // The value of a load whose failure only empties what it fills.
    template <typename T>
    static QCoro::Task<std::optional<T>> valueOrNothing(QCoro::Task<T> task)
    {
        try {
            co_return co_await std::move(task);
        } catch (...) {
            co_return std::nullopt;
        }
    }

    Deps m_deps;

    bool m_isOnboarding = true;
    bool m_isAuthenticated = false;
    bool m_isOffline = false;
    std::optional<QMUser> m_currentUser;
    Streak m_streak;
    QList<BlockRule> m_blockRules;
    QList<QMDevice> m_devices;
    QList<QMTask> m_tasks;
    QList<BlockSchedule> m_schedules;
    bool m_isBlockingActive = true;
    std::optional<ScreenTimeBudget> m_budget;
    std::optional<QString> m_sharingCode;
    QList<SharingConnection> m_connections;
    QList<SharingConnection> m_sharingConnections;
    QList<GuardianBlockRule> m_guardianRulesForMe;
    bool m_isMaintenanceMode = false;
    std::optional<QString> m_maintenanceMessage;
    bool m_requiresForceUpdate = false;
    std::optional<QString> m_forceUpdateMessage;
    std::optional<QString> m_forceUpdateUrl;
    std::optional<QString> m_requiredVersion;

    Scheduler::TimerPtr m_heartbeatTimer;
    Scheduler::TimerPtr m_configCheckTimer;
    std::optional<QString> m_currentDeviceId;
    QString m_cacheFolder;
    // The start-up load stopped at the maintenance or required-update gate.
    bool m_stoppedAtGate = false;
    // The category lists, read at the first hand-over.
    std::optional<CategoryBlockLists::Map> m_categoryDomains;

    // A heartbeat's guardian check is waiting for the backend.
    bool m_guardianCheckInFlight = false;
    // A heartbeat's budget fetch is waiting for the backend.
    bool m_budgetFetchInFlight = false;

    // The data that a heartbeat and a load both fetch.
    AnswerOrder m_budgetOrder;
    AnswerOrder m_connectionsOrder;
    AnswerOrder m_guardianRulesOrder;

    // Counts sign-outs, so that a load or refresh that a sign-out overtook
    // stops at its next step instead of writing the old user's data back.
    quint64 m_session = 0;
};

} // namespace qm
