// Which approval page the browser is sent to.
#include "ViewModels/Auth/VerificationAddress.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;

// choose opens the complete address only when it is https with a host. Otherwise it takes the
// verification page, if that is https with a host, and appends the user code as a user_code item,
// keeping any items the page already has, an old user_code too. If neither address qualifies, it
// returns nothing.
TEST(VerificationAddressTest, OnlyHttpsPagesWithAHostAreOpened)
{
    const struct
    {
        const char *name;
        QString page;
        std::optional<QString> complete;
        // Nothing expected means choose returns no address and the alert is shown instead.
        std::optional<QString> opened; // nothing: the alert
    } cases[] = {
        {"complete and https", u"https://example.com/device"_s, u"https://example.com/device?user_code=AB-12"_s,
         u"https://example.com/device?user_code=AB-12"_s},
        {"no complete address", u"https://example.com/device"_s, std::nullopt,
         u"https://example.com/device?user_code=WDJB-MJHT"_s},
        {"complete but no URL", u"https://example.com/device?lang=tr&x=1"_s, u"https://exa mple.com/%zz"_s,
         u"https://example.com/device?lang=tr&x=1&user_code=WDJB-MJHT"_s},
        {"page already has a code item", u"https://example.com/device?user_code=OLD"_s, std::nullopt,
         u"https://example.com/device?user_code=OLD&user_code=WDJB-MJHT"_s},
        {"complete over plain http", u"https://example.com/device"_s, u"http://example.com/device?user_code=X"_s,
         u"https://example.com/device?user_code=WDJB-MJHT"_s},
        {"complete as a local file", u"https://example.com/device"_s, u"file:///etc/passwd"_s,
         u"https://example.com/device?user_code=WDJB-MJHT"_s},
        {"complete without host", u"https://example.com/device"_s, u"/device?user_code=X"_s,
         u"https://example.com/device?user_code=WDJB-MJHT"_s},
        {"page over plain http", u"http://example.com/device"_s, std::nullopt, std::nullopt},
        {"page as a local file", u"file:///tmp/device.html"_s, std::nullopt, std::nullopt},
        {"page relative", u"device"_s, std::nullopt, std::nullopt},
        {"neither usable", u"not a url at all %"_s, u"javascript:alert(1)"_s, std::nullopt},
        {"empty", QString(), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh response with the same user code, so an appended item always
        // carries that code.
        DeviceCodeResponse code;
        code.userCode = u"WDJB-MJHT"_s;
        code.verificationUrl = c.page;
        code.verificationUrlComplete = c.complete;
        const std::optional<QUrl> chosen = VerificationAddress::choose(code);
        // An empty result compares equal only to an expected empty value; a chosen address is
        // compared in its fully encoded form.
        EXPECT_EQ(chosen ? std::optional(chosen->toString(QUrl::FullyEncoded)) : std::nullopt, c.opened);
    }
}

// The code holds characters that would split query items or start a fragment if inserted raw; it
// must come back as exactly one user_code item equal to the original code.
TEST(VerificationAddressTest, CodeIsOneItemWhateverItHolds)
{
    DeviceCodeResponse code;
    code.userCode = u"A&b=c+d#e"_s;
    code.verificationUrl = u"https://example.com/device"_s;
    const std::optional<QUrl> chosen = VerificationAddress::choose(code);
    ASSERT_TRUE(chosen);
    // An empty fragment shows the '#' in the code did not cut the address short.
    EXPECT_EQ(chosen->fragment(), QString());
    const QUrlQuery query(*chosen);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(u"user_code"_s, QUrl::FullyDecoded), code.userCode);
}

} // namespace
} // namespace qm
