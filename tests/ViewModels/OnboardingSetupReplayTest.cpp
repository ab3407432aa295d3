// The wizard's stored choices sent to the backend after the first sign-in.
#include "Services/BackendTestEnv.h"

#include "Models/Json.h"
#include "Platform/Defaults.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/Auth/OnboardingSetupReplay.h"
#include "support/ManualClock.h"

#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

// Signs in against the development backend, then clears the recorded requests so that only the
// replay's requests are compared.
class ReplayFixture : public BackendTest
{
public:
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
        backend.clearRequests();
    }
    // The device name and time zone are fixed here, and the expected bodies repeat them: kDevice
    // carries the name and every schedule carries Europe/Istanbul.
    OnboardingSetupReplay::Deps deps()
    {
        return {*api,
                env.defaults(),
                clock,
                []() -> QCoro::Task<QString> { co_return u"Ada's laptop"_s; },
                [] { return u"Europe/Istanbul"_s; },
                TextLookup::translated()};
    }
    // Writes the entry as compact JSON under the same key the replay reads and removes.
    void store(const QJsonObject &setup)
    {
        env.defaults().setData(keys::kOnboardingSetup, QJsonDocument(setup).toJson(QJsonDocument::Compact));
    }
    void replay() { run(OnboardingSetupReplay::apply(deps())); }

    // What reached the backend: "METHOD /path" and the body without the
    // fresh identifier and creation time, which are checked on their own.
    QList<std::pair<QString, QJsonObject>> sent() const
    {
        // The id and createdAt differ on every run, so they are dropped here and checked
        // separately by the table test.
        QList<std::pair<QString, QJsonObject>> out;
        for (const dev::DevRequest &r : backend.requests()) {
            QJsonObject body = r.jsonObject();
            body.remove(u"id"_s);
            body.remove(u"createdAt"_s);
            out.append({QString::fromLatin1(r.method) + u' ' + r.path, body});
        }
        return out;
    }

    ManualClock clock;
    std::unique_ptr<APIService> api;
};

// Every case passes cooldown hours, so the expected rules show that only the cooldown policy keeps
// them; the 08:30 to 12:00 defaults surface only in the custom schedule.
QJsonObject setup(QJsonArray categories, const QString &policy, int hours, const QString &schedule,
                  const QString &start = u"08:30"_s, const QString &end = u"12:00"_s)
{
    return {{u"categories"_s, categories}, {u"policy"_s, policy},       {u"cooldownHours"_s, hours},
            {u"scheduleType"_s, schedule}, {u"startTime"_s, start},     {u"endTime"_s, end},
            {u"userType"_s, u"self"_s},    {u"wantsAffiliate"_s, false}};
}

// The expected rule body; cooldownHours is added only when given, which in the cases happens for
// the cooldown policy alone.
QJsonObject rule(const QString &category, const QString &policy, std::optional<int> hours = std::nullopt)
{
    QJsonObject o{{u"category"_s, category},
                  {u"enabled"_s, true},
                  {u"customDomains"_s, QJsonArray()},
                  {u"excludedDomains"_s, QJsonArray()},
                  {u"unblockPolicy"_s, policy}};
    if (hours)
        o[u"cooldownHours"_s] = *hours;
    return o;
}

// The expected schedule body; days and times are added only when given, so "always" carries
// neither and "custom" carries times without days.
QJsonObject schedule(const QString &name, const QString &type, std::optional<QJsonArray> days = std::nullopt,
                     std::optional<QString> start = std::nullopt, std::optional<QString> end = std::nullopt)
{
    QJsonObject o{{u"name"_s, name},
                  {u"scheduleType"_s, type},
                  {u"timezone"_s, u"Europe/Istanbul"_s},
                  {u"ruleIds"_s, QJsonArray()},
                  {u"enabled"_s, true}};
    if (days)
        o[u"days"_s] = *days;
    if (start)
        o[u"startTime"_s] = *start;
    if (end)
        o[u"endTime"_s] = *end;
    return o;
}

const QJsonObject kDevice{{u"deviceName"_s, u"Ada's laptop"_s}, {u"platform"_s, u"macos"_s}};
const QJsonArray kWeekdays{u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s};
const QJsonArray kAllDays{u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s, u"sat"_s, u"sun"_s};

// The stored setup and, in order, each request the replay should send with its body.
struct ReplayCase
{
    const char *name;
    QJsonObject stored;
    QList<std::pair<QString, QJsonObject>> expected;
};

class ReplayTableTest : public ReplayFixture, public ::testing::WithParamInterface<ReplayCase>
{
};

// Checks the requests in the order sent, then the fresh fields, then that the stored entry is gone
// after a replay.
TEST_P(ReplayTableTest, SendsRulesScheduleAndDeviceInThisOrder)
{
    store(GetParam().stored);
    replay();
    const auto got = sent();
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].first, GetParam().expected[i].first);
        EXPECT_EQ(got[i].second, GetParam().expected[i].second) << QJsonDocument(got[i].second).toJson().toStdString();
    }
    // Fresh identifiers in the system's upper-case form; rules carry the moment.
    for (const dev::DevRequest &r : backend.requests()) {
        // Device requests are left out of the identifier and creation-time check.
        if (r.path == u"/devices"_s)
            continue;
        // Upper-case hexadecimal in 8-4-4-4-12 groups.
        EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                        .match(r.jsonObject().value(u"id"_s).toString())
                        .hasMatch());
        // Block rules carry createdAt and schedules do not.
        EXPECT_EQ(r.jsonObject().contains(u"createdAt"_s), r.path == u"/block-rules"_s);
    }
    EXPECT_FALSE(env.defaults().contains(keys::kOnboardingSetup));
}

// The schedule's names are looked up when the rows are built, in the language in use.
std::vector<ReplayCase> replayCases()
{
    const QString rules = u"POST /block-rules"_s, schedules = u"POST /schedules"_s, devices = u"POST /devices"_s;
    // Worked through: "late SHIFT" matches no known type, so it becomes a recurring schedule named
    // "Late Shift", each word capitalised, with no days or times. With no categories, only the
    // device is registered.
    return {
        {"cooldownWorkHours",
         setup({u"social_media"_s, u"gambling"_s}, u"cooldown"_s, 48, u"work"_s),
         {{rules, rule(u"social_media"_s, u"cooldown"_s, 48)},
          {rules, rule(u"gambling"_s, u"cooldown"_s, 48)},
          {schedules,
           schedule(L.t(u"onboarding.schedule.workTime"_s), u"recurring"_s, kWeekdays, u"09:00"_s, u"17:00"_s)},
          {devices, kDevice}}},
        {"permanentAlways",
         setup({u"gaming"_s}, u"permanent"_s, 24, u"always"_s),
         {{rules, rule(u"gaming"_s, u"permanent"_s)},
          {schedules, schedule(L.t(u"schedule.alwaysOn"_s), u"always"_s)},
          {devices, kDevice}}},
        {"timedNight",
         setup({u"news"_s}, u"timed"_s, 72, u"night"_s),
         {{rules, rule(u"news"_s, u"timed"_s)},
          {schedules,
           schedule(L.t(u"onboarding.schedule.sleepTime"_s), u"recurring"_s, kAllDays, u"22:00"_s, u"07:00"_s)},
          {devices, kDevice}}},
        {"groupApprovalCustomTimes",
         setup({u"adult"_s}, u"group_approval"_s, 24, u"custom"_s),
         {{rules, rule(u"adult"_s, u"group_approval"_s)},
          {schedules,
           schedule(L.t(u"onboarding.schedule.custom"_s), u"recurring"_s, std::nullopt, u"08:30"_s, u"12:00"_s)},
          {devices, kDevice}}},
        // Sent as it stands; the backend refuses a recurring schedule without
        // times, and the device is registered all the same.
        {"unknownScheduleType",
         setup({u"shopping"_s}, u"flexible"_s, 24, u"late SHIFT"_s),
         {{rules, rule(u"shopping"_s, u"flexible"_s)},
          {schedules, schedule(u"Late Shift"_s, u"recurring"_s)},
          {devices, kDevice}}},
        {"noCategories", setup({}, u"cooldown"_s, 24, u"work"_s), {{devices, kDevice}}},
    };
}

// Each case's name becomes its test name, so the names hold no spaces.
INSTANTIATE_TEST_SUITE_P(Setups, ReplayTableTest, ::testing::ValuesIn(replayCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Both kinds of request fail, yet all four are sent and the device is still registered.
TEST_F(ReplayFixture, FailedRequestDoesNotStopTheRest)
{
    backend.script("POST", u"/block-rules"_s, DevReply::error(500, u"Database unavailable"_s));
    backend.script("POST", u"/schedules"_s, DevReply::error(503, u"Busy"_s));
    store(setup({u"social_media"_s, u"gambling"_s}, u"permanent"_s, 24, u"work"_s));
    replay();
    QStringList paths;
    for (const auto &[path, body] : sent())
        paths << path;
    EXPECT_EQ(paths,
              (QStringList{u"POST /block-rules"_s, u"POST /block-rules"_s, u"POST /schedules"_s, u"POST /devices"_s}));
    // Read back from the backend: only gambling was stored, so the scripted error is expected to
    // answer the first block-rules request alone.
    const QList<BlockRule> kept = run(api->getBlockRules());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].category, u"gambling"_s);
}

TEST_F(ReplayFixture, EntryIsGoneBeforeTheFirstRequest)
{
    // The held reply keeps the replay waiting on its first request, so the check below sees the
    // state before any answer arrives.
    backend.script("POST", u"/block-rules"_s, DevReply::json(QJsonObject{}).heldBack());
    store(setup({u"social_media"_s}, u"permanent"_s, 24, u"work"_s));
    // Unlike run, start returns at once and leaves the replay running.
    auto outcome = start(OnboardingSetupReplay::apply(deps()));
    ASSERT_TRUE(spinUntil([&] { return backend.requests().size() == 1; }));
    EXPECT_FALSE(env.defaults().contains(keys::kOnboardingSetup));
    // As stored on disk, not only in memory.
    EXPECT_FALSE(Defaults(env.defaults().fileName()).contains(keys::kOnboardingSetup));
    backend.releaseHeld();
    // Lets the replay finish before the fixture is torn down.
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
}

// An entry that is missing, is not JSON or lacks a field sends nothing and is left as it was.
TEST_F(ReplayFixture, NothingStoredOrUnreadableSendsNothing)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> stored;
    } cases[] = {
        {"nothing stored", std::nullopt},
        {"not JSON", QByteArray("{categories:")},
        {"a field missing", QByteArray(R"({"categories":["news"],"policy":"timed"})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case left.
        env.defaults().remove(keys::kOnboardingSetup);
        if (c.stored)
            env.defaults().setData(keys::kOnboardingSetup, *c.stored);
        replay();
        EXPECT_TRUE(backend.requests().isEmpty());
        // A nullopt case expects the key to be still absent.
        EXPECT_EQ(env.defaults().data(keys::kOnboardingSetup), c.stored) << "an unreadable entry stays";
    }
}

TEST_F(ReplayFixture, SecondSignInSendsNothing)
{
    store(setup({u"news"_s}, u"timed"_s, 24, u"always"_s));
    replay();
    // One rule, one always-on schedule and the device; the replay removed the entry, so the second
    // replay finds nothing to send.
    EXPECT_EQ(backend.requests().size(), 3);
    backend.clearRequests();
    replay();
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace qm::test
