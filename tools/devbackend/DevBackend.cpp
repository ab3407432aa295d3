#include "DevBackend.h"

#include "DevListener.h"

#include "Platform/Log.h"
#include "Platform/Text.h"
#include "Services/PublicKeyPin.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// The kind prefix followed by the lowercased text of newUuidString, so "dev-access-" tokens and
// "dev-refresh-" tokens can be told apart by their start.
QString newToken(const char *kind)
{
    return QString::fromLatin1(kind) + newUuidString().toLower();
}

// Larger bodies are refused before any handler reads them.
constexpr qsizetype kMaxBodyBytes = 1024 * 1024;

} // namespace

// --- identity -----------------------------------------------------------------

QString DevBackend::pkiDir()
{
    return QStringLiteral(QM_DEV_PKI_DIR);
}

// Takes every PEM certificate in the chain file in file order; the key is tried as EC first, then
// as RSA. An unreadable key file or a key in neither form leaves the key null, and nothing is
// reported.
DevBackend::Identity DevBackend::loadIdentity(const QString &chainFile, const QString &keyFile)
{
    Identity identity;
    identity.chain = QSslCertificate::fromPath(chainFile, QSsl::Pem);
    QFile file(keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray pem = file.readAll();
        identity.key = QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
        if (identity.key.isNull())
            identity.key = QSslKey(pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    }
    return identity;
}

DevBackend::Identity DevBackend::developmentIdentity()
{
    const QDir dir(pkiDir());
    // server.pem is loaded first and the intermediate appended after it, which keeps the server's
    // own certificate at the front of the chain.
    Identity identity = loadIdentity(dir.filePath(u"server.pem"_s), dir.filePath(u"server.key"_s));
    identity.chain += QSslCertificate::fromPath(dir.filePath(u"intermediate.pem"_s), QSsl::Pem);
    return identity;
}

DevBackend::Identity DevBackend::untrustedIdentity()
{
    const QDir dir(pkiDir());
    return loadIdentity(dir.filePath(u"untrusted-server.pem"_s), dir.filePath(u"untrusted-server.key"_s));
}

// --- server -------------------------------------------------------------------

DevBackend::DevBackend(Identity identity, QObject *parent)
    : DevBackend(std::move(identity), Options{}, parent)
{
}

// With no clock in the options the state runs on the system clock; the demo user is inserted
// before the routes, so it exists as soon as the object does.
DevBackend::DevBackend(Identity identity, Options options, QObject *parent)
    : QObject(parent)
    , m_identity(std::move(identity))
    , m_options(options)
    , m_state(options.clock ? *options.clock : Clock::system())
{
    m_appConfig = QJsonObject{{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"1.0.0"_s}};
    const QMUser demo = decodeJson<QMUser>(sampleUser());
    m_state.users.insert(demo.id, demo);
    installRoutes();
}

DevBackend::~DevBackend() = default;

void DevBackend::mergeAppConfig(const QJsonObject &fields)
{
    // Each given key replaces or adds its value; keys not given keep what they had.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        m_appConfig.insert(it.key(), it.value());
}

bool DevBackend::listen(quint16 port)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(m_identity.chain);
    configuration.setPrivateKey(m_identity.key);
    // VerifyNone: connecting clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    DevListener::Settings settings;
    settings.tls = configuration;
    settings.limits.maxBodyBytes = kMaxBodyBytes;
    settings.limits.idleTimeout = m_options.idleTimeout;
    settings.limits.headTimeout = m_options.headTimeout;
    settings.refusalTime = m_options.refusalTime;
    // Zero or a negative count both fall back to the cap derived from the descriptor limit.
    settings.maxConnections
        = m_options.maxConnections > 0 ? m_options.maxConnections : DevListener::connectionCapForDescriptorLimit();
    // Listening again replaces the earlier listener; deleting a null one on the first call does
    // nothing.
    delete m_listener;
    m_listener = new DevListener(
        settings, [this](DevConnection &connection, DevRequest request) { dispatch(connection, std::move(request)); },
        this);
    if (!m_listener->listen(QHostAddress::LocalHost, port)) {
        log(u"[DevBackend] Could not listen: %1"_s.arg(m_listener->errorString()));
        // On failure the port is reset, so baseUrl and verificationUrl then name port 0.
        m_port = 0;
        return false;
    }
    m_port = m_listener->serverPort();
    return true;
}

int DevBackend::openConnections() const
{
    return m_listener ? m_listener->openConnections() : 0;
}

QString DevBackend::baseUrl() const
{
    return u"https://127.0.0.1:%1/v1"_s.arg(m_port);
}

QString DevBackend::verificationUrl() const
{
    return u"https://127.0.0.1:%1/device"_s.arg(m_port);
}

QStringList DevBackend::pins() const
{
    // A certificate whose key yields no hash is skipped, so the list can be shorter than the
    // chain.
    QStringList pins;
    for (const QSslCertificate &certificate : m_identity.chain) {
        if (auto pin = PublicKeyPin::spkiHash(certificate.publicKey()))
            pins.append(*pin);
    }
    return pins;
}

// --- routing ------------------------------------------------------------------

void DevBackend::addRoute(const QByteArray &method, const QString &pattern, Access access, Handler handler)
{
    // After escaping, "{id}" reads as "\{id\}"; the replacement turns each such placeholder into a
    // capture of one segment, and the whole is anchored at both ends so a route never matches a
    // prefix.
    QString expression = QRegularExpression::escape(pattern);
    // "{name}" was escaped to "\{name\}"; it stands for one path segment.
    expression.replace(QRegularExpression(uR"(\\\{[A-Za-z0-9_]+\\\})"_s), u"([^/]+)"_s);
    m_routes.append(Route{method.toUpper(), pattern, QRegularExpression(u"^"_s + expression + u"$"_s), access,
                          std::move(handler), false});
}

void DevBackend::addPage(const QByteArray &method, const QString &path, Handler handler)
{
    // A page matches only its exact path: placeholders are not expanded, and the page flag keeps
    // it out of "/v1" matching and out of routeList.
    m_routes.append(Route{method.toUpper(), path,
                          QRegularExpression(u"^"_s + QRegularExpression::escape(path) + u"$"_s), Access::open,
                          std::move(handler), true});
}

QList<QPair<QByteArray, QString>> DevBackend::routeList() const
{
    QList<QPair<QByteArray, QString>> list;
    for (const Route &route : m_routes) {
        if (!route.page)
            list.append({route.method, route.pattern});
    }
    return list;
}

void DevBackend::script(const QByteArray &method, const QString &path, DevReply reply)
{
    m_scripted.append(Scripted{method.toUpper(), path, std::move(reply)});
}

void DevBackend::releaseHeld()
{
    // The list is emptied before any reply is written; entries whose connection has gone are
    // skipped.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (h.connection)
            h.connection->respond(h.reply);
    }
}

void DevBackend::loseAnswer(const QByteArray &method, const QString &path)
{
    // Each entry is spent by one request, so adding the same pair twice loses two answers.
    m_losing.append({method.toUpper(), path});
}

void DevBackend::recordRequests(qsizetype limit)
{
    // A limit of zero or less is raised to one; requests kept so far stay.
    m_requestLimit = qMax<qsizetype>(limit, 1);
}

int DevBackend::requestCount(const QByteArray &method, const QString &path) const
{
    // Paths here are as logged, with "/v1" already stripped.
    int count = 0;
    for (const DevRequest &request : m_requests) {
        if (request.method == method.toUpper() && request.path == path)
            ++count;
    }
    return count;
}

void DevBackend::dispatch(DevConnection &connection, DevRequest received)
{
    // API paths are kept below "/v1"; pages keep their whole path.
    const bool page = !received.path.startsWith(u"/v1/"_s);
    if (!page)
        received.path = received.path.mid(3);
    if (m_requestLimit > 0) {
        // Trims to make room before appending: with a limit of 3 and 3 kept, the oldest one is
        // removed, leaving the newest 3 including this one.
        if (m_requests.size() >= m_requestLimit)
            m_requests.remove(0, m_requests.size() - m_requestLimit + 1);
        m_requests.append(received);
    }
    DevReply reply = answer(received, page);
    // A hang-up is checked before the lost-answer list, so it does not spend an entry there.
    if (reply.hangUp) {
        connection.hangUp();
        return;
    }
    const qsizetype losing = m_losing.indexOf(qMakePair(received.method, received.path));
    if (losing >= 0) {
        // The head announces the whole body, and the connection ends before
        // any of it: the client cannot take this for an answer, nor for a
        // connection that closed before its request was read (which an HTTP
        // client may send again by itself).
        m_losing.removeAt(losing);
        reply.announcedLength = reply.body.size();
        reply.body.clear();
        connection.respond(reply, true);
        return;
    }

    if (reply.delay.count() <= 0 && !reply.held) {
        connection.respond(reply);
        return;
    }
    // Answered later, unless the client has gone by then.
    QPointer<DevConnection> pending(&connection);
    // A held reply wins over any delay it also carries; it waits for releaseHeld.
    if (reply.held) {
        m_held.append(Held{pending, reply});
        return;
    }
    // The reply is copied into the timer; with this object as context the timer does not fire
    // after the backend is destroyed, and the QPointer skips a closed connection.
    QTimer::singleShot(reply.delay, this, [pending, reply] {
        if (pending)
            pending->respond(reply);
    });
}

DevReply DevBackend::answer(DevRequest &request, bool page)
{
    // The first scripted entry in order wins and is removed; its method is compared as received,
    // so a HEAD request does not take a GET script. Pages are matched on their whole path.
    for (qsizetype i = 0; i < m_scripted.size(); ++i) {
        if (m_scripted[i].method == request.method && m_scripted[i].path == request.path)
            return m_scripted.takeAt(i).reply;
    }
    // Whatever a request holds, it gets an answer: a refusal, or a 500 for a
    // fault of the backend itself, never a crash.
    try {
        return route(request, page);
    } catch (const DevError &error) {
        return DevReply::error(error.status, error.message);
    } catch (const DecodingError &error) {
        return DevReply::error(400, error.message());
    } catch (const std::exception &error) {
        qm::log(u"[DevBackend] %1 %2 failed: %3"_s.arg(QString::fromLatin1(request.method), request.path,
                                                       QString::fromLocal8Bit(error.what())));
        return DevReply::error(500, u"Internal error"_s);
    }
}

DevReply DevBackend::route(DevRequest &request, bool page)
{
    bool pathKnown = false;
    // Routes are tried in table order and the first one matching both path and method answers. A
    // path matched only under other methods gives 405, for example POST to a GET-only path; no
    // path match at all gives 404.
    for (const Route &route : m_routes) {
        if (route.page != page)
            continue;
        const QRegularExpressionMatch match = route.expression.match(request.path);
        if (!match.hasMatch())
            continue;
        // HEAD is answered as GET would be, without the body.
        const QByteArray method = request.method == "HEAD" ? QByteArrayLiteral("GET") : request.method;
        if (route.method != method) {
            pathKnown = true;
            continue;
        }
        // Captures are appended before the access check, percent-decoded from UTF-8.
        for (int group = 1; group <= match.lastCapturedIndex(); ++group)
            request.captures.append(QUrl::fromPercentEncoding(match.captured(group).toUtf8()));
        if (route.access == Access::authenticated) {
            bool expired = false;
            // An expired token and an unknown one both give 401; only the message differs.
            const auto userId = userForAuthorization(request.header("Authorization"), &expired);
            if (!userId)
                return DevReply::error(401, expired ? u"Access token expired"_s : u"Unauthorized"_s);
            request.userId = *userId;
        }
        return route.handler(request);
    }
    if (pathKnown)
        return DevReply::error(405, u"Method not allowed"_s);
    return DevReply::error(404, u"Not found"_s);
}

void DevBackend::installRoutes()
{
    // This order is the table order, which decides which route matches first and is what routeList
    // reports.
    installAccountRoutes();
    installVerificationPage();
    installRuleRoutes();
    installTaskRoutes();
    installProgressRoutes();
    installSharingRoutes();
    installGuardianRoutes();
}

// --- accounts -----------------------------------------------------------------

QJsonObject DevBackend::sampleUser()
{
    return QJsonObject{{u"id"_s, u"user-1"_s},
                       {u"email"_s, u"ada@example.com"_s},
                       {u"displayName"_s, u"Ada"_s},
                       {u"emailVerified"_s, true}};
}

DevBackend::Tokens DevBackend::signIn(const QJsonObject &user)
{
    const QMUser record = decodeJson<QMUser>(user);
    m_state.users.insert(record.id, record);
    return openSession(record.id);
}

DevBackend::Tokens DevBackend::openSession(const QString &userId)
{
    // Run-out tokens are kept a day, long enough to be told apart from
    // made-up ones, then forgotten.
    const QDateTime forgetBefore = m_state.now().addDays(-1);
    // Grants that ran out more than a day before now are dropped: at noon, one that expired at
    // eleven the day before goes, one that expired at one in the afternoon the day before stays.
    m_state.accessTokens.removeIf(
        [&](QHash<QString, DevState::AccessGrant>::iterator it) { return it->expiresAt < forgetBefore; });
    Tokens tokens{issueAccessToken(userId), newToken("dev-refresh-")};
    m_state.refreshTokens.insert(tokens.refreshToken, userId);
    return tokens;
}

QString DevBackend::issueAccessToken(const QString &userId)
{
    const QString token = newToken("dev-access-");
    // Expiry is now plus the configured lifetime, 15 minutes by default.
    m_state.accessTokens.insert(token, {userId, m_state.now().addSecs(m_options.accessTokenLifetime.count())});
    return token;
}

void DevBackend::expireAccessTokens()
{
    const QDateTime now = m_state.now();
    // Setting expiry to now makes the ">=" check below fail at once, reported as expired;
    // openSession forgets them a day later.
    for (DevState::AccessGrant &grant : m_state.accessTokens)
        grant.expiresAt = now;
}

void DevBackend::revokeSessions()
{
    // Everything is cleared, so tokens sent afterwards are reported as unknown, not as expired.
    m_state.accessTokens.clear();
    m_state.refreshTokens.clear();
    m_state.spentRefreshTokens.clear();
}

std::optional<QString> DevBackend::userForAuthorization(const std::optional<QByteArray> &authorization,
                                                        bool *expired) const
{
    if (expired)
        *expired = false;
    // The prefix is case-sensitive; the token is whatever follows its 7 bytes.
    if (!authorization || !authorization->startsWith("Bearer "))
        return std::nullopt;
    const auto it = m_state.accessTokens.constFind(QString::fromUtf8(authorization->mid(7)));
    if (it == m_state.accessTokens.constEnd())
        return std::nullopt;
    // A token is dead from the instant now reaches its expiry, not only after it.
    if (m_state.now() >= it->expiresAt) {
        if (expired)
            *expired = true;
        return std::nullopt;
    }
    return it->userId;
}

std::optional<QJsonObject> DevBackend::user(const QString &id) const
{
    const auto it = m_state.users.constFind(id);
    if (it == m_state.users.constEnd())
        return std::nullopt;
    // The stored record re-encoded to JSON, not the object it was given as.
    return encodeJson(*it).toObject();
}

} // namespace qm::dev
