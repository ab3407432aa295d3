// Sharing routes. A user hands their sharing code to the person who is to
// control them; that person links with it and becomes the controller of the
// new connection, the code's owner its controlled user.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/LinkCodeResponse.h"
#include "Models/Vocabulary.h"
#include "Platform/Text.h"

#include <QRandomGenerator>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Sharing-code and connection routes over m_state. generate deactivates the caller's earlier codes
// and stores a fresh one for a day. link finds an active, unexpired code typed by someone else and
// creates a connection with the typist as controller, the default limit and the flexible mode.
// Reads return connections adjusted for the viewer through connectionSeenBy, or summaries through
// summaryOf. The controller may change the limit, and either side may end a connection through
// removeConnection, which also drops its guardian rules and activity.
struct LinkBody
{
    QString code;
    static LinkBody decode(const JsonReader &r) { return {r.required<QString>("code"_L1)}; }
};

struct LimitBody
{
    QString connectionId;
    qint64 dailyLimitMinutes;
    static LimitBody decode(const JsonReader &r)
    {
        return {r.required<QString>("connectionId"_L1), r.required<qint64>("dailyLimitMinutes"_L1)};
    }
};

// One day.
constexpr qint64 kCodeLifetimeSeconds = 24 * 60 * 60;
// Given to every new connection.
constexpr qint64 kDefaultDailyLimitMinutes = 120;

// Six characters that cannot be misread for one another.
QString newSharingCode()
{
    // 31 symbols: the letters without I, L and O, and the digits 2 to 9. Six of them give 31^6,
    // about 887 million, codes.
    static const QLatin1StringView alphabet("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < 6; ++i)
        code += QChar(alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))]);
    return code;
}

} // namespace

void DevBackend::installSharingRoutes()
{
    // A new code replaces the user's earlier one.
    addRoute("POST", u"/sharing/generate"_s, Access::authenticated, [this](const DevRequest &request) {
        // Earlier codes stay stored but become inactive, so my-code and link ignore them.
        for (SharingCode &code : m_state.sharingCodes) {
            if (code.userId == request.userId)
                code.isActive = false;
        }
        SharingCode code;
        // Drawn again until the code differs from every stored one, active or not, so a typed code
        // never matches two entries.
        do {
            code.code = newSharingCode();
        } while (std::any_of(m_state.sharingCodes.begin(), m_state.sharingCodes.end(),
                             [&](const SharingCode &c) { return c.code == code.code; }));
        code.userId = request.userId;
        code.createdAt = m_state.now();
        // The code stops working 86400 seconds after creation. An expired code keeps isActive set
        // but is filtered out by time.
        code.expiresAt = m_state.now().addSecs(kCodeLifetimeSeconds);
        code.isActive = true;
        m_state.sharingCodes.append(code);
        return reply(code, 201);
    });

    addRoute("GET", u"/sharing/my-code"_s, Access::authenticated, [this](const DevRequest &request) {
        for (const SharingCode &code : m_state.sharingCodes) {
            // The first active, unexpired code of the caller is returned.
            if (code.userId == request.userId && code.isActive && code.expiresAt > m_state.now())
                return reply(code);
        }
        throw DevError{404, u"No sharing code yet"_s};
    });

    // Codes are read forgivingly: blanks around them and letter case do not
    // matter.
    addRoute("POST", u"/sharing/link"_s, Access::authenticated, [this](const DevRequest &request) {
        // Normalised before requireText, so a code made only of blanks is rejected as empty.
        const QString typed = bodyAs<LinkBody>(request).code.trimmed().toUpper();
        requireText(typed, "code"_L1);
        const auto code
            = std::find_if(m_state.sharingCodes.begin(), m_state.sharingCodes.end(), [&](const SharingCode &c) {
                  return c.code == typed && c.isActive && c.expiresAt > m_state.now();
              });
        if (code == m_state.sharingCodes.end())
            throw DevError{404, u"This code is unknown or has expired"_s};
        if (code->userId == request.userId)
            throw DevError{400, u"This is your own code"_s};
        const QString controlled = code->userId;
        // Only this direction counts: the controlled user may still link back with the
        // controller's code. An inactive connection in this direction also blocks a new one.
        if (std::any_of(m_state.connections.begin(), m_state.connections.end(), [&](const SharingConnection &c) {
                return c.controllerUserId == request.userId && c.controlledUserId == controlled;
            }))
            throw DevError{409, u"You are already linked with this person"_s};

        SharingConnection connection;
        connection.id = newUuidString();
        connection.controllerUserId = request.userId;
        connection.controlledUserId = controlled;
        connection.dailyLimitMinutes = kDefaultDailyLimitMinutes;
        connection.flexibilityMode = vocab::kFlexibilityFlexible;
        connection.isActive = true;
        connection.createdAt = m_state.now();
        // The code is not deactivated here, so another person may link with it until it expires or
        // is replaced.
        m_state.connections.append(connection);
        // The reply carries the caller's role and both display names.
        return reply(LinkCodeResponse{m_state.connectionSeenBy(connection, request.userId)}, 201);
    });

    addRoute("GET", u"/sharing/connections"_s, Access::authenticated, [this](const DevRequest &request) {
        QList<SharingConnection> mine;
        for (const SharingConnection &connection : m_state.connections) {
            // Each connection is adjusted for the caller, so its role differs by side.
            if (connection.controllerUserId == request.userId || connection.controlledUserId == request.userId)
                mine.append(m_state.connectionSeenBy(connection, request.userId));
        }
        return reply(mine);
    });

    addRoute("GET", u"/sharing/controlled-users"_s, Access::authenticated, [this](const DevRequest &request) {
        QList<ControlledUserSummary> controlled;
        for (const SharingConnection &connection : m_state.connections) {
            // Inactive connections are included too.
            if (connection.controllerUserId == request.userId)
                controlled.append(m_state.summaryOf(connection));
        }
        return reply(controlled);
    });

    addRoute("PUT", u"/sharing/limit"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<LimitBody>(request);
        // 0 is allowed. dailyLimitOf skips zero limits, so 0 leaves this connection out of the
        // user's budget limit.
        requireRange(body.dailyLimitMinutes, 0, kMinutesPerDay, "dailyLimitMinutes"_L1);
        // Throws 403 unless the caller is the controller.
        SharingConnection &connection = m_state.controlledConnection(body.connectionId, request.userId);
        // Nothing is logged when the limit is unchanged.
        if (connection.dailyLimitMinutes != body.dailyLimitMinutes) {
            connection.dailyLimitMinutes = body.dailyLimitMinutes;
            m_state.logActivity(connection.id, request.userId, vocab::kEventLimitChanged,
                                u"Set the daily limit to %1 minutes"_s.arg(body.dailyLimitMinutes));
        }
        return reply(m_state.connectionSeenBy(connection, request.userId));
    });

    // Either side may end a connection, except that the controlled user
    // cannot leave a permanent one.
    addRoute("DELETE", u"/sharing/connections/{id}"_s, Access::authenticated, [this](const DevRequest &request) {
        const SharingConnection &connection = m_state.connection(request.captures.value(0));
        const bool controller = connection.controllerUserId == request.userId;
        if (!controller && connection.controlledUserId != request.userId)
            throw DevError{403, u"This connection belongs to other accounts"_s};
        // Any mode other than permanent lets the controlled user leave.
        if (!controller && connection.flexibilityMode == vocab::kFlexibilityPermanent)
            throw DevError{403, u"This connection is permanent; only the controller can end it"_s};
        // The reference dies with the connection.
        const QString id = connection.id;
        m_state.removeConnection(id);
        return acknowledged();
    });
}

} // namespace qm::dev
