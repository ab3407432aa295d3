#pragma once

#include "Models/AppConfig.h"
#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/ControlledUserSummary.h"
#include "Models/CreateGuardianRuleBody.h"
#include "Models/CreateTaskBody.h"
#include "Models/DailyScreenTime.h"
#include "Models/DeviceCodePollResponse.h"
#include "Models/DeviceCodeResponse.h"
#include "Models/EffectiveRulesResponse.h"
#include "Models/GroupDashboardEntry.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/GuardianBlockRule.h"
#include "Models/GuardianConnectionSettings.h"
#include "Models/IllustrationOption.h"
#include "Models/Json.h"
#include "Models/LeaderboardEntry.h"
#include "Models/LinkCodeResponse.h"
#include "Models/NotificationPreferences.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/QMUser.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/ScreenTimeReport.h"
#include "Models/SharingCode.h"
#include "Models/SharingConnection.h"
#include "Models/Streak.h"
#include "Models/TaskProof.h"
#include "Models/TaskTemplate.h"
#include "Models/UpdateGuardianRuleBody.h"
#include "Models/UserDataExport.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Services/APIError.h"
#include "Services/BackendAddress.h"
#include "Services/PinningDelegate.h"
#include "Services/SecretBytes.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace qm {

class AppEvents;
class KeychainService;

// The one backend client. Every backend call goes through request(): it adds
// the fixed headers and the bearer token, sends over the pinned HTTPS session,
// refuses replies that are not JSON, decodes a 2xx reply, renews an expired
// access token once for all callers that need it and repeats the call once,
// and reports every failure as an APIError (or as the JSON coding error).
// Only a refusal of the renewed token ends the session. A call that changes
// something (anything but GET and HEAD) goes on the wire once: a connection
// that drops before its answer fails it, and it is never sent again by the
// HTTP layer.
//
// Everything runs on the main thread; callers interleave only where one of
// them waits for the network or for a running renewal. The client may go
// while calls wait (the shared session owns their replies, a worker thread
// the certificate read): each of them then ends with a transport failure
// ("Operation canceled") and touches nothing of the client after its wait.
class APIService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // The base address's sources, read at the first request.
        std::function<BackendAddress::Candidates()> addressSources;
        // Where the two tokens are kept across launches.
        KeychainService *tokenStore = nullptr;
        // Where the end of a session and a refused pin are announced.
        AppEvents *events = nullptr;
        // SHA-256 pins of the backend's keys.
        QSet<QString> pins;
        // Trust anchors beside the system's (development builds only), given
        // as they are or as a PEM file read with the system's store, off the
        // GUI thread.
        QList<QSslCertificate> extraCaCertificates;
        QString extraCaFile;
        // No data for this long fails the request...
        std::chrono::milliseconds idleTimeout{30000};
        // ...and so does a request that takes this long as a whole.
        std::chrono::milliseconds requestTimeout{60000};
        // A reply whose body is announced or arrives larger than this fails
        // and is dropped unread: no answer of the backend comes near it, and
        // a broken or hostile server must not swell the program.
        static constexpr qint64 kDefaultMaxReplyBytes = 16 * 1024 * 1024;
        qint64 maxReplyBytes = kDefaultMaxReplyBytes;
        // None: the wall clock.
        const Clock *clock = nullptr;
    };

    // After a renewal whose answer was lost, the next one goes out no sooner
    // than this: every request that meets an expired token meanwhile fails
    // at once instead of renewing on its own.
    static constexpr std::chrono::seconds kLostRenewalPause{30};

    explicit APIService(Options options, QObject *parent = nullptr);
    ~APIService() override;

    // The process's client, built from the build settings, the stored
    // settings and the environment (wired where the process's instances are).
    static APIService &shared();
    static Options standardOptions();
    // The TLS configuration that trusts the system's authorities and the
    // extra anchors of the options (read on a worker thread: it may parse
    // files).
    static QSslConfiguration configurationWithAnchors(const QList<QSslCertificate> &extra, const QString &file);

    // --- tokens --------------------------------------------------------------
    // True while an access token is held.
    bool isAuthenticated() const { return m_accessToken.has_value(); }
    // A sign-in: holds both tokens and stores them, in place of whatever
    // session was held (signedIn). One that is no bearer token
    // (isBearerToken) counts as none: neither held nor stored. When the store
    // fails (a full disk) the tokens are held all the same, the failure is
    // logged, and storeUnsavedTokens() tries again: at every request and at
    // quit.
    void setTokens(const QString &access, const QString &refresh);
    // Stores the held tokens when their last store failed. True when nothing
    // is left unstored.
    bool storeUnsavedTokens();
    // Reads the stored tokens; a missing or unreadable one, or one that is no
    // bearer token, leaves what is held. tokensLoaded when a session is held
    // then.
    void loadTokens();
    // Wipes the held tokens and deletes their files (sign-out, signedOut).
    void clearTokens();
    // The account of the session held, as the backend named it in its last
    // answer to getMe() under this session; none until then, and none again
    // once another session is held or none is. It is stored beside the
    // tokens, bound to the refresh token it was named under, so a start that
    // reads the same session back knows its account before the backend is
    // reached (kept across renewals; a record of other tokens names nobody).
    const std::optional<QString> &account() const { return m_account; }
    // Renews the access token with the refresh token. First it makes sure
    // the new pair can be stored: the renewal spends the refresh token held,
    // and a pair lost on a full disk would sign the user out at the next
    // start. Without room it fails at once (transport) and keeps the session
    // for a later attempt. When the answer is lost on its way (the
    // connection drops, nothing comes in time), it asks once more at once
    // with the same token, which the backend answers with the same pair
    // until that pair is used; only the backend refusing the token ends the
    // session, and a second loss keeps it for a later attempt. While answers
    // keep being lost, one renewal goes out per kLostRenewalPause (the
    // others fail at once, as transport failures) and the loss is logged
    // once, until a renewal succeeds or the session ends. Runs once for every
    // caller that needs it at the same time; all of them get its outcome.
    // When the tokens change meanwhile (sign-out, another sign-in) the answer
    // is dropped and the callers get what is held then: unauthorized when
    // signed out, otherwise success, so they repeat with the newer token.
    QCoro::Task<void> refreshAccessToken();

    // --- the generic call ----------------------------------------------------
    // `path` begins with "/", relative to the base address, with identifiers
    // escaped (pathSegment) and any query attached (makePath).
    template <typename T>
    QCoro::Task<T> request(QString method, QString path, std::optional<QJsonValue> body, bool authenticated)
    {
        std::optional<T> result;
        QCoro::Task<void> performing
            = perform(std::move(method), std::move(path), std::move(body), authenticated,
                      [&result](const QByteArray &bytes) { result = decodeJsonBytes<T>(bytes); });
        co_await std::move(performing);
        co_return std::move(*result);
    }
    // A call whose "not found" answer (404) says that there is none: no
    // value, and no failure.
    template <typename T>
    QCoro::Task<std::optional<T>> requestIfFound(QString method, QString path, std::optional<QJsonValue> body,
                                                 bool authenticated)
    {
        std::optional<T> result;
        QCoro::Task<void> performing = perform(
            std::move(method), std::move(path), std::move(body), authenticated,
            [&result](const QByteArray &bytes) { result = decodeJsonBytes<T>(bytes); }, kNotFoundIsAnAnswer);
        co_await std::move(performing);
        co_return result;
    }
    // A call whose answer is not used: any 2xx JSON reply completes it.
    // withinItsSession: what belongs to the account it was asked under goes
    // out under no other session's token; the call fails as unauthorized
    // once the session it began in is over (a renewal keeps the session).
    QCoro::Task<void> requestAck(QString method, QString path, std::optional<QJsonValue> body, bool authenticated,
                                 bool withinItsSession = false);

    // The base address's absolute text followed by `path`; invalidURL when
    // that is no URL.
    QUrl makeURL(const QString &path);
    // `path` with the query appended, names and values percent-encoded in
    // full (so "+", "&" and "=" stay data). No items: the path unchanged.
    static QString makePath(const QString &path, const QList<std::pair<QString, QString>> &query);
    // An identifier as one path segment ("/" becomes %2F). An empty
    // identifier, "." or ".." would change the path itself: invalidURL.
    static QString pathSegment(const QString &identifier);

    // --- endpoints -----------------------------------------------------------
    // One backend call each, through request() or requestAck(). Identifiers
    // go into their path as one escaped segment; operations without a result
    // accept any JSON answer, since nobody reads it.

    // Account, devices and configuration. The first three work before
    // sign-in: they never carry the bearer token.
    QCoro::Task<AppConfig> getAppConfig();
    QCoro::Task<DeviceCodeResponse> requestDeviceCode();
    QCoro::Task<DeviceCodePollResponse> pollDeviceCode(QString deviceCode);
    QCoro::Task<QMDevice> registerDevice(QString name, QString platform);
    QCoro::Task<QList<QMDevice>> getDevices();
    QCoro::Task<void> sendHeartbeat(QString deviceId, qint64 blockedAttempts);
    // Also tells account() whose session is held (accountKnown).
    QCoro::Task<QMUser> getMe();
    QCoro::Task<void> registerPushToken(QString token, QString platform, std::optional<QString> deviceId = {});
    QCoro::Task<void> deleteAccount();
    QCoro::Task<UserDataExport> exportUserData();

    // Block rules and schedules.
    QCoro::Task<QList<BlockRule>> getBlockRules();
    QCoro::Task<BlockRule> createBlockRule(BlockRule rule);
    QCoro::Task<void> deleteBlockRule(QString id);
    QCoro::Task<EffectiveRulesResponse> getEffectiveRules();
    QCoro::Task<QList<BlockSchedule>> getSchedules();
    QCoro::Task<BlockSchedule> createSchedule(BlockSchedule schedule);
    QCoro::Task<void> deleteSchedule(QString id);

    // Tasks, groups and leaderboards.
    QCoro::Task<QList<QMTask>> getTasks(std::optional<QString> groupId = {}, std::optional<QString> role = {});
    QCoro::Task<QMTask> createTask(CreateTaskBody body);
    QCoro::Task<QMTask> completeTask(QString id, std::optional<TaskProof> proof = {});
    QCoro::Task<QMTask> approveTask(QString id);
    QCoro::Task<QMTask> rejectTask(QString id, std::optional<QString> reason = {});
    QCoro::Task<QList<TaskTemplate>> getTaskTemplates();
    QCoro::Task<QList<GroupDashboardEntry>> getGroupDashboard(QString groupId);
    QCoro::Task<QList<LeaderboardEntry>> getLeaderboardStreak(QString groupId);
    QCoro::Task<QList<LeaderboardEntry>> getLeaderboardFocus(QString groupId, QString period);
    QCoro::Task<QList<LeaderboardEntry>> getLeaderboardScreenTime(QString groupId, QString period);

    // Streak, budget, screen time and notification preferences.
    QCoro::Task<Streak> getStreak();
    QCoro::Task<ScreenTimeBudget> getScreenTimeBudget();
    QCoro::Task<void> reportUsage(qint64 usedMinutes);
    QCoro::Task<ScreenTimeReport> getScreenTimeReport(QString period);
    QCoro::Task<void> sendDailyScreenTime(DailyScreenTime day);
    QCoro::Task<NotificationPreferences> getNotificationPreferences();
    // Answers the backend's copy, which may differ from what was sent.
    QCoro::Task<NotificationPreferences> updateNotificationPreferences(NotificationPreferences preferences);

    // Sharing.
    QCoro::Task<SharingCode> generateSharingCode();
    // None while the user has no live code.
    QCoro::Task<std::optional<SharingCode>> getMySharingCode();
    QCoro::Task<LinkCodeResponse> linkWithCode(QString code);
    QCoro::Task<QList<SharingConnection>> getSharingConnections();
    QCoro::Task<QList<ControlledUserSummary>> getControlledUsers();
    QCoro::Task<void> setDailyLimit(QString connectionId, qint64 minutes);
    QCoro::Task<void> deleteConnection(QString id);

    // Guardian.
    QCoro::Task<GuardianBlockRule> createGuardianRule(QString connectionId, CreateGuardianRuleBody body);
    QCoro::Task<GuardianBlockRule> updateGuardianRule(QString ruleId, UpdateGuardianRuleBody body);
    QCoro::Task<void> deleteGuardianRule(QString ruleId);
    QCoro::Task<SharingConnection> updateConnectionSettings(QString connectionId, GuardianConnectionSettings settings);
    QCoro::Task<QList<GuardianActivityEvent>> getGuardianActivity(QString connectionId, qint64 days);
    QCoro::Task<QMTask> assignGuardianTask(QString connectionId, CreateTaskBody body);
    QCoro::Task<QList<IllustrationOption>> getIllustrations();
    // Sent once, like every change: TamperReportOutbox keeps a report until
    // it is answered. Only within the session it was asked in (see
    // requestAck).
    QCoro::Task<void> reportTampering(QString eventType, std::optional<QString> details = {});

signals:
    // Which session the held tokens belong to, for what belongs to a session
    // (a renewal keeps the session and says nothing): a sign-in replaced
    // whatever was held; the session ended (a sign-out, or the backend
    // ending it); the stored session was read back.
    void signedIn();
    void signedOut();
    void tokensLoaded();
    // account() became known for the session held.
    void accountKnown();

private:
    struct RawReply
    {
        int status = 0;
        std::optional<QByteArray> contentType;
        QByteArray body;
    };
    using Accept = std::function<void(const QByteArray &)>;
    static constexpr bool kNotFoundIsAnAnswer = true;

    // notFoundIsAnAnswer: a 404 ends the call without calling `accept`.
    // withinItsSession: as for requestAck().
    QCoro::Task<void> perform(QString method, QString path, std::optional<QJsonValue> body, bool authenticated,
                              Accept accept, bool notFoundIsAnAnswer = false, bool withinItsSession = false);
    QCoro::Task<RawReply> send(QNetworkRequest request, QByteArray method, QByteArray body);
    QNetworkRequest buildRequest(const QUrl &url, bool authenticated) const;
    const QUrl &resolvedBaseURL();
    std::optional<QString> refreshTokenText() const;
    // Holds and stores the tokens (a sign-in or a renewal).
    void holdTokens(const QString &access, const QString &refresh);
    void zeroizeTokens();
    void wipeTokens();
    // Another session is held from now on, or none: its account is unknown.
    void beginSession();
    // Stores whose session the held tokens are, or removes the record when
    // that is not known.
    void storeAccountRecord();
    // The account stored for the held refresh token, if the record is of it.
    std::optional<QString> storedAccount();
    // Wipes the tokens and tells the application the session is over.
    void forceLogout();
    // One renewal: sends the refresh token and stores what comes back,
    // unless the session changed while the answer was on its way.
    QCoro::Task<void> renew();
    static QNetworkAccessManager &secureSession();
    // Before the first request goes out: the trust anchors read on the
    // worker thread are in the session's configuration.
    QCoro::Task<void> trustAnchorsInPlace();

    Options m_options;
    KeychainService &m_tokenStore;
    AppEvents &m_events;
    PinningDelegate m_pinning;
    std::optional<QSslConfiguration> m_sslConfiguration;
    // The system's authorities and the extra anchors, while they are read
    // off the GUI thread (only with extra anchors: otherwise Qt looks up the
    // system's authorities itself, one at a time, when a handshake needs one).
    std::optional<QFuture<QSslConfiguration>> m_trustAnchors;
    std::optional<QUrl> m_baseURL;

    std::optional<SecretBytes> m_accessToken;
    std::optional<SecretBytes> m_refreshToken;
    // Counts every change of the held tokens, so a caller can tell whether
    // the token it was refused with is still the one held.
    quint64 m_tokenGeneration = 0;
    // Counts the sessions: a sign-in, a sign-out and the stored session read
    // back each begin another; a renewal stays in the same one.
    quint64 m_session = 0;
    std::optional<QString> m_account;
    // The held tokens are not (all) in the store: its last save failed.
    bool m_tokensUnsaved = false;
    // The last renewal found no room on the disk and said so.
    bool m_noRoomToRenewLogged = false;
    // When the last renewal's answer was lost, while no renewal has
    // succeeded since and the session stands.
    std::optional<QDateTime> m_renewalLostAt;
    SingleFlight<void> m_renewal;
};

} // namespace qm
