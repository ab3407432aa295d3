// What the sign-in window shows for each state of its attempt.
#include "ViewModels/Auth/AuthContent.h"

#include "Services/LocalizationManager.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using Block = AuthContent::Block;

AuthContent::Input input(bool hasCode, bool expired, bool requesting, std::optional<QString> error)
{
    AuthContent::Input in;
    in.hasCode = hasCode;
    in.userCode = hasCode ? u"WDJB-MJHT"_s : QString();
    in.isExpired = expired;
    in.isRequestingDeviceCode = requesting;
    in.deviceAuthErrorMessage = std::move(error);
    return in;
}

TEST(AuthContentTest, BlockAndButtonFollowTheAttempt)
{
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
        const AuthContent content = AuthContent::make(c.in);
        EXPECT_EQ(content.block, c.block);
        EXPECT_EQ(content.message, c.message);
        EXPECT_EQ(content.userCode, c.userCode);
        EXPECT_EQ(content.userCodeHint.isEmpty(), !c.userCode);
        EXPECT_EQ(content.openBrowserEnabled, c.openBrowser);
        EXPECT_EQ(content.tryAgainTitle.isEmpty(), c.block == Block::waiting);
        EXPECT_EQ(content.blockSymbol.isEmpty(), c.block == Block::waiting);
    }
}

TEST(AuthContentTest, AlertFallsBackToTheGenericText)
{
    AuthContent::Input in;
    in.showError = true;
    EXPECT_TRUE(AuthContent::make(in).showAlert);
    EXPECT_EQ(AuthContent::make(in).alertMessage, L.t(u"errors.generic"_s));
    in.errorMessage = u"Own words"_s;
    EXPECT_EQ(AuthContent::make(in).alertMessage, u"Own words"_s);
}

} // namespace
} // namespace qm
