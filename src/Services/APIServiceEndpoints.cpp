// The endpoint operations of the backend client: one call of the request
// pipeline each, with its method, path, query, body and result.
//
// An operation that only forwards hands back request()'s task: it needs no
// coroutine of its own. One that puts an identifier into its path stays a
// coroutine, so an identifier that is no path segment fails the task, as every
// other error does, rather than the call.

#include "Services/APIService.h"

#include "Models/DailyLimitBody.h"
#include "Models/DeviceRegistrationBody.h"
#include "Models/EmptyBody.h"
#include "Models/HeartbeatBody.h"
#include "Models/LinkCodeBody.h"
#include "Models/PushTokenBody.h"
#include "Models/RejectTaskBody.h"
#include "Models/TamperReportBody.h"
#include "Models/UsageReportBody.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A request body: the record as the backend reads it, dates as RFC 3339 text.
template <EncodableRecord T>
QJsonValue bodyOf(const T &record)
{
    // The writer gathers the fields the record's own encode() writes, and object() hands them back
    // as one JSON object, so every body built here is an object, never an array or a bare value.
    JsonWriter writer(DateCoding::Backend);
    record.encode(writer);
    return writer.object();
}

// The method texts shared by every endpoint; anything sent with kPost, kPut or kDelete goes on the
// wire once and is not sent again by the HTTP layer when the connection drops.
const QString kGet = u"GET"_s;
const QString kPost = u"POST"_s;
const QString kPut = u"PUT"_s;
const QString kDelete = u"DELETE"_s;

// Names for request()'s `authenticated` and requestAck()'s `withinItsSession` flags, so each call
// site reads as what it asks; kOpen sends no bearer token even while a session is held.
constexpr bool kAuthenticated = true;
constexpr bool kWithinItsSession = true;
constexpr bool kOpen = false;

} // namespace

// --- account, devices and configuration -------------------------------------

QCoro::Task<AppConfig> APIService::getAppConfig()
{
    // Open, so the configuration can be read before sign-in or after the session ended.
    return request<AppConfig>(kGet, u"/app-config"_s, std::nullopt, kOpen);
}

QCoro::Task<DeviceCodeResponse> APIService::requestDeviceCode()
{
    // No body at all (std::nullopt), not an empty object; the answer is decoded as a
    // DeviceCodeResponse.
    return request<DeviceCodeResponse>(kPost, u"/auth/device-code"_s, std::nullopt, kOpen);
}

QCoro::Task<DeviceCodePollResponse> APIService::pollDeviceCode(QString deviceCode)
{
    // The one body the backend reads in snake case.
    const QMap<QString, QString> body{{u"device_code"_s, deviceCode}};
    // A map rather than an encodable record, so the key goes out exactly as spelled here instead
    // of as a record would name it.
    return request<DeviceCodePollResponse>(kPost, u"/auth/device-code/poll"_s, encodeJson(body), kOpen);
}

QCoro::Task<QMDevice> APIService::registerDevice(QString name, QString platform)
{
    const DeviceRegistrationBody body{.deviceName = name, .platform = platform};
    // `body` dies when this function returns, but bodyOf() has already turned it into a
    // QJsonValue, and request() takes its arguments by value into its own coroutine frame, so the
    // task handed back needs nothing of this function.
    return request<QMDevice>(kPost, u"/devices"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<QList<QMDevice>> APIService::getDevices()
{
    return request<QList<QMDevice>>(kGet, u"/devices"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<void> APIService::sendHeartbeat(QString deviceId, qint64 blockedAttempts)
{
    const HeartbeatBody body{.blockedAttempts = blockedAttempts};
    // For example, deviceId "a/b" becomes "/devices/a%2Fb/heartbeat"; an empty deviceId, "." or
    // ".." makes pathSegment() fail with invalidURL before anything is sent.
    QCoro::Task<void> reply
        = requestAck(kPost, u"/devices/"_s + pathSegment(deviceId) + u"/heartbeat"_s, bodyOf(body), kAuthenticated);
    // Only waits, so requestAck()'s completion or failure becomes this task's own.
    co_await std::move(reply);
}

QCoro::Task<void> APIService::registerPushToken(QString token, QString platform, std::optional<QString> deviceId)
{
    const PushTokenBody body{.token = token, .platform = platform, .deviceId = deviceId};
    // deviceId travels as PushTokenBody decides to encode an absent value; nothing here checks it
    // against getDevices().
    return requestAck(kPost, u"/notifications/register"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<void> APIService::deleteAccount()
{
    // Goes out once, like every DELETE: a transport failure leaves it to the caller to learn from
    // the backend whether the account still exists.
    return requestAck(kDelete, u"/auth/account"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<UserDataExport> APIService::exportUserData()
{
    // An export whose reply is announced or arrives larger than Options::maxReplyBytes (16 MiB by
    // default) fails like any other oversized reply.
    return request<UserDataExport>(kGet, u"/auth/export"_s, std::nullopt, kAuthenticated);
}

// --- block rules and schedules ------------------------------------------------

QCoro::Task<QList<BlockRule>> APIService::getBlockRules()
{
    return request<QList<BlockRule>>(kGet, u"/block-rules"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<BlockRule> APIService::createBlockRule(BlockRule rule)
{
    // The result is the backend's copy of the rule, decoded from its answer, not the `rule` passed
    // in.
    return request<BlockRule>(kPost, u"/block-rules"_s, bodyOf(rule), kAuthenticated);
}

QCoro::Task<void> APIService::deleteBlockRule(QString id)
{
    // For example, id "x y" goes out as one percent-escaped segment after "/block-rules/"; an
    // empty id fails the task with invalidURL.
    QCoro::Task<void> reply = requestAck(kDelete, u"/block-rules/"_s + pathSegment(id), std::nullopt, kAuthenticated);
    co_await std::move(reply);
}

QCoro::Task<EffectiveRulesResponse> APIService::getEffectiveRules()
{
    return request<EffectiveRulesResponse>(kGet, u"/block-rules/effective"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<QList<BlockSchedule>> APIService::getSchedules()
{
    return request<QList<BlockSchedule>>(kGet, u"/schedules"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<BlockSchedule> APIService::createSchedule(BlockSchedule schedule)
{
    return request<BlockSchedule>(kPost, u"/schedules"_s, bodyOf(schedule), kAuthenticated);
}

QCoro::Task<void> APIService::deleteSchedule(QString id)
{
    QCoro::Task<void> reply = requestAck(kDelete, u"/schedules/"_s + pathSegment(id), std::nullopt, kAuthenticated);
    co_await std::move(reply);
}

// --- tasks, groups and leaderboards ---------------------------------------------

QCoro::Task<QList<QMTask>> APIService::getTasks(std::optional<QString> groupId, std::optional<QString> role)
{
    // An empty text is still a value and goes out as one.
    QList<std::pair<QString, QString>> query;
    // Items go in a fixed order, groupId before role: groupId "a&b" with role "owner" gives
    // "/tasks?groupId=a%26b&role=owner", and neither gives "/tasks" unchanged.
    if (groupId)
        query.append({u"groupId"_s, *groupId});
    if (role)
        query.append({u"role"_s, *role});
    return request<QList<QMTask>>(kGet, makePath(u"/tasks"_s, query), std::nullopt, kAuthenticated);
}

QCoro::Task<QMTask> APIService::createTask(CreateTaskBody body)
{
    return request<QMTask>(kPost, u"/tasks"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<QMTask> APIService::completeTask(QString id, std::optional<TaskProof> proof)
{
    // Without a proof the backend still gets an object, never an empty body.
    const QJsonValue body = proof ? bodyOf(*proof) : bodyOf(EmptyBody{});
    QCoro::Task<QMTask> reply
        = request<QMTask>(kPost, u"/tasks/"_s + pathSegment(id) + u"/complete"_s, body, kAuthenticated);
    // co_await yields the decoded task or rethrows the call's failure into this task; co_return
    // hands the value on.
    co_return co_await std::move(reply);
}

QCoro::Task<QMTask> APIService::approveTask(QString id)
{
    QCoro::Task<QMTask> reply
        = request<QMTask>(kPost, u"/tasks/"_s + pathSegment(id) + u"/approve"_s, std::nullopt, kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QMTask> APIService::rejectTask(QString id, std::optional<QString> reason)
{
    // With no reason the body is still sent, holding whatever RejectTaskBody writes for an absent
    // reason.
    const RejectTaskBody body{.reason = reason};
    QCoro::Task<QMTask> reply
        = request<QMTask>(kPost, u"/tasks/"_s + pathSegment(id) + u"/reject"_s, bodyOf(body), kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QList<TaskTemplate>> APIService::getTaskTemplates()
{
    return request<QList<TaskTemplate>>(kGet, u"/tasks/templates"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<QList<GroupDashboardEntry>> APIService::getGroupDashboard(QString groupId)
{
    QCoro::Task<QList<GroupDashboardEntry>> reply = request<QList<GroupDashboardEntry>>(
        kGet, u"/groups/"_s + pathSegment(groupId) + u"/dashboard"_s, std::nullopt, kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QList<LeaderboardEntry>> APIService::getLeaderboardStreak(QString groupId)
{
    // groupId is a query value, not a path segment, so an empty one is allowed and goes out as
    // "groupId=".
    const QString path = makePath(u"/leaderboard/streak"_s, {{u"groupId"_s, groupId}});
    return request<QList<LeaderboardEntry>>(kGet, path, std::nullopt, kAuthenticated);
}

QCoro::Task<QList<LeaderboardEntry>> APIService::getLeaderboardFocus(QString groupId, QString period)
{
    // period goes out as given; which periods the backend accepts is not checked here.
    const QString path = makePath(u"/leaderboard/focus"_s, {{u"groupId"_s, groupId}, {u"period"_s, period}});
    return request<QList<LeaderboardEntry>>(kGet, path, std::nullopt, kAuthenticated);
}

QCoro::Task<QList<LeaderboardEntry>> APIService::getLeaderboardScreenTime(QString groupId, QString period)
{
    const QString path = makePath(u"/leaderboard/screen-time"_s, {{u"groupId"_s, groupId}, {u"period"_s, period}});
    return request<QList<LeaderboardEntry>>(kGet, path, std::nullopt, kAuthenticated);
}

// --- streak, budget, screen time and notification preferences ------------------

QCoro::Task<Streak> APIService::getStreak()
{
    return request<Streak>(kGet, u"/stats/streak"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<ScreenTimeBudget> APIService::getScreenTimeBudget()
{
    return request<ScreenTimeBudget>(kGet, u"/sharing/budget"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<void> APIService::reportUsage(qint64 usedMinutes)
{
    const UsageReportBody body{.usedMinutes = usedMinutes};
    // usedMinutes is sent as given, with no range check; the backend's answer is not read.
    return requestAck(kPost, u"/sharing/report-usage"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<ScreenTimeReport> APIService::getScreenTimeReport(QString period)
{
    const QString path = makePath(u"/screen-time/report"_s, {{u"period"_s, period}});
    return request<ScreenTimeReport>(kGet, path, std::nullopt, kAuthenticated);
}

QCoro::Task<void> APIService::sendDailyScreenTime(DailyScreenTime day)
{
    return requestAck(kPost, u"/screen-time/daily"_s, bodyOf(day), kAuthenticated);
}

QCoro::Task<NotificationPreferences> APIService::getNotificationPreferences()
{
    return request<NotificationPreferences>(kGet, u"/notifications/preferences"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<NotificationPreferences> APIService::updateNotificationPreferences(NotificationPreferences preferences)
{
    // PUT of the whole preferences record; the caller should keep the returned copy rather than
    // what it sent.
    return request<NotificationPreferences>(kPut, u"/notifications/preferences"_s, bodyOf(preferences), kAuthenticated);
}

// --- sharing ---------------------------------------------------------------------

QCoro::Task<SharingCode> APIService::generateSharingCode()
{
    return request<SharingCode>(kPost, u"/sharing/generate"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<std::optional<SharingCode>> APIService::getMySharingCode()
{
    // A 404 ends with an empty optional instead of a failure; any other non-2xx status or
    // transport failure still fails the task.
    return requestIfFound<SharingCode>(kGet, u"/sharing/my-code"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<LinkCodeResponse> APIService::linkWithCode(QString code)
{
    const LinkCodeBody body{.code = code};
    return request<LinkCodeResponse>(kPost, u"/sharing/link"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<QList<SharingConnection>> APIService::getSharingConnections()
{
    return request<QList<SharingConnection>>(kGet, u"/sharing/connections"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<QList<ControlledUserSummary>> APIService::getControlledUsers()
{
    return request<QList<ControlledUserSummary>>(kGet, u"/sharing/controlled-users"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<void> APIService::setDailyLimit(QString connectionId, qint64 minutes)
{
    // The backend answers the updated connection; nobody reads it, and a
    // limit that was set is not reported as failed over its shape.
    const DailyLimitBody body{.connectionId = connectionId, .dailyLimitMinutes = minutes};
    // requestAck() completes on any 2xx JSON reply, so a change in the connection record's fields
    // cannot fail a limit the backend accepted.
    return requestAck(kPut, u"/sharing/limit"_s, bodyOf(body), kAuthenticated);
}

QCoro::Task<void> APIService::deleteConnection(QString id)
{
    QCoro::Task<void> reply
        = requestAck(kDelete, u"/sharing/connections/"_s + pathSegment(id), std::nullopt, kAuthenticated);
    co_await std::move(reply);
}

// --- guardian --------------------------------------------------------------------

QCoro::Task<GuardianBlockRule> APIService::createGuardianRule(QString connectionId, CreateGuardianRuleBody body)
{
    QCoro::Task<GuardianBlockRule> reply = request<GuardianBlockRule>(
        kPost, u"/guardian/connections/"_s + pathSegment(connectionId) + u"/rules"_s, bodyOf(body), kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<GuardianBlockRule> APIService::updateGuardianRule(QString ruleId, UpdateGuardianRuleBody body)
{
    QCoro::Task<GuardianBlockRule> reply
        = request<GuardianBlockRule>(kPut, u"/guardian/rules/"_s + pathSegment(ruleId), bodyOf(body), kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<void> APIService::deleteGuardianRule(QString ruleId)
{
    QCoro::Task<void> reply
        = requestAck(kDelete, u"/guardian/rules/"_s + pathSegment(ruleId), std::nullopt, kAuthenticated);
    co_await std::move(reply);
}

QCoro::Task<SharingConnection> APIService::updateConnectionSettings(QString connectionId,
                                                                    GuardianConnectionSettings settings)
{
    QCoro::Task<SharingConnection> reply
        = request<SharingConnection>(kPut, u"/guardian/connections/"_s + pathSegment(connectionId) + u"/settings"_s,
                                     bodyOf(settings), kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QList<GuardianActivityEvent>> APIService::getGuardianActivity(QString connectionId, qint64 days)
{
    // days is written in decimal: connection "c1" with 7 gives
    // "/guardian/connections/c1/activity?days=7"; zero or a negative count is sent as it is.
    const QString path = makePath(u"/guardian/connections/"_s + pathSegment(connectionId) + u"/activity"_s,
                                  {{u"days"_s, QString::number(days)}});
    QCoro::Task<QList<GuardianActivityEvent>> reply
        = request<QList<GuardianActivityEvent>>(kGet, path, std::nullopt, kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QMTask> APIService::assignGuardianTask(QString connectionId, CreateTaskBody body)
{
    QCoro::Task<QMTask> reply = request<QMTask>(
        kPost, u"/guardian/connections/"_s + pathSegment(connectionId) + u"/tasks"_s, bodyOf(body), kAuthenticated);
    co_return co_await std::move(reply);
}

QCoro::Task<QList<IllustrationOption>> APIService::getIllustrations()
{
    // Open to every signed-in caller; no connection id is part of the path.
    return request<QList<IllustrationOption>>(kGet, u"/guardian/illustrations"_s, std::nullopt, kAuthenticated);
}

QCoro::Task<void> APIService::reportTampering(QString eventType, std::optional<QString> details)
{
    const TamperReportBody body{.eventType = eventType, .details = details};
    // A report of one account's never goes out under another's session.
    return requestAck(kPost, u"/guardian/tampering"_s, bodyOf(body), kAuthenticated, kWithinItsSession);
}

} // namespace qm
