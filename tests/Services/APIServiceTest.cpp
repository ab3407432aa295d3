/*
 * Tests the HTTP client for the backend against a local development server that can script
 * answers, record requests, and hold answers back or lose them. The BackendTest base supplies the
 * options, the token store, the issued tokens and a signed-in client. Coroutine tasks run to
 * completion with test::run, or start with test::start and are polled with spinUntil when several
 * must be in flight at once. The groups cover headers and bodies, reply checks, path escaping,
 * connection failures and time-outs, token storage, renewal under concurrency, lost answers and
 * full disks, certificate pinning and trust anchors, reply size limits, and destroying the client
 * while calls wait. Signal spies count the force-logout and pinning-failure notifications.
 */
#include "Services/APIService.h"

#include "Platform/AppEvents.h"
#include "Services/KeychainService.h"
#include "Services/PinningDelegate.h"
#include "Services/PublicKeyPin.h"

#include "BackendTestEnv.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using dev::DevBackend;
using dev::DevReply;
using Kind = APIError::Kind;

// The APIError a task ends with; none when it succeeds or throws anything else.
template <typename T>
std::optional<APIError> errorOf(QCoro::Task<T> task)
{
    // Runs the task to its end on the spot. Any other exception, DecodingError included, is
    // swallowed and reads as no error, so cases that expect a decoding failure use EXPECT_THROW
    // instead.
    try {
        test::run(std::move(task));
    } catch (const APIError &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// A held renewal answer carrying these tokens.
DevReply renewedTokens(const QString &access, const QString &refresh)
{
    // Held back, so the test decides when the answer arrives, which is after its callers are
    // already waiting for it.
    return DevReply::json(QJsonObject{{u"accessToken"_s, access}, {u"refreshToken"_s, refresh}}).heldBack();
}

// Lets queued notifications arrive.
void settle()
{
    // Five passes of the event loop let queued notifications, such as the pinning-failure signal,
    // reach the spies before they are counted.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class APIServiceTest : public test::BackendTest
{
protected:
    // A GET of /probe decoded as any JSON value, so only the reply checks and the transport decide
    // its outcome.
    QCoro::Task<QJsonValue> probe(APIService &client, bool authenticated = false)
    {
        return client.request<QJsonValue>(u"GET"_s, u"/probe"_s, std::nullopt, authenticated);
    }
    // Read from the store the client writes to, not from the client, so the tests see what a new
    // launch would load.
    std::optional<QString> storedAccessToken()
    {
        return store.load(QString::fromLatin1(KeychainService::kAccessTokenKey));
    }
    std::optional<QString> storedRefreshToken()
    {
        return store.load(QString::fromLatin1(KeychainService::kRefreshTokenKey));
    }

    // The spies watch the application-wide event hub, which every client shares, so tests that
    // loop over cases clear them at the start of each case.
    QSignalSpy forceLogout{&AppEvents::shared(), &AppEvents::qmForceLogout};
    QSignalSpy pinningFailed{&AppEvents::shared(), &AppEvents::qmCertificatePinningFailed};
};

// --- requests ----------------------------------------------------------------

TEST_F(APIServiceTest, SendsTheFixedHeadersAndTheBearerTokenOnlyWhenAuthenticated)
{
    // Both calls carry the fixed JSON headers and the app's Origin, and neither carries a cookie.
    // Only getMe, an authenticated call, carries the bearer token; the first call asked for no
    // authentication.
    auto client = signedInClient();
    test::run(client->request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));
    const QMUser me = test::run(client->getMe());
    EXPECT_EQ(me.id, u"user-1"_s);
    EXPECT_EQ(me.displayName, u"Ada"_s);

    ASSERT_EQ(backend.requests().size(), 2);
    for (const dev::DevRequest &request : backend.requests()) {
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Origin"), "quillmoor://macos");
        EXPECT_FALSE(request.header("Cookie"));
    }
    EXPECT_FALSE(backend.requests()[0].header("Authorization"));
    EXPECT_EQ(backend.requests()[1].header("Authorization"), "Bearer " + tokens.accessToken.toUtf8());
}

TEST_F(APIServiceTest, SendsTheBodyAsCompactJson)
{
    auto client = signedInClient();
    // Compact JSON has no spaces, so the body can be compared byte for byte.
    backend.script("POST", u"/probe"_s, DevReply::json(QJsonObject{}));
    test::run(client->requestAck(u"POST"_s, u"/probe"_s, QJsonObject{{u"blockedAttempts"_s, 3}}, true));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].body, R"({"blockedAttempts":3})");
}

TEST_F(APIServiceTest, AuthenticatedCallWithoutTokenGoesOutWithoutAuthorization)
{
    // Without tokens, an authenticated call is not refused before sending: it goes out with no
    // Authorization header, and the backend answers it.
    APIService client(options());
    EXPECT_FALSE(client.isAuthenticated());
    backend.script("GET", u"/probe"_s, DevReply::json(QJsonObject{}));
    test::run(probe(client, true));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(backend.requests()[0].header("Authorization"));
}

// The content type is matched without regard to case or parameters and may be missing; any other
// type is an invalid response, also on an error status. An error status with JSON gives a server
// error with the body's error text, or Unknown error when the body is not JSON, has no error key
// or holds no text under it. A 2xx body that is empty or not JSON throws DecodingError, which
// errorOf would hide, hence the separate flag.
TEST_F(APIServiceTest, RepliesAreCheckedBeforeTheyAreUsed)
{
    const QByteArray html = "text/html; charset=utf-8";
    const struct
    {
        const char *name;
        DevReply reply;
        std::optional<APIError> error; // none: success
        bool decodingError = false;
    } cases[] = {
        {"JSON in capitals with a charset", DevReply::raw(200, "{}", "APPLICATION/JSON; charset=UTF-8"), {}},
        {"no content type", DevReply::raw(200, "[1]", std::nullopt), {}},
        {"other content type", DevReply::raw(200, "{}", "text/plain"), APIError::invalidResponse()},
        {"500 as HTML", DevReply::raw(500, "<html>", html), APIError::invalidResponse()},
        {"500 with a message", DevReply::error(500, u"Database down"_s), APIError::server(500, u"Database down"_s)},
        {"404 with a message", DevReply::error(404, u"No such rule"_s), APIError::server(404, u"No such rule"_s)},
        {"404 without JSON", DevReply::raw(404, "nope", "application/json"), APIError::server(404, u"Unknown error"_s)},
        {"404 without error key", DevReply::json(QJsonObject{{u"message"_s, u"x"_s}}, 404),
         APIError::server(404, u"Unknown error"_s)},
        {"error that is no text", DevReply::json(QJsonObject{{u"error"_s, 7}}, 409),
         APIError::server(409, u"Unknown error"_s)},
        {"401 on an unauthenticated call", DevReply::error(401, u"Who?"_s), APIError::server(401, u"Who?"_s)},
        {"empty 2xx body", DevReply::raw(200, "", "application/json"), {}, true},
        {"2xx body that is no JSON", DevReply::raw(200, "{", "application/json"), {}, true},
    };
    APIService client(options());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.script("GET", u"/probe"_s, c.reply);
        if (c.decodingError) {
            EXPECT_THROW(test::run(probe(client)), DecodingError);
        } else if (c.error) {
            EXPECT_EQ(errorOf(probe(client)), c.error);
        } else {
            EXPECT_NO_THROW(test::run(probe(client)));
        }
    }
    // No case starts a renewal, not even the 401, because every probe here is unauthenticated.
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 0);
}

// An acknowledgement does not look at the answer's shape: any JSON text passes, and so does an
// empty or blank body; only a body that is not JSON fails, with DecodingError.
TEST_F(APIServiceTest, AcknowledgementsAcceptAnyJsonAnswer)
{
    APIService client(options());
    const QByteArray accepted[] = {"{}", "[]", R"({"ok":"yes"})", R"({"deleted":true})", "", "  "};
    for (const QByteArray &body : accepted) {
        backend.script("DELETE", u"/probe"_s, DevReply::raw(200, body, "application/json"));
        EXPECT_NO_THROW(test::run(client.requestAck(u"DELETE"_s, u"/probe"_s, std::nullopt, false))) << body.data();
    }
    backend.script("DELETE", u"/probe"_s, DevReply::raw(200, "deleted", "application/json"));
    EXPECT_THROW(test::run(client.requestAck(u"DELETE"_s, u"/probe"_s, std::nullopt, false)), DecodingError);
}

// --- paths -------------------------------------------------------------------

TEST_F(APIServiceTest, IdentifiersBecomeOnePathSegment)
{
    // Unreserved characters, colon, at sign and the sub-delimiters other than semicolon stay as
    // they are. Space, semicolon, percent, slash, question mark and hash are percent-encoded, and
    // non-ASCII is encoded as its UTF-8 bytes, so ü gives two escaped bytes. Three dots pass, but
    // an empty identifier, one dot or two dots throw, because as a segment they would vanish or
    // climb a level.
    const struct
    {
        QString identifier;
        QString segment;
    } cases[] = {
        {u"ABC-123_x.y~z"_s, u"ABC-123_x.y~z"_s},
        {u"a b"_s, u"a%20b"_s},
        {u"a;b"_s, u"a%3Bb"_s},
        {u"100%"_s, u"100%25"_s},
        {u"a/b"_s, u"a%2Fb"_s},
        {u"?#"_s, u"%3F%23"_s},
        {u"!$&'()*+,=:@"_s, u"!$&'()*+,=:@"_s},
        {u"ü"_s, u"%C3%BC"_s},
        {u"..."_s, u"..."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(APIService::pathSegment(c.identifier), c.segment) << c.identifier.toStdString();

    for (const QString &bad : {u""_s, u"."_s, u".."_s})
        EXPECT_THROW(APIService::pathSegment(bad), APIError) << bad.toStdString();
}

// The escaped segment reaches the server unchanged, so the path is neither decoded nor encoded a
// second time. Query values escape plus, ampersand and equals, which would otherwise be read as a
// space or as separators.
TEST_F(APIServiceTest, EscapedIdentifiersAndQueriesReachTheBackendAsSent)
{
    APIService client(options());
    backend.script("POST", u"/devices/a%2Fb%20c/heartbeat"_s, DevReply::json(QJsonObject{}));
    test::run(client.requestAck(u"POST"_s, u"/devices/"_s + APIService::pathSegment(u"a/b c"_s) + u"/heartbeat"_s,
                                std::nullopt, false));
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{}));
    test::run(client.request<QJsonValue>(
        u"GET"_s, APIService::makePath(u"/tasks"_s, {{u"groupId"_s, u"a+b&c=d"_s}, {u"role"_s, u"assignee"_s}}),
        std::nullopt, false));

    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[0].path, u"/devices/a%2Fb%20c/heartbeat"_s);
    EXPECT_EQ(backend.requests()[1].path, u"/tasks"_s);
    EXPECT_EQ(backend.requests()[1].query, u"groupId=a%2Bb%26c%3Dd&role=assignee"_s);
}

// With no parameters the path is returned as it is. A path that already has a query gets the new
// pairs after an ampersand, and spaces in values become %20, not plus.
TEST_F(APIServiceTest, MakePath)
{
    EXPECT_EQ(APIService::makePath(u"/tasks"_s, {}), u"/tasks"_s);
    EXPECT_EQ(APIService::makePath(u"/tasks"_s, {{u"role"_s, u"a b"_s}}), u"/tasks?role=a%20b"_s);
    EXPECT_EQ(APIService::makePath(u"/tasks?x=1"_s, {{u"y"_s, u"2"_s}}), u"/tasks?x=1&y=2"_s);
}

// A space in the path gives no valid URL; the call fails with invalidURL and nothing reaches the
// server.
TEST_F(APIServiceTest, PathThatMakesNoUrlIsRefusedBeforeSending)
{
    APIService client(options());
    EXPECT_EQ(errorOf(client.requestAck(u"GET"_s, u"/a b"_s, std::nullopt, false)), APIError::invalidURL());
    EXPECT_TRUE(backend.requests().isEmpty());
}

// addressSources is consulted lazily and once: building the client does not call it, and the
// second request reuses the address chosen at the first. The first candidate is not the one taken;
// makeURL joins the backend's base with the path and its query.
TEST_F(APIServiceTest, BaseAddressIsResolvedAtTheFirstRequestOnly)
{
    int reads = 0;
    APIService::Options o = options();
    o.addressSources = [&reads, url = backend.baseUrl()] {
        ++reads;
        return BackendAddress::Candidates{u"http://ignored.example.com/v1"_s, url, std::nullopt};
    };
    APIService client(std::move(o));
    EXPECT_EQ(reads, 0);
    test::run(client.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));
    test::run(client.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(client.makeURL(u"/x?y=1"_s).toString(), backend.baseUrl() + u"/x?y=1"_s);
}

// --- connection failures -------------------------------------------------------

TEST_F(APIServiceTest, ConnectionFailuresAreTransportErrorsAndKeepTheTokens)
{
    // The server listened and was then destroyed, leaving an address where the connection fails.
    QString deadUrl;
    {
        DevBackend gone;
        ASSERT_TRUE(gone.listen());
        deadUrl = gone.baseUrl();
    }
    APIService::Options o = options();
    o.addressSources = [deadUrl] { return BackendAddress::Candidates{deadUrl, std::nullopt, std::nullopt}; };
    auto client = signedInClient(std::move(o));
    // A transport failure of an authenticated call neither signs out nor clears the stored token.
    const auto error = errorOf(client->getMe());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::transport);
    EXPECT_FALSE(error->message().isEmpty());
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(storedAccessToken(), tokens.accessToken);
}

// Two limits: idle bounds a stretch without data, and whole bounds the request from start to end.
// Whichever one is shorter than the scripted 10 s delay ends the call, with the same transport
// message in both cases.
TEST_F(APIServiceTest, SlowRepliesTimeOut)
{
    const struct
    {
        const char *name;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds whole;
    } cases[] = {
        {"no data for the idle time", 300ms, 60s},
        {"the whole request too long", 30s, 300ms},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        APIService::Options o = options();
        o.idleTimeout = c.idle;
        o.requestTimeout = c.whole;
        APIService client(std::move(o));
        backend.script("GET", u"/probe"_s, DevReply::json(QJsonObject{}).after(10s));
        EXPECT_EQ(errorOf(probe(client)), APIError::transport(u"The request timed out."_s));
    }
}

// No cookie is kept: a Set-Cookie on one reply does not come back on the next request.
TEST_F(APIServiceTest, CookiesAreNeitherKeptNorSent)
{
    APIService client(options());
    backend.script("GET", u"/probe"_s, DevReply::json(QJsonObject{}).withHeader("Set-Cookie", "session=abc; Path=/"));
    test::run(probe(client));
    test::run(client.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_FALSE(backend.requests()[1].header("Cookie"));
}

// A redirect to the same server is followed and reaches /moved. A redirect to another server fails
// as a transport error before any request reaches it, so the bearer token is not sent there.
TEST_F(APIServiceTest, RedirectsStayWithTheSameServer)
{
    DevBackend elsewhere;
    elsewhere.recordRequests();
    ASSERT_TRUE(elsewhere.listen());
    auto client = signedInClient();

    backend.script(
        "GET", u"/probe"_s,
        DevReply::raw(307, "", std::nullopt).withHeader("Location", (backend.baseUrl() + u"/moved"_s).toUtf8()));
    backend.script("GET", u"/moved"_s, DevReply::json(QJsonObject{}));
    EXPECT_NO_THROW(test::run(probe(*client, true)));
    ASSERT_EQ(backend.requestCount("GET", u"/moved"_s), 1);

    backend.script(
        "GET", u"/probe"_s,
        DevReply::raw(307, "", std::nullopt).withHeader("Location", (elsewhere.baseUrl() + u"/probe"_s).toUtf8()));
    const auto error = errorOf(probe(*client, true));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::transport);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// --- tokens ------------------------------------------------------------------

TEST_F(APIServiceTest, TokensAreStoredLoadedAndCleared)
{
    {
        // signedInClient writes both tokens to the store. The client's scope ends here, so what
        // follows is a fresh start that has only the store to read.
        auto client = signedInClient();
        EXPECT_TRUE(client->isAuthenticated());
        EXPECT_EQ(storedAccessToken(), tokens.accessToken);
        EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);
    }
    // A new launch reads them back.
    APIService client(options());
    EXPECT_FALSE(client.isAuthenticated());
    // A new client starts unauthenticated until loadTokens is called.
    client.loadTokens();
    EXPECT_TRUE(client.isAuthenticated());
    EXPECT_EQ(test::run(client.getMe()).email, u"ada@example.com"_s);

    // Missing files leave what is held.
    store.remove(QString::fromLatin1(KeychainService::kAccessTokenKey));
    client.loadTokens();
    EXPECT_TRUE(client.isAuthenticated());

    // clearTokens removes both entries from the store as well as from memory.
    client.clearTokens();
    EXPECT_FALSE(client.isAuthenticated());
    EXPECT_FALSE(storedAccessToken());
    EXPECT_FALSE(storedRefreshToken());
    // Sign-out is the application's own doing: it is not told again.
    EXPECT_EQ(forceLogout.count(), 0);
}

// On a 401, the client posts the refresh token to /auth/refresh without Authorization, stores the
// new pair and sends the call again with the new access token: two /auth/me requests and one
// renewal, with both stored tokens changed.
TEST_F(APIServiceTest, ExpiredTokenIsRenewedOnceAndTheCallRepeatedWithTheNewOne)
{
    auto client = signedInClient();
    backend.expireAccessTokens();

    EXPECT_EQ(test::run(client->getMe()).id, u"user-1"_s);

    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 1);
    EXPECT_EQ(backend.requestCount("GET", u"/auth/me"_s), 2);
    // The first /auth/me was sent before the renewal, so the renewal is second in the request log.
    const dev::DevRequest &renewal = backend.requests()[1];
    EXPECT_EQ(renewal.jsonObject().value(u"refreshToken"_s).toString(), tokens.refreshToken);
    EXPECT_FALSE(renewal.header("Authorization"));
    const std::optional<QString> renewed = storedAccessToken();
    ASSERT_TRUE(renewed);
    EXPECT_NE(*renewed, tokens.accessToken);
    EXPECT_NE(storedRefreshToken(), tokens.refreshToken);
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer " + renewed->toUtf8());
    EXPECT_EQ(forceLogout.count(), 0);
}

// Three calls started together all meet the expired token, giving six /auth/me requests, three
// refused and three repeated, while all three wait on one renewal.
TEST_F(APIServiceTest, CallsThatMeetA401TogetherShareOneRenewal)
{
    auto client = signedInClient();
    backend.expireAccessTokens();

    std::vector<std::shared_ptr<test::TaskOutcome<QMUser>>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(test::start(client->getMe()));
    ASSERT_TRUE(test::spinUntil(
        [&] { return std::all_of(calls.begin(), calls.end(), [](const auto &call) { return call->done(); }); }));
    for (const auto &call : calls)
        EXPECT_EQ(call->get().id, u"user-1"_s);
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 1);
    EXPECT_EQ(backend.requestCount("GET", u"/auth/me"_s), 6);
}

// A call refused with the old token after another caller has already renewed
// it uses the new token; it does not renew a second time.
TEST_F(APIServiceTest, LateRefusalUsesTheTokenAlreadyRenewed)
{
    auto client = signedInClient();
    backend.expireAccessTokens();
    // The first /auth/me answer is a 401 delayed by 500 ms, so the call started first gets its
    // refusal after the other call has already renewed and stored the new pair.
    backend.script("GET", u"/auth/me"_s, DevReply::error(401, u"Unauthorized"_s).after(500ms));

    auto late = test::start(client->getMe());
    auto early = test::start(client->getMe());
    ASSERT_TRUE(test::spinUntil([&] { return late->done() && early->done(); }));
    EXPECT_EQ(late->get().id, u"user-1"_s);
    EXPECT_EQ(early->get().id, u"user-1"_s);
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 1);
}

// A renewal refused with 400, 401 or 403 ends the session: tokens cleared from memory and store,
// and one force-logout. Any other failure, including a renewed pair with an empty token or
// characters outside visible ASCII, fails every waiting call with the same error and keeps the old
// pair. A renewal that times out is asked once more, so that case scripts two answers.
TEST_F(APIServiceTest, RenewalOutcomeReachesEveryWaitingCaller)
{
    const struct
    {
        const char *name;
        DevReply refreshReply;
        APIError error;
        bool sessionEnds;
        // A renewal whose answer never comes is asked for once more.
        int renewalRequests = 1;
    } cases[] = {
        {"refused 400", DevReply::error(400, u"Malformed"_s).heldBack(), APIError::unauthorized(), true},
        {"refused 401", DevReply::error(401, u"Invalid refresh token"_s).heldBack(), APIError::unauthorized(), true},
        {"refused 403", DevReply::error(403, u"Revoked"_s).heldBack(), APIError::unauthorized(), true},
        {"backend in trouble", DevReply::error(503, u"Try later"_s).heldBack(), APIError::server(503, u"Try later"_s),
         false},
        {"not JSON", DevReply::raw(502, "<html>", "text/html").heldBack(), APIError::invalidResponse(), false},
        {"network failure", DevReply::json(QJsonObject{}).after(10s), APIError::transport(u"The request timed out."_s),
         false, 2},
        // Tokens travel in a header: anything but visible ASCII is no token.
        {"renewed access token with a line break", renewedTokens(u"abc\r\nX-Injected: 1"_s, u"fresh"_s),
         APIError::invalidResponse(), false},
        {"renewed access token with a space", renewedTokens(u"abc def"_s, u"fresh"_s), APIError::invalidResponse(),
         false},
        {"renewed refresh token with a NUL", renewedTokens(u"fresh"_s, QString(u"abc\0def"_s)),
         APIError::invalidResponse(), false},
        {"renewed refresh token beyond ASCII", renewedTokens(u"fresh"_s, u"caf\u00e9"_s), APIError::invalidResponse(),
         false},
        {"renewed access token empty", renewedTokens(QString(), u"fresh"_s), APIError::invalidResponse(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        forceLogout.clear();
        APIService::Options o = options();
        // A 2 s limit for the whole request makes the network-failure case, whose answer waits 10
        // s, time out quickly.
        o.requestTimeout = 2s;
        auto client = signedInClient(std::move(o));
        backend.expireAccessTokens();
        for (int i = 0; i < c.renewalRequests; ++i)
            backend.script("POST", u"/auth/refresh"_s, c.refreshReply);

        std::vector<std::shared_ptr<test::TaskOutcome<QMUser>>> calls;
        for (int i = 0; i < 3; ++i)
            calls.push_back(test::start(client->getMe()));
        // The renewal's answer waits until all three callers have met their 401.
        ASSERT_TRUE(test::spinUntil([&] { return backend.requestCount("POST", u"/auth/refresh"_s) == 1; }));
        // A predicate that is never true just spins the loop for 300 ms, giving the other two
        // callers time to meet their 401 and join the pending renewal.
        test::spinUntil([] { return false; }, 300ms);
        backend.releaseHeld();
        ASSERT_TRUE(test::spinUntil(
            [&] { return std::all_of(calls.begin(), calls.end(), [](const auto &call) { return call->done(); }); }));
        for (const auto &call : calls) {
            try {
                call->get();
                ADD_FAILURE() << "the call succeeded";
            } catch (const APIError &error) {
                EXPECT_EQ(error, c.error);
            }
        }
        EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), c.renewalRequests);
        // Nobody sends the call again with the old token.
        EXPECT_EQ(backend.requestCount("GET", u"/auth/me"_s), 3);
        EXPECT_EQ(client->isAuthenticated(), !c.sessionEnds);
        EXPECT_EQ(storedAccessToken().has_value(), !c.sessionEnds);
        EXPECT_EQ(storedRefreshToken(), c.sessionEnds ? std::nullopt : std::optional(tokens.refreshToken));
        EXPECT_EQ(forceLogout.count(), c.sessionEnds ? 1 : 0);
    }
}

// The backend takes the refresh token, and spends it, but its answer is lost
// with the connection. The renewal is asked for again at once with the same
// token: a backend that renews idempotently answers with the same pair, and
// the user stays signed in with it; one that refuses the spent token ends
// the session, as any refused renewal does.
TEST_F(APIServiceTest, ARenewalWhoseAnswerWasLostIsAskedForAgainWithTheSameToken)
{
    const struct
    {
        const char *name;
        bool answeredAgain;
        bool sessionEnds;
    } cases[] = {
        {"answered again with the same pair", true, false},
        {"refused the second time", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forceLogout.clear();
        DevBackend::Options serverOptions;
        // Decides whether the development server answers a refresh token it has already spent,
        // instead of refusing it.
        serverOptions.answerSpentRefreshTokens = c.answeredAgain;
        DevBackend server(DevBackend::developmentIdentity(), serverOptions);
        server.recordRequests();
        ASSERT_TRUE(server.listen());
        APIService client(options(server));
        const DevBackend::Tokens issued = server.signIn(DevBackend::sampleUser());
        client.setTokens(issued.accessToken, issued.refreshToken);
        server.expireAccessTokens();
        // The server takes the first renewal and spends the token, then drops the connection
        // before its answer goes out.
        server.loseAnswer("POST", u"/auth/refresh"_s);

        const std::optional<APIError> error = errorOf(client.getMe());

        QStringList renewalTokens;
        for (const dev::DevRequest &request : server.requests()) {
            if (request.path == u"/auth/refresh"_s)
                renewalTokens.append(request.jsonObject().value(u"refreshToken"_s).toString());
        }
        EXPECT_EQ(renewalTokens, (QStringList{issued.refreshToken, issued.refreshToken}));
        EXPECT_EQ(client.isAuthenticated(), !c.sessionEnds);
        EXPECT_EQ(forceLogout.count(), c.sessionEnds ? 1 : 0);
        if (c.sessionEnds) {
            EXPECT_EQ(error, APIError::unauthorized());
            EXPECT_FALSE(storedAccessToken());
            EXPECT_FALSE(storedRefreshToken());
            continue;
        }
        EXPECT_EQ(error, std::nullopt);
        const std::optional<QString> access = storedAccessToken();
        const std::optional<QString> refresh = storedRefreshToken();
        ASSERT_TRUE(access && refresh);
        // The stored refresh token is the new one, not the spent one, and the server recognises
        // the stored access token as user-1's.
        EXPECT_NE(*refresh, issued.refreshToken);
        EXPECT_EQ(server.userForAuthorization("Bearer " + access->toUtf8()), u"user-1"_s);
        EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer " + access->toUtf8());
        // The new pair renews in turn.
        server.expireAccessTokens();
        EXPECT_EQ(test::run(client.getMe()).id, u"user-1"_s);
        // The renewal came just before the repeated /auth/me, so it is second to last in the log.
        const dev::DevRequest &renewal = server.requests()[server.requests().size() - 2];
        EXPECT_EQ(renewal.jsonObject().value(u"refreshToken"_s).toString(), *refresh);
    }
}

// The renewal's answer is lost, and so is the answer to asking again at once
// (a laptop suspended mid-renewal, a network down for a while). However much
// later the next renewal comes, it gets the pair it missed; once that pair
// has renewed in turn, the spent token is refused.
TEST_F(APIServiceTest, ARenewalAnswerLostForAWhileIsFetchedAgainLater)
{
    const struct
    {
        const char *name;
        std::chrono::seconds later;
    } cases[] = {
        {"a minute later", 1min},
        {"ten minutes later", 10min},
        {"three hours later", 3h},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forceLogout.clear();
        ManualClock clock;
        DevBackend::Options serverOptions;
        serverOptions.clock = &clock;
        DevBackend server(DevBackend::developmentIdentity(), serverOptions);
        ASSERT_TRUE(server.listen());
        APIService::Options clientOptions = options(server);
        clientOptions.clock = &clock;
        APIService client(std::move(clientOptions));
        const DevBackend::Tokens issued = server.signIn(DevBackend::sampleUser());
        client.setTokens(issued.accessToken, issued.refreshToken);
        server.expireAccessTokens();
        // Both the renewal and its immediate second attempt lose their answers, so the first getMe
        // fails as a transport error, with the refresh token still held.
        server.loseAnswer("POST", u"/auth/refresh"_s);
        server.loseAnswer("POST", u"/auth/refresh"_s);
        const std::optional<APIError> lost = errorOf(client.getMe());
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->kind(), Kind::transport);

        // The client and the server share this clock, which is advanced in milliseconds, so each
        // case's wait is converted first.
        clock.advance(std::chrono::milliseconds(c.later).count());
        EXPECT_EQ(errorOf(client.getMe()), std::nullopt);
        EXPECT_TRUE(client.isAuthenticated());
        EXPECT_EQ(forceLogout.count(), 0);

        server.expireAccessTokens();
        EXPECT_EQ(errorOf(client.getMe()), std::nullopt);
        // Once the recovered pair has renewed in turn, posting the original refresh token directly
        // is refused with 401.
        const QJsonObject spent{{u"refreshToken"_s, issued.refreshToken}};
        EXPECT_EQ(errorOf(client.request<QJsonValue>(u"POST"_s, u"/auth/refresh"_s, QJsonValue(spent), false)),
                  APIError::server(401, u"Invalid refresh token"_s));
    }
}

// While renewal answers are being lost, a heartbeat's requests meet the
// expired token one after another: one renewal speaks for all of them until
// the pause is over, and the loss is logged once.
TEST_F(APIServiceTest, WhileRenewalAnswersAreLostOneRenewalGoesOutPerPause)
{
    ManualClock clock;
    APIService::Options clientOptions = options();
    clientOptions.clock = &clock;
    auto client = signedInClient(std::move(clientOptions));
    backend.expireAccessTokens();
    for (int i = 0; i < 3; ++i)
        backend.loseAnswer("POST", u"/auth/refresh"_s);
    test::LogCapture log;
    const auto renewals = [&] { return backend.requestCount("POST", u"/auth/refresh"_s); };
    const auto heartbeat = [&] {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(errorOf(client->getMe()));
    };
    // During this pause after a lost renewal, further 401s start no new renewal.
    const qint64 pauseMs = std::chrono::milliseconds(APIService::kLostRenewalPause).count();

    // Four getMe calls: the first renewal and its second attempt both lose their answers, and the
    // other three calls fail without asking again.
    heartbeat();
    // Asked, and asked again at once.
    EXPECT_EQ(renewals(), 2);
    // One second short of the pause: still no new renewal.
    clock.advance(pauseMs - 1000);
    heartbeat();
    EXPECT_EQ(renewals(), 2);
    // At the pause's end, one renewal goes out and meets the third scripted loss; the loss is
    // still logged only once for the whole episode.
    clock.advance(1000);
    heartbeat();
    EXPECT_EQ(renewals(), 3);
    EXPECT_EQ(log.countContaining(u"renewal's answer was lost"_s), 1);

    // With the three losses used up, the next renewal after another pause is answered, and getMe
    // succeeds.
    clock.advance(pauseMs);
    EXPECT_EQ(errorOf(client->getMe()), std::nullopt);
    EXPECT_EQ(renewals(), 4);
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(forceLogout.count(), 0);
}

// A change whose connection drops before its answer may have been made: it
// is not sent again, by this client or by the HTTP layer beneath it.
TEST_F(APIServiceTest, AChangeGoesOnTheWireOnceWhenItsConnectionDrops)
{
    const struct
    {
        QByteArray method;
        std::optional<QJsonValue> body;
    } cases[] = {
        {"POST", QJsonObject{{u"code"_s, u"ABC123"_s}}},
        {"PUT", QJsonObject{{u"dailyLimitMinutes"_s, 60}}},
        {"PATCH", QJsonObject{{u"flexibilityMode"_s, u"strict"_s}}},
        {"DELETE", std::nullopt},
    };
    auto client = signedInClient();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method.constData());
        // Enough for every send the HTTP layer might try on its own.
        for (int i = 0; i < 4; ++i)
            backend.script(c.method, u"/probe"_s, DevReply::hungUp());
        const std::optional<APIError> error
            = errorOf(client->requestAck(QString::fromLatin1(c.method), u"/probe"_s, c.body, true));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::transport);
        // One request reached the server although four hang-ups were scripted, so neither the
        // client nor Qt's network layer sent it again.
        EXPECT_EQ(backend.requestCount(c.method, u"/probe"_s), 1);
    }
    EXPECT_TRUE(client->isAuthenticated());
}

// A sign-out or another sign-in while the renewal's answer is on its way
// outranks the answer: nothing of it is stored, and the waiting callers go on
// with what is held then.
TEST_F(APIServiceTest, RenewalOvertakenByASessionChangeStoresNothing)
{
    enum class Change { signOut, newerSignIn };
    const struct
    {
        const char *name;
        Change change;
        DevReply refreshReply;
    } cases[] = {
        {"signed out, renewal answered", Change::signOut, renewedTokens(u"late-access"_s, u"late-refresh"_s)},
        {"signed out, renewal refused", Change::signOut, DevReply::error(401, u"Invalid refresh token"_s).heldBack()},
        {"signed out, backend in trouble", Change::signOut, DevReply::error(503, u"Try later"_s).heldBack()},
        {"signed in anew, renewal answered", Change::newerSignIn, renewedTokens(u"late-access"_s, u"late-refresh"_s)},
        {"signed in anew, renewal refused", Change::newerSignIn,
         DevReply::error(401, u"Invalid refresh token"_s).heldBack()},
        {"signed in anew, backend in trouble", Change::newerSignIn, DevReply::error(503, u"Try later"_s).heldBack()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        forceLogout.clear();
        auto client = signedInClient();
        backend.expireAccessTokens();
        backend.script("POST", u"/auth/refresh"_s, c.refreshReply);

        std::vector<std::shared_ptr<test::TaskOutcome<QMUser>>> calls;
        for (int i = 0; i < 2; ++i)
            calls.push_back(test::start(client->getMe()));
        ASSERT_TRUE(test::spinUntil([&] { return backend.requestCount("POST", u"/auth/refresh"_s) == 1; }));
        // Both callers have been refused and the renewal is on its way; 200 ms lets the second
        // caller join it before the session changes.
        test::spinUntil([] { return false; }, 200ms);

        DevBackend::Tokens newer;
        if (c.change == Change::signOut) {
            client->clearTokens();
        } else {
            newer = backend.signIn(DevBackend::sampleUser());
            client->setTokens(newer.accessToken, newer.refreshToken);
        }
        backend.releaseHeld();
        ASSERT_TRUE(test::spinUntil(
            [&] { return std::all_of(calls.begin(), calls.end(), [](const auto &call) { return call->done(); }); }));

        // After sign-out, the waiting calls fail as unauthorized and /auth/me is not repeated.
        // After a new sign-in, they repeat with the newer token, and neither the late pair nor a
        // refusal reaches the store. In no case is a force-logout signalled.
        if (c.change == Change::signOut) {
            for (const auto &call : calls) {
                try {
                    call->get();
                    ADD_FAILURE() << "the call succeeded";
                } catch (const APIError &error) {
                    EXPECT_EQ(error, APIError::unauthorized());
                }
            }
            EXPECT_FALSE(client->isAuthenticated());
            EXPECT_FALSE(storedAccessToken());
            EXPECT_FALSE(storedRefreshToken());
            // The signed-out session's token is never sent again.
            EXPECT_EQ(backend.requestCount("GET", u"/auth/me"_s), 2);
        } else {
            for (const auto &call : calls)
                EXPECT_EQ(call->get().id, u"user-1"_s);
            EXPECT_EQ(storedAccessToken(), newer.accessToken);
            EXPECT_EQ(storedRefreshToken(), newer.refreshToken);
            EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer " + newer.accessToken.toUtf8());
        }
        EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 1);
        EXPECT_EQ(forceLogout.count(), 0);
    }
}

// A renewal spends the refresh token held. On a full disk the new pair
// would never reach the store, and the next start would be signed out with
// the spent token: the renewal does not go out without room for its answer.
// A disk that stays full is said once, not at every request.
TEST_F(APIServiceTest, ARenewalWithoutRoomToStoreItsAnswerIsNotSent)
{
    auto client = signedInClient();
    backend.expireAccessTokens();
    const QString noRoom = u"[Quillmoor] No room on the disk to store a renewed sign-in"_s;
    test::LogCapture logs;
    {
        // The size limit holds only within this scope. All three calls fail as transport errors,
        // none posts to /auth/refresh, and the old pair stays stored.
        test::FileSizeLimit full(8);
        for (int request = 0; request < 3; ++request) {
            const std::optional<APIError> error = errorOf(client->getMe());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), Kind::transport);
        }
    }
    EXPECT_EQ(logs.countContaining(noRoom), 1);
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 0);
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);
    EXPECT_EQ(forceLogout.count(), 0);

    // With room again, the session renews as usual; a disk full again later
    // is a new episode, said again.
    EXPECT_EQ(test::run(client->getMe()).id, u"user-1"_s);
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 1);
    EXPECT_NE(storedRefreshToken(), tokens.refreshToken);
    backend.expireAccessTokens();
    {
        test::FileSizeLimit full(8);
        EXPECT_TRUE(errorOf(client->getMe()));
    }
    EXPECT_EQ(logs.countContaining(noRoom), 2);
}

// The disk fills between the renewal's request and its answer: the new pair
// is held and used, the failure is logged (without a token), and the pair
// is stored as soon as it can be: at the next request, or at quit.
TEST_F(APIServiceTest, ARenewedSignInThatCouldNotBeStoredIsStoredLater)
{
    const struct
    {
        const char *name;
        std::function<void(APIService &)> later;
    } cases[] = {
        {"the next request", [](APIService &client) { test::run(client.getMe()); }},
        {"quit", [](APIService &client) { EXPECT_TRUE(client.storeUnsavedTokens()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto client = signedInClient();
        backend.expireAccessTokens();
        const dev::DevBackend::Tokens renewed = backend.signIn(DevBackend::sampleUser());
        backend.script("POST", u"/auth/refresh"_s, renewedTokens(renewed.accessToken, renewed.refreshToken));
        test::LogCapture logs;
        // The call is started, not run, so the disk can become full between the renewal's request
        // and its held answer.
        const auto call = test::start(client->getMe());
        ASSERT_TRUE(test::spinUntil([&] { return backend.requestCount("POST", u"/auth/refresh"_s) == 1; }));
        {
            test::FileSizeLimit full(8);
            backend.releaseHeld();
            ASSERT_TRUE(test::spinUntil([&] { return call->done(); }));
            EXPECT_EQ(call->get().id, u"user-1"_s);
        }
        EXPECT_TRUE(logs.contains(u"[Quillmoor] Could not store the sign-in"_s));
        for (const QString &line : logs.lines()) {
            EXPECT_FALSE(line.contains(renewed.accessToken) || line.contains(renewed.refreshToken))
                << line.toStdString();
        }
        // The write failed, so the old refresh token is still on disk, although the call already
        // used the new pair.
        EXPECT_EQ(storedRefreshToken(), tokens.refreshToken);

        // Either a later request or storeUnsavedTokens writes the pair held in memory; a second
        // storeUnsavedTokens with nothing pending still returns true.
        c.later(*client);
        EXPECT_EQ(storedRefreshToken(), renewed.refreshToken);
        EXPECT_EQ(storedAccessToken(), renewed.accessToken);
        EXPECT_TRUE(client->storeUnsavedTokens());
        EXPECT_EQ(forceLogout.count(), 0);
        // Clearing the log keeps the next case's count of renewals at one.
        backend.clearRequests();
    }
}

// A call refused with 401 is repeated once its token is renewed. Only the
// repeat's refusal of the renewed token ends the session; anything else it
// meets is the call's own failure, and the renewed pair stays.
TEST_F(APIServiceTest, RepeatedCallOutcomes)
{
    // The repeat's 401 means the renewed token itself is refused, and it ends the session; every
    // other outcome is returned as it is. In every case the stored refresh token differs from the
    // original: it was either renewed or removed.
    const QString heartbeat = u"/devices/device-1/heartbeat"_s;
    const struct
    {
        const char *name;
        DevReply repeat;
        bool sessionEnds;
        std::optional<APIError> error; // none: success, or the coding error
        bool codingError = false;
    } cases[] = {
        {"401", DevReply::error(401, u"Unauthorized"_s), true, APIError::unauthorized()},
        {"403", DevReply::error(403, u"Not your connection"_s), false, APIError::server(403, u"Not your connection"_s)},
        {"404", DevReply::error(404, u"No such device"_s), false, APIError::server(404, u"No such device"_s)},
        {"429", DevReply::error(429, u"Slow down"_s), false, APIError::server(429, u"Slow down"_s)},
        {"500", DevReply::error(500, u"Database down"_s), false, APIError::server(500, u"Database down"_s)},
        {"a dropped connection", DevReply::hungUp(), false,
         APIError::transport(u"The connection closed before the answer came"_s)},
        {"a body that does not decode", DevReply::raw(200, "deleted", "application/json"), false, {}, true},
        {"success", DevReply::json(QJsonObject{}), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forceLogout.clear();
        auto client = signedInClient();
        // Two answers, used in order: the first attempt's 401, then the repeat's outcome.
        backend.script("POST", heartbeat, DevReply::error(401, u"Access token expired"_s));
        backend.script("POST", heartbeat, c.repeat);
        if (c.codingError)
            EXPECT_THROW(test::run(client->sendHeartbeat(u"device-1"_s, 0)), DecodingError);
        else
            EXPECT_EQ(errorOf(client->sendHeartbeat(u"device-1"_s, 0)), c.error);
        EXPECT_EQ(client->isAuthenticated(), !c.sessionEnds);
        EXPECT_EQ(forceLogout.count(), c.sessionEnds ? 1 : 0);
        const std::optional<QString> refresh = storedRefreshToken();
        EXPECT_EQ(refresh.has_value(), !c.sessionEnds);
        EXPECT_NE(refresh, tokens.refreshToken);
    }
}

// "Not found" is how the backend says that the user has no sharing code:
// an answer, also when it comes to the call repeated after a renewal.
TEST_F(APIServiceTest, NoSharingCodeYetIsAnAnswer)
{
    const struct
    {
        const char *name;
        bool generated;
        QList<DevReply> replies;
        bool hasCode;
        std::optional<APIError> error;
    } cases[] = {
        {"none yet", false, {}, false, std::nullopt},
        {"none yet, after a renewal",
         false,
         {DevReply::error(401, u"Expired"_s), DevReply::error(404, u"No sharing code yet"_s)},
         false,
         std::nullopt},
        {"a backend in trouble", false, {DevReply::error(500, u"Boom"_s)}, false, APIError::server(500, u"Boom"_s)},
        // Last: the code stays the user's.
        {"a live code", true, {}, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forceLogout.clear();
        auto client = signedInClient();
        if (c.generated)
            test::run(client->generateSharingCode());
        for (const DevReply &reply : c.replies)
            backend.script("GET", u"/sharing/my-code"_s, reply);

        // A 404 gives an empty optional, also when it answers the repeat after a renewal; other
        // errors are thrown.
        std::optional<SharingCode> code;
        std::optional<APIError> error;
        try {
            code = test::run(client->getMySharingCode());
        } catch (const APIError &thrown) {
            error = thrown;
        }
        EXPECT_EQ(code.has_value(), c.hasCode);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(client->isAuthenticated());
        EXPECT_EQ(storedAccessToken().has_value(), true);
        EXPECT_EQ(forceLogout.count(), 0);
    }
}

// Failures of a first attempt that are not a 401 with JSON start no renewal: a field of the wrong
// type throws DecodingError, and a 401 with an HTML body is an invalid response.
TEST_F(APIServiceTest, FirstAttemptFailuresKeepTheTokens)
{
    auto client = signedInClient();
    backend.script("GET", u"/auth/me"_s, DevReply::json(QJsonObject{{u"id"_s, 1}}));
    EXPECT_THROW(test::run(client->getMe()), DecodingError);

    backend.script("GET", u"/auth/me"_s, DevReply::raw(401, "<html>", "text/html"));
    EXPECT_EQ(errorOf(client->getMe()), APIError::invalidResponse());

    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 0);
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(storedAccessToken(), tokens.accessToken);
    EXPECT_EQ(forceLogout.count(), 0);
}

// With a stale access token and no refresh token, a 401 cannot be renewed: it comes back as the
// server's error, and the client stays authenticated with the stale token stored.
TEST_F(APIServiceTest, UnauthorizedWithoutRefreshTokenIsAServerError)
{
    store.save(QString::fromLatin1(KeychainService::kAccessTokenKey), u"stale"_s);
    APIService client(options());
    client.loadTokens();
    EXPECT_EQ(errorOf(client.getMe()), APIError::server(401, u"Unauthorized"_s));
    EXPECT_EQ(backend.requestCount("POST", u"/auth/refresh"_s), 0);
    EXPECT_TRUE(client.isAuthenticated());
    EXPECT_EQ(storedAccessToken(), u"stale"_s);
}

// --- pinning -------------------------------------------------------------------

TEST_F(APIServiceTest, OnlyTrustedChainsWithAPinnedKeyAreAccepted)
{
    // The development server's two pins, used as the server key in index 0 and the intermediate in
    // index 1.
    const QStringList developmentPins = backend.pins();
    ASSERT_EQ(developmentPins.size(), 2);
    const QString other = PublicKeyPin::hash("another key");
    // A chain is accepted when it is trusted and any one of its keys is pinned. A trusted chain
    // with no pinned key fails, logging a pin mismatch and sending one notification. An untrusted
    // chain fails trust evaluation even with its keys pinned, with no notification. The access
    // token must not appear in the log in any case.
    const struct
    {
        const char *name;
        DevBackend::Identity identity;
        std::function<QSet<QString>(const DevBackend &)> pins;
        bool accepted;
        int notifications;
        const char *logLine;
    } cases[] = {
        {"server key pinned", DevBackend::developmentIdentity(),
         [&](const DevBackend &) {
             return QSet<QString>{developmentPins[0], other};
         },
         true, 0, nullptr},
        {"only the intermediate pinned", DevBackend::developmentIdentity(),
         [&](const DevBackend &) {
             return QSet<QString>{developmentPins[1], other};
         },
         true, 0, nullptr},
        {"no key pinned", DevBackend::developmentIdentity(),
         [&](const DevBackend &) {
             return QSet<QString>{other, PublicKeyPin::hash("a third")};
         },
         false, 1, "[Quillmoor] Certificate pin mismatch. Rejecting connection."},
        {"untrusted chain with pinned keys", DevBackend::untrustedIdentity(),
         [](const DevBackend &server) {
             const QStringList pins = server.pins();
             return QSet<QString>(pins.begin(), pins.end());
         },
         false, 0, "[Quillmoor] TLS trust evaluation failed: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DevBackend server(c.identity);
        server.recordRequests();
        ASSERT_TRUE(server.listen());
        APIService::Options o = options(server);
        o.pins = c.pins(server);
        APIService client(std::move(o));
        const DevBackend::Tokens session = server.signIn(DevBackend::sampleUser());
        client.setTokens(session.accessToken, session.refreshToken);
        pinningFailed.clear();
        test::LogCapture log;

        const auto error = errorOf(client.getMe());
        settle();
        if (c.accepted) {
            EXPECT_FALSE(error);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), Kind::transport);
            // Refused before the request, and its token, went out.
            EXPECT_TRUE(server.requests().isEmpty());
        }
        EXPECT_EQ(pinningFailed.count(), c.notifications);
        if (c.logLine) {
            EXPECT_EQ(log.countContaining(QString::fromLatin1(c.logLine)), 1);
        }
        EXPECT_FALSE(log.contains(session.accessToken));
    }
}

// The second client's call goes out on the connection the first one opened,
// which announces no handshake: its reply is refused all the same.
TEST_F(APIServiceTest, EveryReplyIsCheckedAlsoOnAReusedConnection)
{
    APIService trusting(options());
    test::run(trusting.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));

    APIService::Options o = options();
    // The only pin is a key no server here has, so every reply from the development server must
    // fail the pin check.
    o.pins = {PublicKeyPin::hash("another key")};
    APIService wary(std::move(o));
    const auto error = errorOf(wary.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false));
    settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::transport);
    EXPECT_EQ(pinningFailed.count(), 1);
}

// The system's authorities and the extra anchor are read off the GUI thread,
// the anchor given as it is or as a file: requests made at once, before they
// are in, wait for them and go out trusted; a client that goes before they
// are read leaves nothing behind.
TEST_F(APIServiceTest, RequestsMadeWhileTheTrustAnchorsAreReadWaitForThem)
{
    // Moves the anchor from the in-memory list to the PEM file in the development PKI folder, so
    // the client must read it from disk.
    const auto asFile = [](APIService::Options o) {
        o.extraCaCertificates.clear();
        o.extraCaFile = QDir(DevBackend::pkiDir()).filePath(u"root.pem"_s);
        return o;
    };
    const struct
    {
        const char *name;
        APIService::Options options;
    } cases[] = {
        {"anchor given", options()},
        {"anchor in a file", asFile(options())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Three clients destroyed right after construction, while their anchors may still be
        // loading, must not disturb the client built after them.
        for (int i = 0; i < 3; ++i)
            APIService gone(c.options);
        APIService client(c.options);
        std::vector<std::shared_ptr<test::TaskOutcome<QJsonValue>>> calls;
        for (int i = 0; i < 3; ++i)
            calls.push_back(test::start(client.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false)));
        ASSERT_TRUE(test::spinUntil(
            [&] { return std::all_of(calls.begin(), calls.end(), [](const auto &call) { return call->done(); }); }));
        for (const auto &call : calls)
            EXPECT_NO_THROW(call->get());
        EXPECT_EQ(pinningFailed.count(), 0);
    }
}

// The client may go while its calls wait: on the backend, on the certificate
// read that the first request waits for, or inside a token renewal. Each
// call then ends as cancelled, reads nothing of the gone client (the
// sanitizer run would see it) and leaves the stored session alone.
TEST_F(APIServiceTest, ClientDestroyedWhileItsCallsWaitEndsThemCancelled)
{
    enum class Wait { backend, trustAnchors, renewal };
    const struct
    {
        const char *name;
        Wait wait;
    } cases[] = {
        {"waiting on the backend", Wait::backend},
        {"waiting on the trust anchors", Wait::trustAnchors},
        {"waiting inside the token renewal", Wait::renewal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        forceLogout.clear();
        APIService::Options o = options();
        if (c.wait == Wait::trustAnchors) {
            // Read from the file on a worker thread: the call waits for it.
            o.extraCaCertificates.clear();
            o.extraCaFile = QDir(DevBackend::pkiDir()).filePath(u"root.pem"_s);
        }
        auto client = signedInClient(std::move(o));
        if (c.wait == Wait::backend)
            backend.script("GET", u"/probe"_s, DevReply::json(QJsonObject{}).heldBack());
        if (c.wait == Wait::renewal) {
            // The token is refused; the renewal's answer waits.
            backend.script("GET", u"/probe"_s, DevReply::error(401, u"Token expired"_s));
            backend.script("POST", u"/auth/refresh"_s, renewedTokens(u"late-access"_s, u"late-refresh"_s));
        }

        auto call = test::start(probe(*client, true));
        if (c.wait == Wait::backend)
            ASSERT_TRUE(test::spinUntil([&] { return backend.requestCount("GET", u"/probe"_s) == 1; }));
        if (c.wait == Wait::renewal)
            ASSERT_TRUE(test::spinUntil([&] { return backend.requestCount("POST", u"/auth/refresh"_s) == 1; }));
        // The call is still waiting when the client is destroyed; held answers are released
        // afterwards so the server side finishes and the call can end.
        ASSERT_FALSE(call->done());
        client.reset();
        backend.releaseHeld();
        ASSERT_TRUE(test::spinUntil([&] { return call->done(); }));

        try {
            call->get();
            ADD_FAILURE() << "the call succeeded";
        } catch (const APIError &error) {
            EXPECT_EQ(error, APIError::transport(u"Operation canceled"_s));
        }
        EXPECT_EQ(forceLogout.count(), 0);
        EXPECT_EQ(storedAccessToken(), std::optional(tokens.accessToken));
        EXPECT_EQ(storedRefreshToken(), std::optional(tokens.refreshToken));
        // Nothing more went out for the gone client.
        EXPECT_EQ(backend.requestCount("GET", u"/probe"_s), c.wait == Wait::trustAnchors ? 0 : 1);
        // Releases any answer still held so that it does not carry into the next case.
        backend.releaseHeld();
    }
}

// A reply body past the limit fails the call as soon as its announced length
// or the bytes that came in pass it; the rest is not waited for.
TEST_F(APIServiceTest, RepliesLargerThanTheLimitAreRefused)
{
    constexpr qint64 limit = 64 * 1024;
    // A JSON text of exactly this many bytes.
    const auto jsonOfSize = [](qint64 size) { return "[\"" + QByteArray(size - 4, 'a') + "\"]"; };
    const APIError tooLarge = APIError::transport(u"The reply is too large."_s);
    // The announced Content-Length and the bytes counted while reading are both checked, so a
    // reply without a length is caught as it streams in. The limit applies to error statuses too,
    // and a body of exactly the limit passes.
    const struct
    {
        const char *name;
        DevReply reply;
        std::optional<APIError> error; // none: success
    } cases[] = {
        {"at the limit", DevReply::raw(200, jsonOfSize(limit), "application/json"), {}},
        {"at the limit, no length given",
         DevReply::raw(200, jsonOfSize(limit), "application/json").withoutLength(),
         {}},
        {"past the limit", DevReply::raw(200, jsonOfSize(limit + 1), "application/json"), tooLarge},
        {"far past the limit", DevReply::raw(200, jsonOfSize(16 * limit), "application/json"), tooLarge},
        {"past the limit, no length given",
         DevReply::raw(200, jsonOfSize(16 * limit), "application/json").withoutLength(), tooLarge},
        {"an error past the limit", DevReply::raw(500, jsonOfSize(16 * limit), "application/json"), tooLarge},
        // Only the head and a few bytes come: the announced length alone
        // fails it, well before the client would give up waiting.
        {"announced past the limit", DevReply::raw(200, "\"a", "application/json").announcing(1LL << 32), tooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        APIService::Options o = options();
        o.maxReplyBytes = limit;
        // A long idle time-out, so a failure in the announced case can only come from the size
        // check.
        o.idleTimeout = 60s;
        APIService client(std::move(o));
        backend.script("GET", u"/probe"_s, c.reply);
        if (c.error)
            EXPECT_EQ(errorOf(probe(client)), c.error);
        else
            EXPECT_NO_THROW(test::run(probe(client)));
    }
    // The default limit is 16 MiB.
    EXPECT_EQ(APIService::Options().maxReplyBytes, 16 * 1024 * 1024);
}

// Outside a development build, the standard options carry no extra anchor. In a development build
// they name an anchor file and the pins of PinningDelegate, and with the test's address and store
// they reach the development server.
TEST_F(APIServiceTest, BuildSettingsTrustTheDevelopmentBackend)
{
    APIService::Options o = APIService::standardOptions();
    if (!build::kDevelopmentBuild) {
        EXPECT_TRUE(o.extraCaCertificates.isEmpty());
        EXPECT_TRUE(o.extraCaFile.isEmpty());
        GTEST_SKIP() << "only a development build trusts the development anchor";
    }
    ASSERT_FALSE(o.extraCaFile.isEmpty());
    o.addressSources = options().addressSources;
    o.tokenStore = &store;
    EXPECT_EQ(o.pins, PinningDelegate::pinnedHashes());
    APIService client(std::move(o));
    EXPECT_NO_THROW(test::run(client.request<QJsonValue>(u"GET"_s, u"/app-config"_s, std::nullopt, false)));
}

// An anchor read from a file joins the system's authorities without the
// system's store being parsed into the configuration: the TLS library looks
// each authority up when a handshake needs it. Anchors given one by one can
// only join the whole store.
TEST_F(APIServiceTest, AnchorsFromAFileLeaveTheSystemStoreUnread)
{
    const QString file = QDir(DevBackend::pkiDir()).filePath(u"root.pem"_s);
    const QList<QSslCertificate> anchor = QSslCertificate::fromPath(file);
    ASSERT_EQ(anchor.size(), 1);
    // The number of authorities in the system store, parsed in full.
    const qsizetype system = QSslConfiguration::systemCaCertificates().size();
    // Empty where the system's store is looked up on demand.
    const qsizetype given = QSslConfiguration::defaultConfiguration().caCertificates().size();
    const struct
    {
        const char *name;
        QList<QSslCertificate> extra;
        QString file;
        qsizetype held;
    } cases[] = {
        {"anchor in a file", {}, file, given + 1},
        {"anchor given", anchor, {}, system + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An anchor from a file is added to the default configuration's list, while anchors given
        // one by one join the fully parsed system store; the anchor is in the result in both
        // cases.
        const QSslConfiguration configuration = APIService::configurationWithAnchors(c.extra, c.file);
        EXPECT_EQ(configuration.caCertificates().size(), c.held);
        EXPECT_TRUE(configuration.caCertificates().contains(anchor.first()));
    }
}

} // namespace
} // namespace qm
