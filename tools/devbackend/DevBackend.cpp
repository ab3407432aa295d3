#include "DevBackend.h"

#include "Platform/Text.h"
#include "Services/PublicKeyPin.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

// Hands every request to the backend's own router, which may answer later.
class DevHttpServer : public QAbstractHttpServer
{
public:
    explicit DevHttpServer(DevBackend *backend)
        : m_backend(backend)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_backend->dispatch(request, makeResponder(request, socket));
        return true;
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    DevBackend *m_backend;
};

namespace {

void writeReply(QHttpServerResponder &responder, const DevReply &reply)
{
    using StatusCode = QHttpServerResponder::StatusCode;
    // The responder knows only the registered status codes.
    const bool known = QMetaEnum::fromType<StatusCode>().valueToKey(reply.status) != nullptr;
    responder.writeStatusLine(known ? StatusCode(reply.status) : StatusCode::InternalServerError);
    if (reply.contentType)
        responder.writeHeader("Content-Type", *reply.contentType);
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}

QString newToken(const char *kind)
{
    return QString::fromLatin1(kind) + newUuidString().toLower();
}

} // namespace

// --- identity -----------------------------------------------------------------

QString DevBackend::pkiDir()
{
    return QStringLiteral(QM_DEV_PKI_DIR);
}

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
    : QObject(parent)
    , m_server(std::make_unique<DevHttpServer>(this))
    , m_identity(std::move(identity))
{
    m_appConfig = QJsonObject{{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"1.0.0"_s}};
    installRoutes();
}

DevBackend::~DevBackend() = default;

bool DevBackend::listen(quint16 port)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(m_identity.chain);
    configuration.setPrivateKey(m_identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server->sslSetup(configuration);
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString DevBackend::baseUrl() const
{
    return u"https://127.0.0.1:%1/v1"_s.arg(m_port);
}

QStringList DevBackend::pins() const
{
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
    QString expression = QRegularExpression::escape(pattern);
    // "{name}" was escaped to "\{name\}"; it stands for one path segment.
    expression.replace(QRegularExpression(uR"(\\\{[A-Za-z0-9_]+\\\})"_s), u"([^/]+)"_s);
    m_routes.append(Route{method.toUpper(), QRegularExpression(u"^"_s + expression + u"$"_s), access,
                          std::move(handler)});
}

void DevBackend::script(const QByteArray &method, const QString &path, DevReply reply)
{
    m_scripted.append(Scripted{method.toUpper(), path, std::move(reply)});
}

void DevBackend::releaseHeld()
{
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (h.socket && h.socket->isOpen())
            writeReply(*h.responder, h.reply);
    }
}

int DevBackend::requestCount(const QByteArray &method, const QString &path) const
{
    int count = 0;
    for (const DevRequest &request : m_requests) {
        if (request.method == method.toUpper() && request.path == path)
            ++count;
    }
    return count;
}

void DevBackend::dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    DevRequest received;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    received.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    const QUrl url = request.url();
    received.path = url.path(QUrl::FullyEncoded);
    received.query = url.query(QUrl::FullyEncoded);
    received.headers = request.headers();
    received.body = request.body();

    DevReply reply;
    if (received.path.startsWith(u"/v1/"_s)) {
        received.path = received.path.mid(3);
        m_requests.append(received);
        reply = answer(received);
    } else {
        m_requests.append(received);
        reply = DevReply::error(404, u"Not found"_s);
    }

    if (reply.delay.count() <= 0 && !reply.held) {
        writeReply(responder, reply);
        return;
    }
    // Answered later, unless the client has gone by then.
    QPointer<QTcpSocket> socket = responder.socket();
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    if (reply.held) {
        m_held.append(Held{socket, pending, reply});
        return;
    }
    QTimer::singleShot(reply.delay, this, [socket, pending, reply] {
        if (socket && socket->isOpen())
            writeReply(*pending, reply);
    });
}

DevReply DevBackend::answer(DevRequest &request)
{
    for (qsizetype i = 0; i < m_scripted.size(); ++i) {
        if (m_scripted[i].method == request.method && m_scripted[i].path == request.path)
            return m_scripted.takeAt(i).reply;
    }
    for (const Route &route : m_routes) {
        if (route.method != request.method)
            continue;
        const QRegularExpressionMatch match = route.pattern.match(request.path);
        if (!match.hasMatch())
            continue;
        for (int group = 1; group <= match.lastCapturedIndex(); ++group)
            request.captures.append(QUrl::fromPercentEncoding(match.captured(group).toUtf8()));
        if (route.access == Access::authenticated) {
            const auto userId = userForAuthorization(request.header("Authorization"));
            if (!userId)
                return DevReply::error(401, u"Unauthorized"_s);
            request.userId = *userId;
        }
        return route.handler(request);
    }
    return DevReply::error(404, u"Not found"_s);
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
    const QString id = user.value(u"id"_s).toString();
    m_users.insert(id, user);
    return openSession(id);
}

DevBackend::Tokens DevBackend::openSession(const QString &userId)
{
    Tokens tokens{newToken("dev-access-"), newToken("dev-refresh-")};
    m_accessTokens.insert(tokens.accessToken, userId);
    m_refreshTokens.insert(tokens.refreshToken, userId);
    return tokens;
}

void DevBackend::expireAccessTokens()
{
    m_accessTokens.clear();
}

void DevBackend::revokeSessions()
{
    m_accessTokens.clear();
    m_refreshTokens.clear();
}

std::optional<QString> DevBackend::userForAuthorization(const std::optional<QByteArray> &authorization) const
{
    if (!authorization || !authorization->startsWith("Bearer "))
        return std::nullopt;
    const auto it = m_accessTokens.constFind(QString::fromUtf8(authorization->mid(7)));
    if (it == m_accessTokens.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QJsonObject> DevBackend::user(const QString &id) const
{
    const auto it = m_users.constFind(id);
    if (it == m_users.constEnd())
        return std::nullopt;
    return it.value();
}

void DevBackend::installRoutes()
{
    addRoute("GET", u"/app-config"_s, Access::open, [this](const DevRequest &) {
        return DevReply::json(m_appConfig);
    });

    // Refresh tokens are used once: each renewal hands out a new pair.
    addRoute("POST", u"/auth/refresh"_s, Access::open, [this](const DevRequest &request) {
        const QJsonValue token = request.jsonObject().value(u"refreshToken"_s);
        if (!token.isString())
            return DevReply::error(400, u"refreshToken is required"_s);
        const auto it = m_refreshTokens.constFind(token.toString());
        if (it == m_refreshTokens.constEnd())
            return DevReply::error(401, u"Invalid refresh token"_s);
        const QString userId = it.value();
        m_refreshTokens.erase(it);
        const Tokens tokens = openSession(userId);
        return DevReply::json(
            QJsonObject{{u"accessToken"_s, tokens.accessToken}, {u"refreshToken"_s, tokens.refreshToken}});
    });

    addRoute("GET", u"/auth/me"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto found = user(request.userId);
        if (!found)
            return DevReply::error(404, u"User not found"_s);
        return DevReply::json(*found);
    });
}

} // namespace qm::dev
