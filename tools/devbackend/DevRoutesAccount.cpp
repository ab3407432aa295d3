// Account, device and configuration routes: configuration, token renewal,
// the device-code sign-in, devices and heartbeats, the user, push tokens,
// account deletion and the data export.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/DeviceCodePollResponse.h"
#include "Models/DeviceCodeResponse.h"
#include "Models/UserDataExport.h"
#include "Models/Vocabulary.h"
#include "Platform/Text.h"

#include <QRandomGenerator>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// The poll body is the one request body in snake case.
struct PollBody
{
    QString deviceCode;
    // Read from the snake-case key device_code; if the key is missing, decoding fails and no
    // handler code runs.
    static PollBody decode(const JsonReader &r) { return {r.required<QString>("device_code"_L1)}; }
};

struct RefreshBody
{
    QString refreshToken;
    static RefreshBody decode(const JsonReader &r) { return {r.required<QString>("refreshToken"_L1)}; }
};

struct DeviceRegistrationBody
{
    QString deviceName;
    QString platform;
    static DeviceRegistrationBody decode(const JsonReader &r)
    {
        return {r.required<QString>("deviceName"_L1), r.required<QString>("platform"_L1)};
    }
};

struct HeartbeatBody
{
    qint64 blockedAttempts;
    bool blockingWasActive;
    static HeartbeatBody decode(const JsonReader &r)
    {
        // Both fields are required, so a heartbeat without blockingWasActive is refused rather
        // than read as false.
        return {r.required<qint64>("blockedAttempts"_L1), r.required<bool>("blockingWasActive"_L1)};
    }
};

struct PushTokenBody
{
    QString token;
    QString platform;
    std::optional<QString> deviceId;
    static PushTokenBody decode(const JsonReader &r)
    {
        // Only deviceId may be left out; when it is given, the route looks it up with the caller's
        // id before storing anything.
        return {r.required<QString>("token"_L1), r.required<QString>("platform"_L1),
                r.optional<QString>("deviceId"_L1)};
    }
};

// The application's heartbeat comes every five minutes; each one with
// blocking on counts as that much focus.
constexpr qint64 kHeartbeatMinutes = 5;

// Letters that cannot be misread or spell much: "BCDF-GHJK".
QString newUserCode()
{
    static const QLatin1StringView alphabet("BCDFGHJKLMNPQRSTVWXZ");
    QString code;
    // Eight draws from the 20 letters with a dash after the fourth, so a code is four letters, a
    // dash and four letters, and there are 20^8 (about 25.6 billion) codes.
    for (int i = 0; i < 8; ++i) {
        if (i == 4)
            code += u'-';
        // bounded(20) gives an index from 0 to 19 into the alphabet, drawn from the system
        // generator.
        code += QChar(alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))]);
    }
    return code;
}

// Keeps letters and digits in upper case and drops everything else, so "bcdf ghjk" and "BCDF-GHJK"
// both become "BCDFGHJK"; user codes are compared only in this form.
QString normalisedUserCode(const QString &code)
{
    QString plain;
    for (QChar c : code) {
        if (c.isLetterOrNumber())
            plain += c.toUpper();
    }
    return plain;
}

} // namespace

// Returns a pointer into deviceAuthorizations, which is good only until that list next changes.
DevState::DeviceAuthorization *DevBackend::pendingAuthorization(const QString &userCode)
{
    const QString wanted = normalisedUserCode(userCode);
    // Input with no letters or digits, such as "--", matches nothing.
    if (wanted.isEmpty())
        return nullptr;
    for (DevState::DeviceAuthorization &authorization : m_state.deviceAuthorizations) {
        // Approved, denied and expired codes are passed over, so approving or denying a code
        // twice, or after it ran out, returns false.
        if (normalisedUserCode(authorization.userCode) == wanted && authorization.status == vocab::kPollStatusPending
            && m_state.now() < authorization.expiresAt)
            return &authorization;
    }
    return nullptr;
}

QString DevBackend::userForEmail(const QString &email)
{
    if (const auto id = m_state.userIdForEmail(email))
        return *id;
    QMUser user;
    user.id = u"user-"_s + newUuidString().toLower();
    user.email = email;
    user.displayName = email.section(u'@', 0, 0);
    user.emailVerified = true;
    m_state.users.insert(user.id, user);
    return user.id;
}

bool DevBackend::approveDeviceCode(const QString &userCode, const QString &email)
{
    DevState::DeviceAuthorization *authorization = pendingAuthorization(userCode);
    if (!authorization)
        return false;
    // The status is set before userForEmail runs; that call inserts into users, not into
    // deviceAuthorizations, so the pointer stays usable for the next line.
    authorization->status = vocab::kPollStatusApproved;
    authorization->userId = userForEmail(email);
    return true;
}

bool DevBackend::denyDeviceCode(const QString &userCode)
{
    DevState::DeviceAuthorization *authorization = pendingAuthorization(userCode);
    if (!authorization)
        return false;
    authorization->status = vocab::kPollStatusDenied;
    return true;
}

void DevBackend::installAccountRoutes()
{
    // Open to anyone; it answers with m_appConfig as stored, whatever the request holds.
    addRoute("GET", u"/app-config"_s, Access::open, [this](const DevRequest &) { return DevReply::json(m_appConfig); });

    // Refresh tokens are used once: each renewal hands out a new pair. A
    // renewal is idempotent all the same: a client whose answer was lost on
    // its way (a dropped connection, a laptop suspended mid-renewal, a
    // program killed before the pair was on disk) asks again with the same
    // token, however much later, and gets the pair it missed, as long as
    // that pair's refresh token has not been used (once it has, the pair had
    // arrived) and the session stands. An access token of that pair that has
    // run out meanwhile is replaced by a fresh one: the client repeats its
    // call with it at once.
    addRoute("POST", u"/auth/refresh"_s, Access::open, [this](const DevRequest &request) {
        const auto body = bodyAs<RefreshBody>(request);
        const auto pairReply = [](const QString &access, const QString &refresh) {
            return DevReply::json(QJsonObject{{u"accessToken"_s, access}, {u"refreshToken"_s, refresh}});
        };
        // spentRefreshTokens maps a token that was already renewed to the user and the pair it was
        // renewed into. Example: when R1 is renewed into A2/R2, the entry R1 -> {A2, R2} is
        // stored. Asking again with R1 returns A2/R2 while R2 is unused. Once R2 is renewed, the
        // R1 entry is removed and R1 gets 401.
        const auto spent = m_state.spentRefreshTokens.find(body.refreshToken);
        if (spent != m_state.spentRefreshTokens.end()) {
            // R2 leaves refreshTokens when it is renewed. If it is missing here, the pair had
            // arrived or the session is gone, so the retry is refused.
            if (!m_state.refreshTokens.contains(spent->refreshToken))
                return DevReply::error(401, u"Invalid refresh token"_s);
            const auto grant = m_state.accessTokens.constFind(spent->accessToken);
            // A missing or expired access token is replaced and written back into the entry, so
            // later retries with the same token get that same replacement.
            if (grant == m_state.accessTokens.constEnd() || m_state.now() >= grant->expiresAt)
                spent->accessToken = issueAccessToken(spent->userId);
            return pairReply(spent->accessToken, spent->refreshToken);
        }
        const auto it = m_state.refreshTokens.constFind(body.refreshToken);
        if (it == m_state.refreshTokens.constEnd())
            return DevReply::error(401, u"Invalid refresh token"_s);
        const QString userId = it.value();
        // Erased before the session opens, so this token can no longer be renewed this way; from
        // now on only the spent table can answer it.
        m_state.refreshTokens.erase(it);
        // This token's own use shows that the pair it came in arrived: the
        // token that was renewed into it is answered no more.
        m_state.spentRefreshTokens.removeIf([&](QHash<QString, DevState::SpentRefresh>::iterator earlier) {
            return earlier->refreshToken == body.refreshToken;
        });
        const Tokens tokens = openSession(userId);
        // Without answerSpentRefreshTokens no entry is kept, so the same token sent again finds
        // nothing and gets 401.
        if (m_options.answerSpentRefreshTokens)
            m_state.spentRefreshTokens.insert(body.refreshToken, {userId, tokens.accessToken, tokens.refreshToken});
        return pairReply(tokens.accessToken, tokens.refreshToken);
    });

    // --- device-code sign-in ------------------------------------------------
    addRoute("POST", u"/auth/device-code"_s, Access::open, [this](const DevRequest &) {
        // Expired authorizations are swept out each time a new code is asked for.
        m_state.deviceAuthorizations.removeIf(
            [&](const DevState::DeviceAuthorization &a) { return m_state.now() >= a.expiresAt; });
        DevState::DeviceAuthorization authorization;
        authorization.deviceCode = newUuidString().toLower();
        // Draws again while a pending, unexpired code normalises to the same letters, so a typed
        // code can name only one pending authorization.
        do {
            authorization.userCode = newUserCode();
        } while (pendingAuthorization(authorization.userCode));
        // The lifetime's count is used as seconds both for the expiry and for expiresIn, so the
        // two agree.
        authorization.expiresAt = m_state.now().addSecs(m_options.deviceCodeLifetime.count());
        authorization.status = vocab::kPollStatusPending;
        // With approveAtOnce, the code is approved at creation for the sample user's email, and
        // the first poll already returns tokens.
        if (m_options.approveAtOnce) {
            authorization.status = vocab::kPollStatusApproved;
            authorization.userId = userForEmail(sampleUser().value(u"email"_s).toString());
        }
        m_state.deviceAuthorizations.append(authorization);

        DeviceCodeResponse response;
        response.deviceCode = authorization.deviceCode;
        response.userCode = authorization.userCode;
        response.verificationUrl = verificationUrl();
        // The user code is appended as generated, dash included, after "?user_code=".
        response.verificationUrlComplete = verificationUrl() + u"?user_code="_s + authorization.userCode;
        response.expiresIn = m_options.deviceCodeLifetime.count();
        response.interval = m_options.pollInterval;
        return reply(response);
    });

    addRoute("POST", u"/auth/device-code/poll"_s, Access::open, [this](const DevRequest &request) {
        const auto body = bodyAs<PollBody>(request);
        auto &authorizations = m_state.deviceAuthorizations;
        // Device codes are matched exactly; they are not normalised the way user codes are.
        const auto it = std::find_if(authorizations.begin(), authorizations.end(),
                                     [&](const auto &a) { return a.deviceCode == body.deviceCode; });
        if (it == authorizations.end())
            throw DevError{404, u"Unknown device code"_s};
        // A copy, because the record may be erased below while its values are still needed for the
        // reply.
        const DevState::DeviceAuthorization authorization = *it;
        // An expired code is removed on this poll, so any later poll with it gets "Unknown device
        // code" instead.
        if (m_state.now() >= authorization.expiresAt) {
            authorizations.erase(it);
            throw DevError{404, u"Device code expired"_s};
        }
        DeviceCodePollResponse response;
        response.status = authorization.status;
        // A pending code stays in the list for the next poll, and the reply carries only the
        // status.
        if (authorization.status == vocab::kPollStatusPending)
            return reply(response);
        // A decided code is answered once.
        authorizations.erase(it);
        // Only an approval opens a session; a denied code is answered with its status and no
        // tokens.
        if (authorization.status == vocab::kPollStatusApproved) {
            const QMUser user = m_state.user(authorization.userId);
            const Tokens tokens = openSession(user.id);
            response.accessToken = tokens.accessToken;
            response.refreshToken = tokens.refreshToken;
            response.user = user;
        }
        return reply(response);
    });

    // --- devices ------------------------------------------------------------
    addRoute("POST", u"/devices"_s, Access::authenticated, [this](const DevRequest &request) {
        // Both names must hold text other than blanks. The new device starts active, with a UUID
        // that is not lower-cased.
        const auto body = bodyAs<DeviceRegistrationBody>(request);
        requireText(body.deviceName, "deviceName"_L1);
        requireText(body.platform, "platform"_L1);
        QMDevice device;
        device.id = newUuidString();
        device.userId = request.userId;
        device.deviceName = body.deviceName;
        device.platform = body.platform;
        device.isActive = true;
        device.createdAt = m_state.now();
        device.updatedAt = m_state.now();
        m_state.devices.append(device);
        return reply(device, 201);
    });

    addRoute("GET", u"/devices"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(ownedBy(m_state.devices, request.userId)); });

    addRoute("POST", u"/devices/{id}/heartbeat"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<HeartbeatBody>(request);
        // The count is checked before the device lookup, so an out-of-range number gets 400 even
        // for an unknown device id.
        requireRange(body.blockedAttempts, 0, 1'000'000'000, "blockedAttempts"_L1);
        // The id is the route's first capture, already percent-decoded, and it is looked up
        // together with the caller's id.
        QMDevice &device = m_state.device(request.captures.value(0), request.userId);
        device.lastHeartbeatAt = m_state.now();
        device.updatedAt = m_state.now();
        device.isActive = true;
        m_state.markActive(request.userId);
        if (body.blockingWasActive) {
            // operator[] makes a zero entry for a new user or day. Each heartbeat with blocking on
            // adds 5 minutes, capped at 1440: from 1437 a heartbeat gives 1440, not 1442.
            qint64 &focus = m_state.focusMinutes[request.userId][m_state.today()];
            focus = std::min(focus + kHeartbeatMinutes, kMinutesPerDay);
        }
        return acknowledged();
    });

    // --- the user -----------------------------------------------------------
    addRoute("GET", u"/auth/me"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(m_state.user(request.userId)); });

    addRoute("POST", u"/notifications/register"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<PushTokenBody>(request);
        requireText(body.token, "token"_L1);
        requireText(body.platform, "platform"_L1);
        // Called only for its lookup of the device with the caller's id; the record it returns is
        // not used.
        if (body.deviceId)
            m_state.device(*body.deviceId, request.userId);
        auto &registrations = m_state.pushRegistrations;
        // A token is kept once: an earlier registration with the same token, whichever user made
        // it, is replaced by this one.
        registrations.removeIf([&](const DevState::PushRegistration &r) { return r.token == body.token; });
        registrations.append({request.userId, body.token, body.platform, body.deviceId});
        return DevReply::json(QJsonObject{{u"status"_s, u"registered"_s}});
    });

    addRoute("DELETE", u"/auth/account"_s, Access::authenticated, [this](const DevRequest &request) {
        m_state.removeUser(request.userId);
        return acknowledged();
    });

    addRoute("GET", u"/auth/export"_s, Access::authenticated, [this](const DevRequest &request) {
        const QString &me = request.userId;
        UserDataExport data;
        data.user = m_state.user(me);
        // The export gathers only the user's own devices, rules and schedules, and the tasks where
        // the user is assignee or assigner.
        for (const QMDevice &device : m_state.devices) {
            if (device.userId == me)
                data.devices.append(device);
        }
        for (const BlockRule &rule : m_state.blockRules) {
            if (rule.userId == me)
                data.blockRules.append(rule);
        }
        for (const BlockSchedule &schedule : m_state.schedules) {
            if (schedule.userId == me)
                data.schedules.append(schedule);
        }
        for (const QMTask &task : m_state.tasks) {
            if (task.assigneeId == me || task.assignerId == me)
                data.tasks.append(task);
        }
        return reply(data);
    });
}

} // namespace qm::dev
