#pragma once

#include "DevConnection.h"
#include "DevReply.h"
#include "DevRequest.h"
#include "DevState.h"

#include "Platform/Clock.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm::dev {

class DevListener;

// An in-memory HTTPS server on 127.0.0.1 that speaks the backend's REST API
// under "/v1", and serves the sign-in approval page at "/device". Requests are
// answered from a route table over the collections of DevState; the handlers
// live by family in DevRoutes*.cpp. A test can put scripted replies in front
// of the routes (a status, a body, another content type, a delay) and, when
// it asks for them, read back the requests it received.
class DevBackend : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Every device code is approved, for the demo user, as soon as it is
        // made: for tests and unattended runs.
        bool approveAtOnce = false;
        std::chrono::seconds accessTokenLifetime{15 * 60};
        // A refresh token already used is answered again with the pair it
        // was renewed into, for as long as that pair's refresh token is
        // unused and the session stands. Off: a used refresh token is
        // refused at once.
        bool answerSpentRefreshTokens = true;
        std::chrono::seconds deviceCodeLifetime{10 * 60};
        // Seconds between polls that the sign-in is told to keep.
        qint64 pollInterval = 5;
        // None: the wall clock.
        const Clock *clock = nullptr;
        // A connection without traffic for this long is closed.
        std::chrono::milliseconds idleTimeout{30000};
        // A request head not whole this long after its first byte is
        // answered 408 and its connection closed.
        std::chrono::milliseconds headTimeout{10000};
        // Open connections served at once; more are refused with 503.
        // Zero: derived from the descriptor limit when listening starts.
        int maxConnections = 0;
        // What a refusal may take, the handshake and the request head
        // included.
        std::chrono::milliseconds refusalTime{2000};
    };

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
    DevBackend(Identity identity, Options options, QObject *parent = nullptr);
    ~DevBackend() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:PORT/v1"
    QString baseUrl() const;
    // The sign-in approval page the browser opens: "https://127.0.0.1:PORT/device".
    QString verificationUrl() const;
    // Base64 SHA-256 pins of the presented keys, the server's first.
    QStringList pins() const;

    // --- routes ----------------------------------------------------------
    enum class Access { open, authenticated };
    using Handler = std::function<DevReply(const DevRequest &)>;
    // `pattern` is a path below "/v1"; "{name}" matches one segment, which
    // reaches the handler decoded in DevRequest::captures. An authenticated
    // route answers 401 unless a live access token is sent.
    // A handler may throw DevError (its status and message) or DecodingError
    // (400 with its message); anything else it throws becomes a 500.
    void addRoute(const QByteArray &method, const QString &pattern, Access access, Handler handler);
    // A page outside "/v1" (`path` from the root), open to anyone.
    void addPage(const QByteArray &method, const QString &path, Handler handler);
    // Method and pattern of every route below "/v1", in table order.
    QList<QPair<QByteArray, QString>> routeList() const;

    // --- scripting -------------------------------------------------------
    // The next request for `method` and `path` (below "/v1", as sent) gets
    // this reply instead of the route's; several are used in order.
    void script(const QByteArray &method, const QString &path, DevReply reply);
    // Writes every reply held back so far (DevReply::heldBack).
    void releaseHeld();
    // The next request for `method` and `path` is served as usual (its
    // route does its work, a refresh token is spent), but its answer is lost
    // on its way: the connection closes after the answer's head, before its
    // body.
    void loseAnswer(const QByteArray &method, const QString &path);

    // --- the request log ---------------------------------------------------
    // Nothing is kept unless asked for: from now on the last `limit`
    // requests that reached the routes are kept (a refused oversized body
    // never does).
    void recordRequests(qsizetype limit = 1000);
    const QList<DevRequest> &requests() const { return m_requests; }
    int requestCount(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // Connections being served right now.
    int openConnections() const;

    // --- accounts --------------------------------------------------------
    struct Tokens
    {
        QString accessToken;
        QString refreshToken;
    };
    // Adds the user (an object with at least "id" and "email") and opens a
    // session for them.
    Tokens signIn(const QJsonObject &user);
    // The demo account, there from the start; approval at once signs in as it.
    static QJsonObject sampleUser();
    // Every access token stops working; the refresh tokens still renew.
    // (They also expire on their own after Options::accessTokenLifetime.)
    void expireAccessTokens();
    // Every session ends: nothing renews any more.
    void revokeSessions();
    // The user of a live access token given as "Bearer ...".
    // `expired` tells a token that has run out from one never given.
    std::optional<QString> userForAuthorization(const std::optional<QByteArray> &authorization,
                                                bool *expired = nullptr) const;
    std::optional<QJsonObject> user(const QString &id) const;

    // --- device-code sign-in ----------------------------------------------
    // What the approval page does: the pending code (as shown, any case, with
    // or without its dash) is approved for the account with that e-mail
    // address, made when there is none yet, or denied. False when the code is
    // unknown, expired or no longer pending.
    bool approveDeviceCode(const QString &userCode, const QString &email);
    bool denyDeviceCode(const QString &userCode);
    void setApproveAtOnce(bool approve) { m_options.approveAtOnce = approve; }

    // What GET /app-config answers, as it stands.
    void setAppConfig(const QJsonObject &config) { m_appConfig = config; }
    // The given fields over what GET /app-config answers now: a partial
    // object (only a minimum version, say) still makes a whole answer.
    void mergeAppConfig(const QJsonObject &fields);

    DevState &state() { return m_state; }
    const Options &options() const { return m_options; }

private:
    struct Route
    {
        QByteArray method;
        QString pattern;
        QRegularExpression expression;
        Access access;
        Handler handler;
        bool page = false; // outside "/v1"
    };
    struct Scripted
    {
        QByteArray method;
        QString path;
        DevReply reply;
    };

    struct Held
    {
        QPointer<DevConnection> connection;
        DevReply reply;
    };

    // The route table, by family (DevRoutes*.cpp).
    void installRoutes();
    void installAccountRoutes();
    void installVerificationPage();
    void installRuleRoutes();
    void installTaskRoutes();
    void installProgressRoutes();
    void installSharingRoutes();
    void installGuardianRoutes();

    void dispatch(DevConnection &connection, DevRequest request);
    DevReply answer(DevRequest &request, bool page);
    DevReply route(DevRequest &request, bool page);
    Tokens openSession(const QString &userId);
    // A new access token for the user, live for Options::accessTokenLifetime.
    QString issueAccessToken(const QString &userId);
    // The pending, unexpired authorization for a user code as typed.
    DevState::DeviceAuthorization *pendingAuthorization(const QString &userCode);
    // The account for an e-mail address, made when there is none.
    QString userForEmail(const QString &email);

    DevListener *m_listener = nullptr;
    Identity m_identity;
    Options m_options;
    DevState m_state;
    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<Scripted> m_scripted;
    QList<QPair<QByteArray, QString>> m_losing;
    QList<DevRequest> m_requests;
    qsizetype m_requestLimit = 0;
    QList<Held> m_held;
    QJsonObject m_appConfig;
};

} // namespace qm::dev
