// Sign-in by device code, the approval page, and the life of the tokens.
#include "DevBackendFixture.h"

#include "Models/DeviceCodePollResponse.h"
#include "Models/DeviceCodeResponse.h"
#include "Models/QMUser.h"

#include <QUrl>

#include <functional>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// Adds three helpers over the fixture's send, call and sendTo: ask for a device code, poll with
// it, and submit the approval page's form as a browser would.
class SignInTest : public test::DevBackendTest
{
public:
    // Asks for a fresh device code with no body. A status other than 200 fails the test without
    // stopping it, and the reply is read as a DeviceCodeResponse either way.
    DeviceCodeResponse requestCode()
    {
        const HttpReply reply = send("POST", u"/auth/device-code"_s);
        EXPECT_EQ(reply.status, 200);
        return reply.as<DeviceCodeResponse>();
    }
    // Sends the code under the snake_case key device_code with an empty token, since polling
    // happens before anyone is signed in. PollRefusesWhatIsNoDeviceCode shows that a camelCase key
    // is refused with 400.
    HttpReply poll(const QString &deviceCode)
    {
        return call("POST", u"/auth/device-code/poll"_s, QJsonObject{{u"device_code"_s, deviceCode}}, QString());
    }
    // What the page's form sends.
    HttpReply submitPage(const QString &userCode, const QString &email, const QString &action)
    {
        // The user code and e-mail are percent-encoded, so characters such as @ or markup arrive
        // intact in the form encoding. The action is appended unencoded; the tests only pass
        // approve or deny.
        const QByteArray form = "user_code=" + QUrl::toPercentEncoding(userCode)
            + "&email=" + QUrl::toPercentEncoding(email) + "&action=" + action.toUtf8();
        // Posts to the verification URL the backend hands out rather than to an API path, with the
        // content type a page's form uses.
        return sendTo("POST", backend.verificationUrl(), form, "application/x-www-form-urlencoded");
    }
};

// Each case does something between asking for a code and the first poll, then checks what that
// poll answers and whether a second poll still answers.
TEST_F(SignInTest, DeviceCodeIsAnsweredOnceTheBrowserDecides)
{
    const struct
    {
        const char *name;
        // What happens between asking for the code and the poll.
        std::function<void(SignInTest &, const DeviceCodeResponse &)> meanwhile;
        // The HTTP status expected from the first poll. For anything but 200 the loop only checks
        // that an error message is present and moves on.
        int status;
        QString pollStatus;                // of a 200
        std::optional<QString> signedInAs; // e-mail address of an approval
    } cases[] = {
        {"nothing yet", [](SignInTest &, const DeviceCodeResponse &) {}, 200, u"pending"_s, std::nullopt},
        {"approved on the page, code typed in lower case without its dash",
         [](SignInTest &t, const DeviceCodeResponse &code) {
             // The page is expected to accept the code lower-cased and with its dash removed, as a
             // person might type it.
             const QString typed = code.userCode.toLower().remove(u'-');
             const HttpReply page = t.submitPage(typed, u"grace@example.com"_s, u"approve"_s);
             EXPECT_EQ(page.status, 200);
             // The page that answers an approval names the address that was approved.
             EXPECT_TRUE(page.body.contains("grace@example.com"));
         },
         200, u"approved"_s, u"grace@example.com"_s},
        {"approved as the demo user",
         [](SignInTest &t, const DeviceCodeResponse &code) {
             // The address is typed with capitals. The case's signedInAs expects the poll to
             // report it lower-cased.
             EXPECT_EQ(t.submitPage(code.userCode, u"ADA@example.com"_s, u"approve"_s).status, 200);
         },
         200, u"approved"_s, u"ada@example.com"_s},
        {"denied on the page",
         [](SignInTest &t, const DeviceCodeResponse &code) {
             EXPECT_EQ(t.submitPage(code.userCode, u"grace@example.com"_s, u"deny"_s).status, 200);
         },
         200, u"denied"_s, std::nullopt},
        {"expired", [](SignInTest &t, const DeviceCodeResponse &code) { t.clock.advance(code.expiresIn * 1000); }, 404,
         QString(), std::nullopt},
        {"approved after it expired",
         [](SignInTest &t, const DeviceCodeResponse &code) {
             // expiresIn is multiplied by 1000 because the clock advances in milliseconds; the
             // three-hour case later in this file uses 3 * 3600 * 1000. Moving the clock by
             // exactly the lifetime is enough to expire the code.
             t.clock.advance(code.expiresIn * 1000);
             // An approval after expiry is refused with 404, as if the code did not exist, and the
             // poll then also answers 404.
             EXPECT_EQ(t.submitPage(code.userCode, u"grace@example.com"_s, u"approve"_s).status, 404);
         },
         404, QString(), std::nullopt},
    };
    // Each case asks for its own code, so one case's decision cannot leak into another's poll. The
    // backend itself is shared by all cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceCodeResponse code = requestCode();
        EXPECT_EQ(code.verificationUrl, backend.verificationUrl());
        // The complete URL is compared with plain concatenation, so the user code has to need no
        // percent-encoding for this to hold.
        EXPECT_EQ(code.verificationUrlComplete, backend.verificationUrl() + u"?user_code="_s + code.userCode);
        EXPECT_GT(code.expiresIn, 0);
        EXPECT_GE(code.interval, 1);
        // Runs the case's step between getting the code and the first poll.
        c.meanwhile(*this, code);

        const HttpReply reply = poll(code.deviceCode);
        // ASSERT ends the whole test, not just this case, on a wrong status; the body is printed
        // to show why.
        ASSERT_EQ(reply.status, c.status) << reply.body.toStdString();
        if (c.status != 200) {
            // A refused poll must still explain itself with a non-empty error.
            EXPECT_FALSE(reply.error().isEmpty());
            continue;
        }
        const auto answer = reply.as<DeviceCodePollResponse>();
        EXPECT_EQ(answer.status, c.pollStatus);
        // Both tokens are present exactly when the case expects a signed-in user; pending and
        // denied answers carry neither.
        EXPECT_EQ(answer.accessToken.has_value(), c.signedInAs.has_value());
        EXPECT_EQ(answer.refreshToken.has_value(), c.signedInAs.has_value());
        if (c.signedInAs) {
            ASSERT_TRUE(answer.user);
            EXPECT_EQ(answer.user->email, *c.signedInAs);
            // The access token is tried on /auth/me to prove that it works and belongs to the user
            // the poll named.
            const HttpReply me = get(u"/auth/me"_s, *answer.accessToken);
            EXPECT_EQ(me.status, 200);
            EXPECT_EQ(me.as<QMUser>().id, answer.user->id);
        }
        // A decided code is answered once; a pending one keeps waiting.
        EXPECT_EQ(poll(code.deviceCode).status, c.pollStatus == u"pending"_s ? 200 : 404);
    }
}

// With approval at once, no page visit is needed: the very first poll answers approved with the
// sample user and working tokens.
TEST_F(SignInTest, ApprovalAtOnceSignsInTheDemoUserAtTheFirstPoll)
{
    // Set on this test's own fixture; gtest builds a new fixture per TEST_F, so other tests are
    // unaffected.
    backend.setApproveAtOnce(true);
    const auto answer = poll(requestCode().deviceCode).as<DeviceCodePollResponse>();
    EXPECT_EQ(answer.status, u"approved"_s);
    ASSERT_TRUE(answer.user);
    // Compared with the id field of sampleUser's JSON object.
    EXPECT_EQ(answer.user->id, dev::DevBackend::sampleUser().value(u"id"_s).toString());
    ASSERT_TRUE(answer.accessToken);
    // Any authenticated route shows that the token works; /devices is used here.
    EXPECT_EQ(get(u"/devices"_s, *answer.accessToken).status, 200);
}

TEST_F(SignInTest, PollRefusesWhatIsNoDeviceCode)
{
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
    } cases[] = {
        {"unknown code", R"({"device_code":"nope"})", 404},
        {"camel-case key", R"({"deviceCode":"nope"})", 400},
        {"code as a number", R"({"device_code":5})", 400},
        {"no body", "", 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sent raw through send() rather than call(), so malformed and empty bodies reach the
        // backend exactly as written. An unknown code answers 404, while a malformed request
        // answers 400.
        const HttpReply reply = send("POST", u"/auth/device-code/poll"_s, c.body);
        EXPECT_EQ(reply.status, c.status);
        // Both kinds of refusal carry an error message.
        EXPECT_FALSE(reply.error().isEmpty());
    }
}

TEST_F(SignInTest, PageEscapesWhatItEchoes)
{
    // Holds each character the page's escaping must handle: angle brackets, double quotes, and a
    // single quote that would end an attribute value.
    const QString hostile = uR"(<script>alert("x")</script>' onmouseover=')"_s;
    // The text is passed in the page's query, percent-encoded, the way a link with user_code would
    // carry it; this is a GET with no body and no content type.
    const HttpReply shown = sendTo(
        "GET", backend.verificationUrl() + u"?user_code="_s + QString::fromLatin1(QUrl::toPercentEncoding(hostile)),
        std::nullopt, QByteArray());
    EXPECT_EQ(shown.status, 200);
    EXPECT_TRUE(shown.contentType.startsWith("text/html"));
    // The form is still shown even though the code is unknown.
    EXPECT_TRUE(shown.body.contains("Approve"));
    EXPECT_FALSE(shown.body.contains("<script>"));
    // The text is echoed with entities in place, not dropped: brackets become &lt; &gt; and double
    // quotes &quot;.
    EXPECT_TRUE(shown.body.contains("&lt;script&gt;alert(&quot;x&quot;)"));
    // The single quote is expected to be escaped as well, so the raw quote followed by the
    // attribute name never appears.
    EXPECT_FALSE(shown.body.contains("' onmouseover"));

    const HttpReply refused = submitPage(hostile, hostile, u"approve"_s);
    // No code equals that text, so the submit answers 404, and its page does not echo the text as
    // markup either.
    EXPECT_EQ(refused.status, 404);
    EXPECT_FALSE(refused.body.contains("<script>"));

    const DeviceCodeResponse code = requestCode();
    // A real code with an invalid address is refused with 400, and the address is not echoed as
    // markup.
    const HttpReply badEmail = submitPage(code.userCode, u"<b>not an address"_s, u"approve"_s);
    EXPECT_EQ(badEmail.status, 400);
    EXPECT_FALSE(badEmail.body.contains("<b>"));
    // The refused submit leaves the code pending, so the person can try again.
    EXPECT_EQ(poll(code.deviceCode).as<DeviceCodePollResponse>().status, u"pending"_s);
}

TEST_F(SignInTest, AccessTokensRunOutAndAreRenewedOnce)
{
    // Signs in directly through the backend, skipping the device-code flow.
    const dev::DevBackend::Tokens tokens = backend.signIn(dev::DevBackend::sampleUser());
    EXPECT_EQ(get(u"/auth/me"_s, tokens.accessToken).status, 200);

    // Advancing by exactly the lifetime (seconds times 1000 milliseconds) already makes the token
    // expired.
    clock.advance(qint64(backend.options().accessTokenLifetime.count()) * 1000);
    const HttpReply expired = get(u"/auth/me"_s, tokens.accessToken);
    EXPECT_EQ(expired.status, 401);
    // An expired token gets its own message, distinct from the Unauthorized given to a made-up
    // token in ValidationTest.
    EXPECT_EQ(expired.error(), u"Access token expired"_s);

    // The refresh body uses the camelCase key refreshToken, and the request sends no access token.
    const HttpReply renewed
        = call("POST", u"/auth/refresh"_s, QJsonObject{{u"refreshToken"_s, tokens.refreshToken}}, QString());
    ASSERT_EQ(renewed.status, 200);
    const QString access = renewed.object().value(u"accessToken"_s).toString();
    EXPECT_EQ(get(u"/auth/me"_s, access).status, 200);

    // The refresh token was used up: once the pair it was renewed into has
    // renewed in turn, it renews no more.
    const QString renewedRefresh = renewed.object().value(u"refreshToken"_s).toString();
    // Renewing with the new pair's refresh token is what ends the first token's chance to be
    // answered again.
    EXPECT_EQ(call("POST", u"/auth/refresh"_s, QJsonObject{{u"refreshToken"_s, renewedRefresh}}, QString()).status,
              200);
    const HttpReply again
        = call("POST", u"/auth/refresh"_s, QJsonObject{{u"refreshToken"_s, tokens.refreshToken}}, QString());
    // 401 rather than the pair again, because the pair it renewed into has itself been used to
    // renew.
    EXPECT_EQ(again.status, 401);

    // Expires the live access token without moving the clock, so the one renewed above stops
    // working too.
    backend.expireAccessTokens();
    EXPECT_EQ(get(u"/auth/me"_s, access).status, 401);
}

// A client whose renewal answer was lost asks again with the spent token,
// however much later: it gets the pair it missed (an access token of it that
// ran out meanwhile replaced by a live one), unless that pair has already
// been used to renew, or the session has ended.
TEST_F(SignInTest, ASpentRefreshTokenGetsTheSamePairAgainUntilThatPairIsUsed)
{
    const struct
    {
        const char *name;
        // Receives the refresh token of the pair that the first renewal returned.
        std::function<void(SignInTest &, const QString &renewedRefresh)> meanwhile;
        bool answered;
    } cases[] = {
        {"asked again at once", [](SignInTest &, const QString &) {}, true},
        {"asked again three hours later", [](SignInTest &t, const QString &) { t.clock.advance(3 * 3600 * 1000); },
         true},
        {"the new pair renewed already",
         [](SignInTest &t, const QString &renewedRefresh) {
             // Using the renewed refresh token ends the spent one's chance to get its pair again.
             EXPECT_EQ(
                 t.call("POST", u"/auth/refresh"_s, QJsonObject{{u"refreshToken"_s, renewedRefresh}}, QString()).status,
                 200);
         },
         false},
        {"the sessions ended", [](SignInTest &t, const QString &) { t.backend.revokeSessions(); }, false},
        {"the user removed", [](SignInTest &t, const QString &) { t.backend.state().removeUser(u"user-1"_s); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs in afresh, so no case inherits another's refresh chain. The last case
        // removes user-1 and expects that to be this user.
        const dev::DevBackend::Tokens tokens = backend.signIn(dev::DevBackend::sampleUser());
        // Kept so exactly the same spent token can be sent a second time.
        const QJsonObject spent{{u"refreshToken"_s, tokens.refreshToken}};
        const HttpReply renewed = call("POST", u"/auth/refresh"_s, spent, QString());
        ASSERT_EQ(renewed.status, 200);
        const QString renewedRefresh = renewed.object().value(u"refreshToken"_s).toString();
        c.meanwhile(*this, renewedRefresh);

        const HttpReply again = call("POST", u"/auth/refresh"_s, spent, QString());
        if (c.answered) {
            EXPECT_EQ(again.status, 200);
            // The repeat answers with the same refresh token the first renewal gave, not a new
            // one; only its access token is checked by use.
            EXPECT_EQ(again.object().value(u"refreshToken"_s).toString(), renewedRefresh);
            EXPECT_EQ(get(u"/auth/me"_s, again.object().value(u"accessToken"_s).toString()).status, 200);
        } else {
            EXPECT_EQ(again.status, 401);
            // Every refused case gives the same message, whether the pair was used, the sessions
            // were revoked or the user was removed.
            EXPECT_EQ(again.error(), u"Invalid refresh token"_s);
        }
    }
}

TEST_F(SignInTest, DeletedAccountTakesItsSessionsAndDataAlong)
{
    const QString token = signIn(u"leaver"_s, u"Leaver"_s);
    // A device is registered first, so there is data that has to go with the account.
    ASSERT_EQ(call("POST", u"/devices"_s, QJsonObject{{u"deviceName"_s, u"Desk"_s}, {u"platform"_s, u"macos"_s}}, token)
                  .status,
              201);
    // DELETE with no body; the token alone names the account to delete.
    const HttpReply deleted = send("DELETE", u"/auth/account"_s, std::nullopt, token);
    EXPECT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.object(), QJsonObject({{u"success"_s, true}}));
    // The token stops working and gets 401, not 404.
    EXPECT_EQ(get(u"/devices"_s, token).status, 401);
    EXPECT_FALSE(backend.user(u"leaver"_s));
    // The device made above was the only one, so an empty device list shows it went with the
    // account.
    EXPECT_TRUE(backend.state().devices.isEmpty());
}

} // namespace
} // namespace qm
