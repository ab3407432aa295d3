// What the sign-in window shows for each state of its attempt.
#include "ViewModels/Auth/AuthContent.h"

#include "Services/APIError.h"
#include "Services/LocalizationManager.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using Block = AuthContent::Block;

// Builds one row's input. A user code is set only when hasCode is true. When an error text is
// given, the input carries a failure of kind failed that wraps a std::runtime_error with that
// text, so the rows that fail expect that same text back as the message.
AuthContent::Input input(bool hasCode, bool expired, bool requesting, std::optional<QString> error)
{
    AuthContent::Input in;
    in.hasCode = hasCode;
    in.userCode = hasCode ? u"WDJB-MJHT"_s : QString();
    in.isExpired = expired;
    in.isRequestingDeviceCode = requesting;
    if (error)
        in.failure
            = AuthFailure{AuthFailure::Kind::failed, std::make_exception_ptr(std::runtime_error(error->toStdString()))};
    return in;
}

TEST(AuthContentTest, BlockAndButtonFollowTheAttempt)
{
    // Each row gives an input and the block, message, user code and browser button it should
    // produce. The expired row with an error shows expired wins over a failure. The two failed
    // rows show the browser button follows whether a code exists, not whether the attempt failed.
    const struct
    {
        const char *name;
        AuthContent::Input in;
        Block block;
        QString message;
        std::optional<QString> userCode;
        bool openBrowser;
    } cases[] = {
        {"asking for a code", input(false, false, true, {}), Block::waiting, QString(), std::nullopt, false},
        {"waiting with a code", input(true, false, false, {}), Block::waiting, QString(), u"WDJB-MJHT"_s, true},
        {"expired", input(true, true, false, {}), Block::expired, L.t(u"desktop.linkDevice.expired"_s), std::nullopt,
         false},
        {"expired wins over an error", input(true, true, false, u"Boom"_s), Block::expired,
         L.t(u"desktop.linkDevice.expired"_s), std::nullopt, false},
        {"failed with a code", input(true, false, false, u"<b>Denied</b>"_s), Block::error, u"<b>Denied</b>"_s,
         std::nullopt, true},
        {"failed without a code", input(false, false, false, u"Network error: refused"_s), Block::error,
         u"Network error: refused"_s, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is TextLookup::translated(), so the expired rows compare against L.t of the
        // expired key and not against the key itself.
        const AuthContent content = AuthContent::make(c.in, TextLookup::translated());
        EXPECT_EQ(content.block, c.block);
        EXPECT_EQ(content.message, c.message);
        EXPECT_EQ(content.userCode, c.userCode);
        // The hint is present exactly when a code is shown. The try-again title and the block
        // symbol are empty exactly in the waiting block, so every other block offers both.
        EXPECT_EQ(content.userCodeHint.isEmpty(), !c.userCode);
        EXPECT_EQ(content.openBrowserEnabled, c.openBrowser);
        EXPECT_EQ(content.tryAgainTitle.isEmpty(), c.block == Block::waiting);
        EXPECT_EQ(content.blockSymbol.isEmpty(), c.block == Block::waiting);
    }
}

// A default input shows no alert, and setting showError turns it on. With TextLookup::keys() the
// alert message comes back as the errors.generic key, and it does so even though this input has no
// failure.
TEST(AuthContentTest, AlertSaysTheGenericText)
{
    AuthContent::Input in;
    EXPECT_FALSE(AuthContent::make(in, TextLookup::translated()).showAlert);
    in.showError = true;
    EXPECT_TRUE(AuthContent::make(in, TextLookup::translated()).showAlert);
    EXPECT_EQ(AuthContent::make(in, TextLookup::keys()).alertMessage, u"errors.generic"_s);
}

// The model keeps why the attempt failed; the content says it.
TEST(AuthContentTest, EachFailureHasItsText)
{
    using Kind = AuthFailure::Kind;
    const struct
    {
        const char *name;
        AuthFailure failure;
        QString text;
    } cases[] = {
        {"approval not carried through", {Kind::generic}, u"errors.generic"_s},
        {"turned down", {Kind::denied}, u"errors.permissionDenied"_s},
        {"refused poll: the backend's words",
         {Kind::failed, std::make_exception_ptr(APIError::server(403, u"<b>Busy</b>"_s))},
         u"<b>Busy</b>"_s},
        {"no network: in the screen's language",
         {Kind::failed, std::make_exception_ptr(APIError::transport(u"refused"_s))},
         u"errors.connection"_s},
        {"session gone", {Kind::failed, std::make_exception_ptr(APIError::unauthorized())}, u"Session expired"_s},
        {"not one of ours", {Kind::failed, std::make_exception_ptr(std::runtime_error("boom"))}, u"boom"_s},
    };
    // Each failure is checked twice: once by its own text() and once as the message of content
    // made from an input that carries it. Both use TextLookup::keys(), so translated texts come
    // back as their keys. A server APIError keeps the backend's words, markup included. A
    // transport error becomes errors.connection, and any other exception gives its own message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure.text(TextLookup::keys()), c.text);
        AuthContent::Input in;
        in.failure = c.failure;
        EXPECT_EQ(AuthContent::make(in, TextLookup::keys()).message, c.text);
    }
}

} // namespace
} // namespace qm
