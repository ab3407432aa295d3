#pragma once

#include "DevReply.h"
#include "DevRequest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QHttpServerRequest;
class QHttpServerResponder;

namespace qm::dev {

class DevHttpServer;

// An in-memory HTTPS server on 127.0.0.1 that speaks the backend's REST API
// under "/v1". Requests are answered from a route table; a test can put
// scripted replies in front of it (a status, a body, another content type, a
// delay) and read back every request it received.
class DevBackend : public QObject
{
    Q_OBJECT
public:
    // The certificate chain the server presents (its own first) and its key.
    struct Identity
    {
        QList<QSslCertificate> chain;
        QSslKey key;
    };

    // The certificates made when the build was configured.
    static QString pkiDir();
    // The development chain: server, intermediate; the root is the
    // development builds' extra trust anchor.
    static Identity developmentIdentity();
    // A chain under a root that no build trusts.
    static Identity untrustedIdentity();
    static Identity loadIdentity(const QString &chainFile, const QString &keyFile);

    explicit DevBackend(Identity identity = developmentIdentity(), QObject *parent = nullptr);
    ~DevBackend() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:PORT/v1"
    QString baseUrl() const;
    // Base64 SHA-256 pins of the presented keys, the server's first.
    QStringList pins() const;

    // --- routes ----------------------------------------------------------
    enum class Access { open, authenticated };
    using Handler = std::function<DevReply(const DevRequest &)>;
    // `pattern` is a path below "/v1"; "{name}" matches one segment, which
    // reaches the handler decoded in DevRequest::captures. An authenticated
    // route answers 401 unless a live access token is sent.
    void addRoute(const QByteArray &method, const QString &pattern, Access access, Handler handler);

    // --- scripting -------------------------------------------------------
    // The next request for `method` and `path` (below "/v1", as sent) gets
    // this reply instead of the route's; several are used in order.
    void script(const QByteArray &method, const QString &path, DevReply reply);
    // Writes every reply held back so far (DevReply::heldBack).
    void releaseHeld();
    const QList<DevRequest> &requests() const { return m_requests; }
    int requestCount(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // --- accounts --------------------------------------------------------
    struct Tokens
    {
        QString accessToken;
        QString refreshToken;
    };
    // Adds the user (an object with at least "id" and "email") and opens a
    // session for them.
    Tokens signIn(const QJsonObject &user);
    static QJsonObject sampleUser();
    // Every access token stops working; the refresh tokens still renew.
    void expireAccessTokens();
    // Every session ends: nothing renews any more.
    void revokeSessions();
    // The user of a live access token given as "Bearer ...".
    std::optional<QString> userForAuthorization(const std::optional<QByteArray> &authorization) const;
    std::optional<QJsonObject> user(const QString &id) const;

    void setAppConfig(const QJsonObject &config) { m_appConfig = config; }

private:
    friend class DevHttpServer;

    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        Access access;
        Handler handler;
    };
    struct Scripted
    {
        QByteArray method;
        QString path;
        DevReply reply;
    };

    struct Held
    {
        QPointer<QTcpSocket> socket;
        std::shared_ptr<QHttpServerResponder> responder;
        DevReply reply;
    };

    void installRoutes();
    void dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    DevReply answer(DevRequest &request);
    Tokens openSession(const QString &userId);

    std::unique_ptr<DevHttpServer> m_server;
    Identity m_identity;
    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<Scripted> m_scripted;
    QList<DevRequest> m_requests;
    QList<Held> m_held;

    QHash<QString, QJsonObject> m_users;
    QHash<QString, QString> m_accessTokens;  // token -> user id
    QHash<QString, QString> m_refreshTokens; // token -> user id
    QJsonObject m_appConfig;
};

} // namespace qm::dev
