#include "Services/BackendAddress.h"

#include "Platform/Defaults.h"
#include "support/LogCapture.h"
#include "support/TempEnv.h"

#include "BuildConfig.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;

using Candidates = BackendAddress::Candidates;
constexpr auto none = std::nullopt;

TEST(BackendAddressTest, ChoosesTheFirstAcceptableCandidate)
{
    const struct
    {
        const char *name;
        Candidates candidates;
        std::optional<QString> chosen;
        bool logsRejection;
        bool logsUserInformation = false;
    } cases[] = {
        {"plain", {u"https://api.example.com/v1"_s, none, none}, u"https://api.example.com/v1"_s, false},
        {"white space and line breaks around",
         {u"  https://api.example.com/v1 \n"_s, none, none},
         u"https://api.example.com/v1"_s,
         false},
        {"slashes after /v1", {u"https://api.example.com/v1//"_s, none, none}, u"https://api.example.com/v1"_s, false},
        {"scheme in capitals", {u"HTTPS://api.example.com/v1"_s, none, none}, u"https://api.example.com/v1"_s, false},
        {"with a port", {u"https://127.0.0.1:8443/v1"_s, none, none}, u"https://127.0.0.1:8443/v1"_s, false},
        {"http is logged and the stored key tried",
         {u"http://api.example.com/v1"_s, u"https://stored.example.com/v1"_s, none},
         u"https://stored.example.com/v1"_s,
         true},
        {"not ending in /v1 is skipped silently",
         {u"https://api.example.com/v2"_s, none, u"https://info.example.com/v1"_s},
         u"https://info.example.com/v1"_s,
         false},
        {"a query string after /v1 is skipped", {u"https://api.example.com/v1?x=1"_s, none, none}, none, false},
        {"empty environment counts as absent",
         {u""_s, u"https://stored.example.com/v1"_s, none},
         u"https://stored.example.com/v1"_s,
         false},
        {"spaces only count as absent",
         {u"   "_s, u"https://stored.example.com/v1"_s, none},
         u"https://stored.example.com/v1"_s,
         false},
        {"only slashes count as absent", {u"///"_s, none, none}, none, false},
        {"stored key wins over the build setting",
         {none, u"https://stored.example.com/v1"_s, u"https://info.example.com/v1"_s},
         u"https://stored.example.com/v1"_s,
         false},
        {"environment wins over both",
         {u"https://env.example.com/v1"_s, u"https://stored.example.com/v1"_s, u"https://info.example.com/v1"_s},
         u"https://env.example.com/v1"_s,
         false},
        {"no host is skipped without a line, whatever the scheme", {u"http:///v1"_s, none, none}, none, false},
        {"no scheme is skipped", {u"api.example.com/v1"_s, none, none}, none, false},
        {"nothing set", {none, none, none}, none, false},
        {"user and password are refused and the stored key tried",
         {u"https://user:secret@api.example.com/v1"_s, u"https://stored.example.com/v1"_s, none},
         u"https://stored.example.com/v1"_s,
         false,
         true},
        {"a user name alone is refused",
         {u"https://secret@api.example.com/v1"_s, none, u"https://info.example.com/v1"_s},
         u"https://info.example.com/v1"_s,
         false,
         true},
        {"a password alone is refused", {u"https://:secret@api.example.com/v1"_s, none, none}, none, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        const std::optional<QUrl> chosen = BackendAddress::choose(c.candidates);
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->toString(), *c.chosen);
        }
        EXPECT_EQ(log.countContaining(u"[Quillmoor] Rejecting non-HTTPS URL: "_s), c.logsRejection ? 1 : 0);
        EXPECT_EQ(log.count(u"[Quillmoor] Rejecting URL with user information: https://api.example.com/v1"_s),
                  c.logsUserInformation ? 1 : 0);
        EXPECT_FALSE(log.contains(u"secret"_s));
    }
}

TEST(BackendAddressTest, RejectionLineNamesTheTrimmedAddressWithoutCredentials)
{
    test::LogCapture log;
    BackendAddress::choose({u" http://api.example.com/v1/ "_s, u"http://user:secret@api.example.com/v1"_s, none});
    EXPECT_EQ(log.count(u"[Quillmoor] Rejecting non-HTTPS URL: http://api.example.com/v1"_s), 2);
    EXPECT_FALSE(log.contains(u"secret"_s));
}

TEST(BackendAddressTest, ReadsEnvironmentStoredKeyAndBuildSetting)
{
    test::TempEnv env;
    qunsetenv(BackendAddress::kEnvironmentVariable);
    Candidates sources = BackendAddress::readSources(env.defaults());
    EXPECT_FALSE(sources[0]);
    EXPECT_FALSE(sources[1]);
    EXPECT_EQ(sources[2], QString::fromUtf8(build::kApiBaseUrl));

    qputenv(BackendAddress::kEnvironmentVariable, "https://env.example.com/v1");
    env.defaults().setString(keys::kApiBaseUrl, u"https://stored.example.com/v1"_s);
    sources = BackendAddress::readSources(env.defaults());
    qunsetenv(BackendAddress::kEnvironmentVariable);
    EXPECT_EQ(sources[0], u"https://env.example.com/v1"_s);
    EXPECT_EQ(sources[1], u"https://stored.example.com/v1"_s);
}

TEST(BackendAddressDeathTest, NoValidCandidateStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BackendAddress::chooseOrStop({u"http://api.example.com/v1"_s, none, none}),
                 "\\[Quillmoor\\] No valid API base URL found\\. Set the environment variable "
                 "QUILLMOOR_API_BASE_URL, the setting qm_api_base_url in ~/\\.config/quillmoor/quillmoor\\.ini, or "
                 "the build option -DQUILLMOOR_API_BASE_URL\\. URL must use HTTPS and end with /v1\\.");
}

} // namespace
} // namespace qm
