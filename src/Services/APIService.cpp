#include "Services/APIService.h"

#include "Platform/AppEvents.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Platform/Text.h"
#include "Services/BearerToken.h"
#include "Services/KeychainService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QIODevice>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Cookies are neither kept nor sent: the backend authenticates by token only.
class RefusingCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The renewal's answer.
struct TokenRefreshResponse
{
    QString accessToken;
    QString refreshToken;

    static TokenRefreshResponse decode(const JsonReader &r)
    {
        return TokenRefreshResponse{
            .accessToken = r.required<QString>("accessToken"_L1),
            .refreshToken = r.required<QString>("refreshToken"_L1),
        };
    }
};

// The message of a failed reply: its "error" text, else "Unknown error".
QString errorMessage(const QByteArray &body)
{
    try {
        const QJsonValue value = parseJsonBytes(body);
        const QJsonValue error = value.toObject().value("error"_L1);
        if (value.isObject() && error.isString())
            return error.toString();
    } catch (const DecodingError &) {
    }
    return u"Unknown error"_s;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Failures of the connection itself, as opposed to an HTTP status that Qt
// also reports as an error.
bool isConnectionError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// What happened to one reply besides its own outcome.
struct SendState
{
    bool pinRefused = false;
    bool redirectRefused = false;
    bool timedOut = false;
    bool tooLarge = false;
};

// A collaborator the client cannot work without.
template <typename T>
T &required(T *collaborator)
{
    Q_ASSERT(collaborator);
    return *collaborator;
}

const QString kTimedOut = u"The request timed out."_s;
const QString kCancelled = u"Operation canceled"_s;
const QString kTooLarge = u"The reply is too large."_s;
const QString kRedirectRefused = u"Redirect to another server refused"_s;
const QString kConnectionClosed = u"The connection closed before the answer came"_s;
const QString kRenewalPaused = u"The sign-in could not be renewed a moment ago; trying again shortly"_s;

// Room for a renewed pair of tokens: each token's file at its largest.
constexpr qint64 kTokenStoreRoomBytes = 2 * kMaxTokenFileBytes;

// Every coroutine of the client holds one of these and looks at it after each
// wait: the client may have been destroyed meanwhile, and then nothing of it
// may be read. The task ends as a cancelled request.
using Alive = QPointer<APIService>;

void stopIfGone(const Alive &alive)
{
    if (!alive)
        throw APIError::transport(kCancelled);
}

// A request that failed this way may have reached the backend while its
// answer never came back: the connection dropped, or nothing came in time.
// A refusal of our own (a key not pinned, a redirect elsewhere, a reply too
// large) is not such a loss.
bool answerMayBeLost(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.kind() == APIError::Kind::transport && error.message() != kCancelled
            && error.message() != kRedirectRefused && error.message() != kTooLarge;
    } catch (...) {
        return false;
    }
}

// A request body that can be read once. Qt's HTTP layer sends a request
// again by itself (up to three times) when its connection closes before the
// answer begins, rewinding the body for it; a change that reached the
// backend before the connection dropped would be made again. A body that
// refuses to rewind makes such a request fail instead.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_offset + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_offset >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_offset);
        if (count <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
};

// Reads may be sent again; anything else changes something.
bool isRead(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

// A redirect keeps the token and the body with the server they were meant for.
bool sameOrigin(const QUrl &base, const QUrl &url)
{
    return url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port(443) == base.port(443);
}

} // namespace

// --- construction ------------------------------------------------------------

APIService::APIService(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_tokenStore(required(m_options.tokenStore))
    , m_events(required(m_options.events))
    , m_pinning(m_options.pins)
{
    Q_ASSERT(m_options.addressSources);
    if (!m_options.extraCaCertificates.isEmpty() || !m_options.extraCaFile.isEmpty()) {
        // The configuration is made on a worker thread, started here, and the
        // first request waits for it: loading the TLS library takes a while,
        // and so does parsing the system's store where it must be parsed.
        // What is trusted stays the same: the system's authorities and the
        // extra anchors.
        auto promise = std::make_shared<QPromise<QSslConfiguration>>();
        m_trustAnchors = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start(
            [promise, extra = m_options.extraCaCertificates, file = m_options.extraCaFile] {
                promise->addResult(configurationWithAnchors(extra, file));
                promise->finish();
            });
    }
}

QSslConfiguration APIService::configurationWithAnchors(const QList<QSslCertificate> &extra, const QString &file)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Anchors given one by one make Qt trust only the list it holds, so the
    // whole system store goes into it beside them (some megabytes, for good).
    if (!extra.isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    // Anchors from a file are added beside the system's authorities, which
    // the TLS library still looks up one at a time, when a handshake needs
    // one: nothing of the system's store is read before then.
    if (!file.isEmpty())
        configuration.addCaCertificates(file, QSsl::Pem);
    return configuration;
}

APIService::~APIService() = default;

namespace {

QNetworkAccessManager *g_session = nullptr;

// Called by the application object's destructor while it is still the
// application: the session's connection thread stops, and its TLS
// connections close, before the application and the process's globals (the
// TLS library's among them) are gone.
void endSession()
{
    delete g_session;
    g_session = nullptr;
}

} // namespace

QNetworkAccessManager &APIService::secureSession()
{
    // One session for the life of the application: connections are reused,
    // and tearing one down right after an abort would stall.
    if (!g_session) {
        g_session = new QNetworkAccessManager();
        g_session->setCookieJar(new RefusingCookieJar(g_session));
        g_session->setCache(nullptr);
        g_session->setStrictTransportSecurityEnabled(false);
        g_session->setAutoDeleteReplies(false);
        // Every redirect is looked at: none may carry the token or the body
        // to another server.
        g_session->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
        qAddPostRoutine(endSession);
    }
    return *g_session;
}

// --- tokens ------------------------------------------------------------------

void APIService::setTokens(const QString &access, const QString &refresh)
{
    // A new session first: the tokens are stored as nobody's until the
    // backend names their account.
    beginSession();
    holdTokens(access, refresh);
    emit signedIn();
}

void APIService::beginSession()
{
    ++m_session;
    m_account.reset();
}

namespace {

// The record binds an account to a refresh token by the token's digest: the
// token itself is stored once, in its own file.
QString refreshTokenDigest(const SecretBytes &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.bytes(), QCryptographicHash::Sha256).toHex());
}

} // namespace

void APIService::storeAccountRecord()
{
    const QString key = QString::fromLatin1(KeychainService::kSessionAccountKey);
    if (!m_account || !m_refreshToken || m_account->contains(u'\n')) {
        m_tokenStore.remove(key);
        return;
    }
    // A failed store leaves an older record, which names no token held now.
    m_tokenStore.save(key, *m_account + u'\n' + refreshTokenDigest(*m_refreshToken));
}

std::optional<QString> APIService::storedAccount()
{
    if (!m_refreshToken)
        return std::nullopt;
    const std::optional<QString> record = m_tokenStore.load(QString::fromLatin1(KeychainService::kSessionAccountKey));
    if (!record)
        return std::nullopt;
    const qsizetype split = record->indexOf(u'\n');
    if (split <= 0 || record->mid(split + 1) != refreshTokenDigest(*m_refreshToken))
        return std::nullopt;
    return record->left(split);
}

QCoro::Task<QMUser> APIService::getMe()
{
    const Alive alive(this);
    const quint64 session = m_session;
    QCoro::Task<QMUser> asking = request<QMUser>(u"GET"_s, u"/auth/me"_s, std::nullopt, true);
    QMUser user = co_await std::move(asking);
    stopIfGone(alive);
    // An answer for a session that is gone names nobody held now.
    if (session == m_session && !user.id.isEmpty() && m_account != user.id) {
        m_account = user.id;
        storeAccountRecord();
        emit accountKnown();
    }
    co_return user;
}

void APIService::holdTokens(const QString &access, const QString &refresh)
{
    zeroizeTokens();
    // A token that could not go into a header as it is counts as none: it is
    // neither held nor stored, and whatever was stored for it goes.
    bool stored = true;
    const auto hold = [this, &stored](std::optional<SecretBytes> &held, const char *key, const QString &token) {
        const QString name = QString::fromLatin1(key);
        if (isBearerToken(token)) {
            held.emplace(token.toUtf8());
            stored = m_tokenStore.save(name, token) && stored;
        } else {
            m_tokenStore.remove(name);
            log(u"[Quillmoor] A token with characters outside the token set was dropped"_s);
        }
    };
    // The refresh token first: it is the one a later start cannot do without.
    hold(m_refreshToken, KeychainService::kRefreshTokenKey, refresh);
    hold(m_accessToken, KeychainService::kAccessTokenKey, access);
    ++m_tokenGeneration;
    m_tokensUnsaved = !stored;
    // A renewal keeps the session's account, now bound to the new refresh
    // token; a record of tokens not stored names nobody at the next start.
    storeAccountRecord();
    if (!stored)
        log(u"[Quillmoor] Could not store the sign-in (is the disk full?); it is kept in memory and stored again later"_s);
}

bool APIService::storeUnsavedTokens()
{
    if (!m_tokensUnsaved)
        return true;
    const auto store = [this](const std::optional<SecretBytes> &held, const char *key) {
        if (!held)
            return true;
        const std::optional<QString> token = decodeUtf8Strict(held->bytes());
        return token && m_tokenStore.save(QString::fromLatin1(key), *token);
    };
    const bool refreshStored = store(m_refreshToken, KeychainService::kRefreshTokenKey);
    const bool accessStored = store(m_accessToken, KeychainService::kAccessTokenKey);
    m_tokensUnsaved = !(refreshStored && accessStored);
    if (!m_tokensUnsaved) {
        storeAccountRecord();
        log(u"[Quillmoor] Stored the sign-in kept in memory"_s);
    }
    return !m_tokensUnsaved;
}

void APIService::loadTokens()
{
    const quint64 generation = m_tokenGeneration;
    if (auto access = m_tokenStore.load(QString::fromLatin1(KeychainService::kAccessTokenKey));
        access && isBearerToken(*access)) {
        m_accessToken.emplace(access->toUtf8());
        ++m_tokenGeneration;
    }
    if (auto refresh = m_tokenStore.load(QString::fromLatin1(KeychainService::kRefreshTokenKey));
        refresh && isBearerToken(*refresh)) {
        m_refreshToken.emplace(refresh->toUtf8());
        ++m_tokenGeneration;
    }
    // Tokens read back may be another account's than those held before.
    if (generation != m_tokenGeneration) {
        beginSession();
        if (std::optional<QString> account = storedAccount()) {
            m_account = std::move(account);
            emit accountKnown();
        }
    }
    if (isAuthenticated())
        emit tokensLoaded();
}

void APIService::clearTokens()
{
    wipeTokens();
}

void APIService::zeroizeTokens()
{
    // SecretBytes zeros its buffer as it goes.
    m_accessToken.reset();
    m_refreshToken.reset();
    ++m_tokenGeneration;
    // New tokens, or none: a loss of the old one's renewal is no longer news.
    m_renewalLostAt.reset();
}

void APIService::wipeTokens()
{
    zeroizeTokens();
    m_tokensUnsaved = false;
    m_tokenStore.remove(QString::fromLatin1(KeychainService::kAccessTokenKey));
    m_tokenStore.remove(QString::fromLatin1(KeychainService::kRefreshTokenKey));
    m_tokenStore.remove(QString::fromLatin1(KeychainService::kSessionAccountKey));
    beginSession();
    emit signedOut();
}

void APIService::forceLogout()
{
    wipeTokens();
    log(u"[Quillmoor] Session ended by the backend; signing out"_s);
    emit m_events.qmForceLogout();
}

std::optional<QString> APIService::refreshTokenText() const
{
    if (!m_refreshToken)
        return std::nullopt;
    return decodeUtf8Strict(m_refreshToken->bytes());
}

// --- renewal -----------------------------------------------------------------

QCoro::Task<void> APIService::refreshAccessToken()
{
    return m_renewal.run([this] { return renew(); });
}

QCoro::Task<void> APIService::renew()
{
    const std::optional<QString> refreshToken = refreshTokenText();
    if (!refreshToken) {
        forceLogout();
        throw APIError::unauthorized();
    }
    // While renewal answers are being lost (a connection that cuts them, a
    // network that stays down), every request of a heartbeat meets an
    // expired token in turn: one renewal per pause speaks for all of them.
    const Clock &clock = m_options.clock ? *m_options.clock : Clock::system();
    if (m_renewalLostAt) {
        const QDateTime now = clock.now();
        if (now >= *m_renewalLostAt && now < m_renewalLostAt->addSecs(kLostRenewalPause.count()))
            throw APIError::transport(kRenewalPaused);
    }
    // Once the backend answers, the refresh token held is spent: the new pair
    // must reach the store, or the next start is signed out. Room for it is
    // taken before the old token goes out, and the pair is stored into that
    // room; what it did not use is given back at the end. The store outlives
    // the client, which may go meanwhile. A disk that stays full is said
    // once, not at every request that finds it so.
    if (!m_tokenStore.reserveSpace(kTokenStoreRoomBytes)) {
        if (!m_noRoomToRenewLogged)
            log(u"[Quillmoor] No room on the disk to store a renewed sign-in; not renewing now"_s);
        m_noRoomToRenewLogged = true;
        throw APIError::transport(u"No room on the disk to store the renewed sign-in"_s);
    }
    m_noRoomToRenewLogged = false;
    struct ReleaseRoom
    {
        KeychainService &store;
        ~ReleaseRoom() { store.releaseSpace(); }
    } releaseRoom{m_tokenStore};
    // Taken before the answer is awaited: a sign-out or another sign-in while
    // it is on its way outranks it.
    const quint64 generation = m_tokenGeneration;
    const Alive alive(this);
    QJsonObject body;
    body.insert("refreshToken"_L1, *refreshToken);
    std::optional<TokenRefreshResponse> renewed;
    std::exception_ptr failure;
    // The backend spends the refresh token when it answers. When the answer
    // is lost on its way, the token may be spent already, and a refusal of it
    // later would be no proof that the session ended: the renewal is asked
    // for again with the same token, which the backend answers with the same
    // pair until that pair is used. Only a refusal ends the session. The
    // first loss is asked again at once (a connection that dropped once);
    // while losses go on, the next renewal after the pause is that ask.
    const bool losing = m_renewalLostAt.has_value();
    const int attempts = losing ? 1 : 2;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        failure = nullptr;
        try {
            QCoro::Task<TokenRefreshResponse> reply
                = request<TokenRefreshResponse>(u"POST"_s, u"/auth/refresh"_s, QJsonValue(body), false);
            renewed = co_await std::move(reply);
        } catch (...) {
            failure = std::current_exception();
        }
        stopIfGone(alive);
        if (!failure || generation != m_tokenGeneration || !answerMayBeLost(failure))
            break;
        m_renewalLostAt = clock.now();
        if (attempt == 1 && !losing)
            log(u"[Quillmoor] The token renewal's answer was lost; asking again with the same token"_s);
    }

    if (generation != m_tokenGeneration) {
        // The answer belongs to a session that is gone: storing it would bring
        // back a signed-out user or replace the newer sign-in. Nothing is
        // stored and nobody is signed out; callers go on with what is held.
        if (!m_accessToken)
            throw APIError::unauthorized();
        co_return;
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &error) {
            // Only the backend refusing the refresh token ends the session. A
            // network failure or a backend in trouble leaves both tokens for
            // the next attempt.
            const bool refused = error.kind() == APIError::Kind::server
                && (error.statusCode() == 400 || error.statusCode() == 401 || error.statusCode() == 403);
            if (!refused)
                throw;
        }
        forceLogout();
        throw APIError::unauthorized();
    }
    // The tokens go into a header as they stand: one that could break the
    // header apart is no token, and the old session stays.
    if (!isBearerToken(renewed->accessToken) || !isBearerToken(renewed->refreshToken)) {
        log(u"[Quillmoor] Token renewal answered with an unusable token; keeping the session"_s);
        throw APIError::invalidResponse();
    }
    holdTokens(renewed->accessToken, renewed->refreshToken);
}

// --- the pipeline ------------------------------------------------------------

const QUrl &APIService::resolvedBaseURL()
{
    if (!m_baseURL)
        m_baseURL = BackendAddress::chooseOrStop(m_options.addressSources());
    return *m_baseURL;
}

QUrl APIService::makeURL(const QString &path)
{
    const QUrl url(resolvedBaseURL().toString(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::invalidURL();
    return url;
}

QString APIService::makePath(const QString &path, const QList<std::pair<QString, QString>> &query)
{
    if (query.isEmpty())
        return path;
    QString result = path;
    QChar separator = path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    for (const auto &[name, value] : query) {
        result += separator;
        result += QString::fromLatin1(QUrl::toPercentEncoding(name));
        result += QLatin1Char('=');
        result += QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = QLatin1Char('&');
    }
    return result;
}

QString APIService::pathSegment(const QString &identifier)
{
    if (identifier.isEmpty() || identifier == "."_L1 || identifier == ".."_L1)
        throw APIError::invalidURL();
    // Letters, digits and the marks allowed in a segment stay; everything
    // else, "/" included, is escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier, QByteArrayLiteral("!$&'()*+,=:@")));
}

QNetworkRequest APIService::buildRequest(const QUrl &url, bool authenticated) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Origin", "quillmoor://macos");
    if (authenticated && m_accessToken && decodeUtf8Strict(m_accessToken->bytes()))
        request.setRawHeader("Authorization", "Bearer " + m_accessToken->bytes());
    request.setTransferTimeout(int(m_options.idleTimeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    return request;
}

QCoro::Task<APIService::RawReply> APIService::send(QNetworkRequest request, QByteArray method, QByteArray body)
{
    const Alive alive(this);
    // Everything the reply's handlers need is taken now: they can run after
    // the client has gone.
    const QUrl base = resolvedBaseURL();
    const qint64 maxBytes = m_options.maxReplyBytes;
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (isRead(method)) {
        reply.reset(secureSession().sendCustomRequest(request, method, body));
    } else {
        // Handed over unbuffered, with its length, so that Qt reads it from
        // this device (and asks it to rewind) rather than from a copy.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto *once = new OneShotBody(std::move(body));
        reply.reset(secureSession().sendCustomRequest(request, method, once));
        once->setParent(reply.get());
    }
    QNetworkReply *raw = reply.get();
    auto state = std::make_shared<SendState>();

    // The session outlives the client: a client that goes takes its
    // requests with it. Queued, so the waiting task resumes from the event
    // loop and not inside the client's destructor.
    QObject::connect(
        this, &QObject::destroyed, raw, [raw] { raw->abort(); }, Qt::QueuedConnection);

    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [](const QList<QSslError> &errors) { PinningDelegate::reportTrustFailure(errors); });
    // A new connection: refuse it before the request goes out when no key
    // of the trusted chain is pinned.
    QObject::connect(raw, &QNetworkReply::encrypted, raw, [raw, state, pinning = m_pinning, &events = m_events] {
        if (!pinning.accepts(raw->sslConfiguration().peerCertificateChain())) {
            state->pinRefused = true;
            PinningDelegate::reportMismatch(events);
            raw->abort();
        }
    });
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, state, base](const QUrl &target) {
        if (sameOrigin(base, target)) {
            emit raw->redirectAllowed();
        } else {
            state->redirectRefused = true;
            log(u"[Quillmoor] Refusing a redirect to another server"_s);
            raw->abort();
        }
    });
    // A body too large is refused as soon as it is announced or has come in
    // that far; the rest is never read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, state, maxBytes] {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBytes) {
            state->tooLarge = true;
            raw->abort();
        }
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, state, maxBytes](qint64 received, qint64) {
        if (received > maxBytes) {
            state->tooLarge = true;
            raw->abort();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [raw, state] {
        state->timedOut = true;
        raw->abort();
    });
    deadline.start(m_options.requestTimeout);

    co_await raw;
    deadline.stop();
    stopIfGone(alive);

    if (state->tooLarge)
        throw APIError::transport(kTooLarge);
    if (state->pinRefused)
        throw APIError::transport(kCancelled);
    if (state->redirectRefused)
        throw APIError::transport(kRedirectRefused);
    if (state->timedOut)
        throw APIError::transport(kTimedOut);
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isConnectionError(raw->error()) || !status.isValid()) {
        // Our own aborts are handled above; a cancellation here is the idle timeout.
        if (raw->error() == QNetworkReply::OperationCanceledError)
            throw APIError::transport(kTimedOut);
        // A change whose connection closed before its answer: Qt would have
        // sent it again, and its body does not rewind.
        if (raw->error() == QNetworkReply::ContentReSendError)
            throw APIError::transport(kConnectionClosed);
        throw APIError::transport(raw->errorString());
    }
    // A reused connection does not announce its handshake again, so every
    // reply's chain is checked before its body is used.
    if (!m_pinning.accepts(raw->sslConfiguration().peerCertificateChain())) {
        PinningDelegate::reportMismatch(m_events);
        throw APIError::transport(kCancelled);
    }

    if (raw->bytesAvailable() > maxBytes)
        throw APIError::transport(kTooLarge);

    RawReply result;
    result.status = status.toInt();
    if (raw->hasRawHeader("Content-Type"))
        result.contentType = raw->rawHeader("Content-Type");
    result.body = raw->readAll();
    co_return result;
}

QCoro::Task<void> APIService::trustAnchorsInPlace()
{
    if (!m_trustAnchors)
        co_return;
    const Alive alive(this);
    QFuture<QSslConfiguration> reading = *m_trustAnchors;
    const QSslConfiguration configuration = co_await reading;
    stopIfGone(alive);
    // Callers waiting at the same time all get here; the first one sets it.
    if (m_sslConfiguration)
        co_return;
    m_sslConfiguration = configuration;
    m_trustAnchors.reset();
}

QCoro::Task<void> APIService::perform(QString method, QString path, std::optional<QJsonValue> body, bool authenticated,
                                      Accept accept, bool notFoundIsAnAnswer, bool withinItsSession)
{
    const Alive alive(this);
    const quint64 session = m_session;
    const auto stillItsSession = [this, withinItsSession, session] {
        if (withinItsSession && session != m_session)
            throw APIError::unauthorized();
    };
    // A sign-in that could not be stored before (a full disk) is tried again
    // with every request, while the disk may have room again.
    storeUnsavedTokens();
    QCoro::Task<void> trust = trustAnchorsInPlace();
    co_await std::move(trust);
    stopIfGone(alive);
    stillItsSession();
    const QUrl url = makeURL(path);
    const QByteArray verb = method.toLatin1();
    const QByteArray bodyBytes = body ? jsonBytes(*body) : QByteArray();
    const quint64 generation = m_tokenGeneration;

    QCoro::Task<RawReply> sending = send(buildRequest(url, authenticated), verb, bodyBytes);
    const RawReply first = co_await std::move(sending);
    stopIfGone(alive);
    if (first.contentType && !first.contentType->toLower().contains("application/json"))
        throw APIError::invalidResponse();
    if (isSuccess(first.status)) {
        accept(first.body);
        co_return;
    }
    if (first.status == 404 && notFoundIsAnAnswer)
        co_return;
    // The tokens changed while this request was under way: another caller
    // renewed them (or the session ended). Its outcome stands for this call
    // too, without a second renewal.
    const bool changedMeanwhile = generation != m_tokenGeneration;
    if (first.status != 401 || !authenticated || (!m_refreshToken && !changedMeanwhile))
        throw APIError::server(first.status, errorMessage(first.body));

    if (!changedMeanwhile) {
        QCoro::Task<void> renewal = refreshAccessToken();
        co_await std::move(renewal);
    }
    stopIfGone(alive);
    if (!m_accessToken) {
        // Signed out meanwhile: the old token is never sent again.
        throw APIError::unauthorized();
    }
    stillItsSession();

    // The repeated request. Only its refusal of the renewed token ends the
    // session. Any other answer (a rate limit, a refusal of this one call, a
    // record gone, a backend in trouble), a failure to send it or a reply
    // that does not decode is this call's own failure, as it would have been
    // the first time, and the fresh tokens stay.
    const quint64 renewedGeneration = m_tokenGeneration;
    QCoro::Task<RawReply> resending = send(buildRequest(url, authenticated), verb, bodyBytes);
    const RawReply again = co_await std::move(resending);
    stopIfGone(alive);
    if (again.contentType && !again.contentType->toLower().contains("application/json"))
        throw APIError::invalidResponse();
    if (isSuccess(again.status)) {
        accept(again.body);
        co_return;
    }
    if (again.status == 404 && notFoundIsAnAnswer)
        co_return;
    if (again.status == 401) {
        // Tokens that changed meanwhile (another renewal, a sign-out) are
        // not the ones refused.
        if (renewedGeneration == m_tokenGeneration)
            forceLogout();
        throw APIError::unauthorized();
    }
    throw APIError::server(again.status, errorMessage(again.body));
}

QCoro::Task<void> APIService::requestAck(QString method, QString path, std::optional<QJsonValue> body,
                                         bool authenticated, bool withinItsSession)
{
    QCoro::Task<void> performing = perform(
        std::move(method), std::move(path), std::move(body), authenticated,
        [](const QByteArray &bytes) {
            // Nobody reads the answer: any JSON, or none, will do.
            if (!bytes.trimmed().isEmpty())
                parseJsonBytes(bytes);
        },
        false, withinItsSession);
    co_await std::move(performing);
}

} // namespace qm
