#include "State/AppState.h"

#include "Models/Json.h"
#include "Platform/AppEvents.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/APIError.h"
#include "Services/APIService.h"
#include "Services/ThisComputer.h"
#include "State/CachedState.h"

#include <QPointer>

#include <QDir>

namespace qm {

AppState::AppState(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    m_cacheFolder = m_deps.services.paths.appSupportSubfolder(QString::fromLatin1(CachedState::kFolderName));
    m_isOnboarding = !m_deps.services.defaults.boolValue(keys::kOnboardingComplete);
    if (m_isOnboarding) {
        // Tokens are stored only by a sign-in, which comes after the wizard:
        // a settings file lost or set aside since must not send a signed-in
        // user back to the wizard, with the blocking off until they finish
        // it again. The mark is written back.
        m_deps.services.api.loadTokens();
        if (m_deps.services.api.isAuthenticated()) {
            m_isOnboarding = false;
            m_deps.services.defaults.setBool(keys::kOnboardingComplete, true);
            log(QStringLiteral("[AppState] Signed in without the onboarding mark; onboarding counted as finished"));
        }
    }

    // Queued, so that the sign-out runs after whoever emitted has returned.
    connect(&m_deps.services.events, &AppEvents::qmForceLogout, this, &AppState::logout, Qt::QueuedConnection);
    connect(&m_deps.services.events, &AppEvents::qmCertificatePinningFailed, this,
            [] { log(QStringLiteral("[AppState] Certificate pinning failed — forcing logout for safety")); });
    connect(&m_deps.services.events, &AppEvents::qmCertificatePinningFailed, this, &AppState::logout,
            Qt::QueuedConnection);
}

AppState::~AppState() = default;

QString AppState::cacheFilePath() const
{
    return m_cacheFolder.isEmpty() ? QString()
                                   : QDir(m_cacheFolder).filePath(QString::fromLatin1(CachedState::kFileName));
}

// Every assignment announces itself, also of an equal value: screens that
// bind to a value redraw on each load.
#define QM_ASSIGN(member, signal)                                                                                      \
    member = std::move(value);                                                                                         \
    emit signal()

void AppState::setIsOnboarding(bool value)
{
    QM_ASSIGN(m_isOnboarding, isOnboardingChanged);
}
void AppState::setCurrentUser(std::optional<QMUser> value)
{
    QM_ASSIGN(m_currentUser, currentUserChanged);
}
void AppState::setBlockRules(QList<BlockRule> value)
{
    QM_ASSIGN(m_blockRules, blockRulesChanged);
}
void AppState::setSchedules(QList<BlockSchedule> value)
{
    QM_ASSIGN(m_schedules, schedulesChanged);
}
void AppState::setSharingConnections(QList<SharingConnection> value)
{
    QM_ASSIGN(m_sharingConnections, sharingConnectionsChanged);
}
quint64 AppState::askSharingConnections()
{
    return m_connectionsOrder.ask();
}
void AppState::takeSharingConnections(quint64 asked, QList<SharingConnection> value)
{
    if (!m_connectionsOrder.isNewer(asked))
        return;
    m_connectionsOrder.take(asked);
    setSharingConnections(std::move(value));
}
void AppState::markBlockingActive()
{
    setIsBlockingActive(true);
}
void AppState::setIsAuthenticated(bool value)
{
    QM_ASSIGN(m_isAuthenticated, isAuthenticatedChanged);
}
void AppState::setIsOffline(bool value)
{
    QM_ASSIGN(m_isOffline, isOfflineChanged);
}
void AppState::setStreak(Streak value)
{
    QM_ASSIGN(m_streak, streakChanged);
}
void AppState::setDevices(QList<QMDevice> value)
{
    QM_ASSIGN(m_devices, devicesChanged);
}
void AppState::setTasks(QList<QMTask> value)
{
    QM_ASSIGN(m_tasks, tasksChanged);
}
void AppState::setIsBlockingActive(bool value)
{
    QM_ASSIGN(m_isBlockingActive, isBlockingActiveChanged);
}
void AppState::setBudget(std::optional<ScreenTimeBudget> value)
{
    QM_ASSIGN(m_budget, budgetChanged);
}
void AppState::setSharingCode(std::optional<QString> value)
{
    QM_ASSIGN(m_sharingCode, sharingCodeChanged);
}
void AppState::setConnections(QList<SharingConnection> value)
{
    QM_ASSIGN(m_connections, connectionsChanged);
}
void AppState::setGuardianRulesForMe(QList<GuardianBlockRule> value)
{
    QM_ASSIGN(m_guardianRulesForMe, guardianRulesForMeChanged);
}
void AppState::setIsMaintenanceMode(bool value)
{
    QM_ASSIGN(m_isMaintenanceMode, isMaintenanceModeChanged);
}
void AppState::setMaintenanceMessage(std::optional<QString> value)
{
    QM_ASSIGN(m_maintenanceMessage, maintenanceMessageChanged);
}
void AppState::setRequiresForceUpdate(bool value)
{
    QM_ASSIGN(m_requiresForceUpdate, requiresForceUpdateChanged);
}
void AppState::setForceUpdateMessage(std::optional<QString> value)
{
    QM_ASSIGN(m_forceUpdateMessage, forceUpdateMessageChanged);
}
void AppState::setForceUpdateUrl(std::optional<QString> value)
{
    QM_ASSIGN(m_forceUpdateUrl, forceUpdateUrlChanged);
}
void AppState::setRequiredVersion(std::optional<QString> value)
{
    QM_ASSIGN(m_requiredVersion, requiredVersionChanged);
}

QString AppState::userMessage(const std::exception &error)
{
    return userFacingDescription(error);
}

void AppState::setCurrentDeviceId(std::optional<QString> value)
{
    // The screen-time report names the device it comes from by this key.
    if (value)
        m_deps.services.defaults.setString(keys::kCurrentDeviceId, *value);
    else
        m_deps.services.defaults.remove(keys::kCurrentDeviceId);
    QM_ASSIGN(m_currentDeviceId, currentDeviceIdChanged);
}

#undef QM_ASSIGN

QString AppState::diagnosticText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QCoro::Task<> AppState::registerThisComputerIfMissing()
{
    if (firstOwnDeviceId(m_devices))
        co_return;
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    try {
        // The task is named before it is awaited: GCC 12 destroys some
        // temporaries of an awaited expression twice or too early.
        QCoro::Task<QString> naming = m_deps.computerName ? m_deps.computerName() : ThisComputer::name();
        const QString name = co_await std::move(naming);
        if (!self || m_session != session)
            co_return;
        QCoro::Task<QMDevice> registering = ThisComputer::registerDevice(m_deps.services.api, name);
        QMDevice device = co_await std::move(registering);
        if (!self || m_session != session)
            co_return;
        QList<QMDevice> devices = m_devices;
        devices.append(device);
        setDevices(std::move(devices));
        setCurrentDeviceId(device.id);
    } catch (...) {
        // Without a device this launch sends no heartbeat; the next one
        // tries again.
    }
}

} // namespace qm
