#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/ControlledUserSummary.h"
#include "Models/CreateTaskBody.h"
#include "Models/DailyScreenTime.h"
#include "Models/GroupDashboardEntry.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/GuardianBlockRule.h"
#include "Models/NotificationPreferences.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/QMUser.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/SharingCode.h"
#include "Models/SharingConnection.h"
#include "Models/Streak.h"
#include "Models/TaskProof.h"
#include "Platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace qm::dev {

// What a handler answers with when it refuses a request: the status and the
// backend's message. Thrown by handlers and state lookups, turned into an
// error reply by the router.
struct DevError
{
    int status;
    QString message;
};

// The role a user takes in a connection as the other side sees it.
inline constexpr QLatin1StringView kRoleController{"controller"};

// Everything the development backend knows, in plain collections. Nothing is
// kept across runs. Days are UTC calendar days.
class DevState
{
public:
    explicit DevState(const Clock &clock);

    QDateTime now() const;
    QDate today() const;

    // --- accounts --------------------------------------------------------------
    struct AccessGrant
    {
        QString userId;
        QDateTime expiresAt;
    };
    struct DeviceAuthorization
    {
        QString deviceCode;
        QString userCode;
        QDateTime expiresAt;
        QString status; // "pending", "approved" or "denied"
        QString userId; // who approved
    };
    struct PushRegistration
    {
        QString userId;
        QString token;
        QString platform;
        std::optional<QString> deviceId;
    };

    QMap<QString, QMUser> users; // by id
    QHash<QString, AccessGrant> accessTokens;
    QHash<QString, QString> refreshTokens; // token -> user id
    // A refresh token already used, with the pair it was answered with.
    struct SpentRefresh
    {
        QString userId;
        QString accessToken;
        QString refreshToken;
    };
    QHash<QString, SpentRefresh> spentRefreshTokens; // by the spent token
    QList<DeviceAuthorization> deviceAuthorizations;
    QList<QMDevice> devices;
    QList<PushRegistration> pushRegistrations;
    QHash<QString, QDateTime> lastSeen; // user id -> last heartbeat or report

    // --- rules and schedules -----------------------------------------------
    QList<BlockRule> blockRules;
    QList<BlockSchedule> schedules;

    // --- tasks -------------------------------------------------------------
    QList<QMTask> tasks;
    QHash<QString, TaskProof> taskProofs; // by task id

    // --- progress ----------------------------------------------------------
    QHash<QString, QSet<QDate>> activeDays;
    QHash<QString, QMap<QDate, qint64>> reportedMinutes; // the budget's usage reports
    QHash<QString, QMap<QDate, qint64>> focusMinutes;    // heartbeats with blocking on
    QList<DailyScreenTime> screenTimeDays;               // userId set, date as yyyy-MM-dd
    QHash<QString, NotificationPreferences> notificationPreferences;

    // --- sharing and guardians -----------------------------------------------
    QList<SharingCode> sharingCodes;
    QList<SharingConnection> connections; // role left empty: it depends on who asks
    QList<GuardianBlockRule> guardianRules;
    QList<GuardianActivityEvent> activity;
    qint64 nextActivityId = 1;

    // --- lookups (404 when missing, 403 when it is someone else's) ------------
    const QMUser &user(const QString &id) const;
    std::optional<QString> userIdForEmail(const QString &email) const;
    QMDevice &device(const QString &id, const QString &owner);
    SharingConnection &connection(const QString &id);
    // The connection, checked to be controlled by `controllerId`.
    SharingConnection &controlledConnection(const QString &id, const QString &controllerId);
    GuardianBlockRule &guardianRule(const QString &id, const QString &controllerId);
    QMTask &task(const QString &id);

    // --- changes -------------------------------------------------------------------
    // Checks the body and adds a pending task; 400 on a bad field, 404 for an
    // unknown group.
    QMTask &addTask(const CreateTaskBody &body, const QString &assignerId, const QString &assigneeId);

    // --- derived values ----------------------------------------------------------
    QString displayNameOf(const QString &userId) const;
    // Remembers that the user was seen today (streak, online state).
    void markActive(const QString &userId);
    bool isOnline(const QString &userId) const;
    Streak streakOf(const QString &userId) const;
    qint64 usedMinutesOn(const QString &userId, QDate day) const;
    qint64 earnedMinutesOn(const QString &userId, QDate day) const;
    // The lowest limit among the user's controllers; 0 (no budget) without one.
    qint64 dailyLimitOf(const QString &userId) const;
    ScreenTimeBudget budgetOf(const QString &userId) const;
    qint64 taskCount(const QString &assigneeId, const QList<QLatin1StringView> &statuses) const;
    qint64 activeRuleCount(const QString &userId) const;

    // The connection as `viewerId` sees it: their role and both names.
    SharingConnection connectionSeenBy(const SharingConnection &connection, const QString &viewerId) const;
    ControlledUserSummary summaryOf(const SharingConnection &connection) const;
    // The user's group "default": the user and everyone linked with them.
    QList<GroupDashboardEntry> groupOf(const QString &userId) const;
    bool sharesGroup(const QString &userId, const QString &otherId) const;
    // 404 unless the group is one the user has ("default").
    void requireGroup(const QString &groupId) const;

    void logActivity(const QString &connectionId, const QString &actorId, QLatin1StringView eventType,
                     const QString &message, std::optional<QMap<QString, QString>> metadata = std::nullopt);
    // Logs into every connection between the two users.
    void logBetween(const QString &userA, const QString &userB, QLatin1StringView eventType, const QString &message);

    // Ends a connection with everything hanging on it.
    void removeConnection(const QString &id);
    // Removes the user and everything of theirs.
    void removeUser(const QString &userId);

private:
    const Clock &m_clock;
};

} // namespace qm::dev
