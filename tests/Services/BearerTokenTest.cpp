// Tokens reach the client from backend replies and from the token files, and
// go out in a request header: only visible ASCII is taken, and a token with
// anything else counts as no token at all.
#include "Services/BearerToken.h"

#include "Services/APIService.h"
#include "Services/KeychainService.h"

#include "BackendTestEnv.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

const struct
{
    const char *name;
    QString token;
    bool accepted;
    // Also taken through the client and its token store.
    bool throughTheStore;
} kTokens[] = {
    {"development token", u"dev-access-6f1c2a9e-1b2c-4d5e-8f90-a1b2c3d4e5f6"_s, true, true},
    {"signed token", u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl"_s, true, false},
    {"base64 with padding", u"YWJj+/9~_.-=="_s, true, false},
    {"a line break that would add a header", u"abc\r\nX-Injected: 1"_s, false, true},
    {"a lone line feed", u"abc\nX-Injected: 1"_s, false, false},
    {"NUL", QString::fromLatin1("abc\0def", 7), false, true},
    {"non-ASCII", u"t\u00f6ken"_s, false, true},
    {"a blank", u"abc def"_s, false, false},
    {"a tab", u"abc\tdef"_s, false, false},
    {"DEL", u"abc\u007f"_s, false, false},
    {"marks", u"a,b;c=d!e@f#g$h%i&j*k(l)m[n]o{p}q|r\\s<t>u?v:w`x'y\"z"_s, true, false},
    {"empty", QString(), false, true},
};

TEST(BearerTokenTest, OnlyVisibleAscii)
{
    for (const auto &row : kTokens)
        EXPECT_EQ(isBearerToken(row.token), row.accepted) << row.name;
}

class TokenStoreTest : public test::BackendTest
{
protected:
    QString key(const char *name) { return QString::fromLatin1(name); }
    bool stored(const char *name) { return store.load(key(name)).has_value(); }
    // The Authorization header of an authenticated call, as it arrived.
    std::optional<QByteArray> sentAuthorization(APIService &client)
    {
        backend.clearRequests();
        backend.script("GET", u"/probe"_s, DevReply::json(QJsonObject{}));
        test::run(client.request<QJsonValue>(u"GET"_s, u"/probe"_s, std::nullopt, true));
        EXPECT_EQ(backend.requests().size(), 1);
        if (backend.requests().isEmpty())
            return std::nullopt;
        EXPECT_FALSE(backend.requests().first().header("X-Injected"));
        return backend.requests().first().header("Authorization");
    }
};

TEST_F(TokenStoreTest, TokensOutsideTheTokenCharactersCountAsNone)
{
    for (const auto &row : kTokens) {
        if (!row.throughTheStore)
            continue;
        SCOPED_TRACE(row.name);
        const std::optional<QByteArray> expectedHeader
            = row.accepted ? std::optional("Bearer " + row.token.toUtf8()) : std::nullopt;

        // Handed over, as after a sign-in or a renewal: held and stored
        // only when it is a token; what was stored before goes either way.
        store.save(key(KeychainService::kAccessTokenKey), u"earlier"_s);
        store.save(key(KeychainService::kRefreshTokenKey), u"earlier"_s);
        APIService handedOver(options());
        handedOver.setTokens(row.token, row.token);
        EXPECT_EQ(handedOver.isAuthenticated(), row.accepted);
        EXPECT_EQ(stored(KeychainService::kAccessTokenKey), row.accepted);
        EXPECT_EQ(stored(KeychainService::kRefreshTokenKey), row.accepted);
        EXPECT_EQ(sentAuthorization(handedOver), expectedHeader);

        // Read from the token files at launch.
        store.save(key(KeychainService::kAccessTokenKey), row.token);
        store.save(key(KeychainService::kRefreshTokenKey), row.token);
        APIService launched(options());
        launched.loadTokens();
        EXPECT_EQ(launched.isAuthenticated(), row.accepted);
        EXPECT_EQ(sentAuthorization(launched), expectedHeader);
    }
}

} // namespace
} // namespace qm
