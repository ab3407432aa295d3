/*
 * Tests how AppState's bootstrap ends up signed in, offline or signed out, using a scripted
 * development backend that records every request it receives. BootstrapTest adds helpers that mark
 * onboarding done, leave tokens in the store, and seed the backend's devices and rules. Each test
 * seeds state, runs bootstrap and then checks the state flags, the recorded requests, the saved
 * snapshot, the hosts section and the monitor. The parameterised table pins the exact request
 * sequence for each outcome, so any change in load order or stopping point shows up there. The
 * remaining tests cover offline snapshots, device registration, guardian holds, the periodic
 * config re-check and a sign-out during a load.
 */
#include "AppStateFixture.h"

#include "Models/Vocabulary.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

// Owner of every seeded device and rule, and the user expected as current after a successful load.
const QString kUserId = u"user-1"_s;

class BootstrapTest : public AppStateTest
{
public:
    // What the outcome table's rows set up.
    dev::DevBackend &server() { return backend; }
    // Without this flag bootstrap sends only GET /app-config and stops, as the OnboardingPending
    // row shows.
    void finishOnboarding() { env.defaults().setBool(keys::kOnboardingComplete, true); }
    // Tokens in the store on disk, as a previous session left them.
    void storedTokens()
    {
        signIn();
        // The service is rebuilt after signIn() so bootstrap runs on a new instance, as it would
        // after a relaunch.
        api = std::make_unique<APIService>(options());
    }
    // Appends an active device owned by kUserId to what GET /devices returns. The platform string
    // is matched case-sensitively, so "macOS" does not count as this computer.
    void addDevice(const QString &id, const QString &platform)
    {
        QMDevice device;
        device.id = id;
        device.userId = kUserId;
        device.deviceName = u"Desk"_s;
        device.platform = platform;
        device.isActive = true;
        backend.state().devices.append(device);
    }
    // The rule id is derived from the domain, e.g. "R-focus.example". An enabled custom rule makes
    // its domain show up in the hosts section and the monitor after a successful load.
    void addRule(const QString &domain)
    {
        BlockRule rule;
        rule.id = u"R-"_s + domain;
        rule.userId = kUserId;
        rule.category = u"custom"_s;
        rule.enabled = true;
        rule.customDomains = {domain};
        rule.unblockPolicy = u"flexible"_s;
        backend.state().blockRules.append(rule);
    }
    // Formats each recorded request as "METHOD path", e.g. "GET /devices", in the order sent, so
    // it can be compared with a row's requests column.
    QStringList pathsSent() const
    {
        QStringList out;
        for (const DevRequest &r : backend.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
};

// The GETs a successful bootstrap sends, in order. The failing rows below stop at the request that
// failed, which shows that loading halts at the first error.
const QStringList kFullLoad{
    u"GET /app-config"_s,
    u"GET /stats/streak"_s,
    u"GET /block-rules"_s,
    u"GET /devices"_s,
    u"GET /schedules"_s,
    u"GET /tasks"_s,
    u"GET /sharing/budget"_s,
    u"GET /auth/me"_s,
    u"GET /sharing/my-code"_s,
    u"GET /sharing/connections"_s,
    u"GET /block-rules/effective"_s,
};

// One table row: a setup applied to the fixture, the expected flags after bootstrap, and the exact
// list of requests bootstrap sends.
struct OutcomeCase
{
    const char *name;
    std::function<void(BootstrapTest &)> setup;
    bool isAuthenticated;
    bool isOffline;
    bool heartbeat;
    bool configCheck;
    bool tracking;
    QStringList requests;
};

// Combines the fixture with an OutcomeCase parameter, so each row runs as its own named test.
class BootstrapOutcome : public BootstrapTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

const OutcomeCase kOutcomes[] = {
    // The gates are asked about first, also before the wizard.
    {"OnboardingPending", [](BootstrapTest &) {}, false, false, false, false, false, {u"GET /app-config"_s}},
    {"MaintenanceBeforeOnboarding",
     [](BootstrapTest &t) {
         // Maintenance is reported even before onboarding, and the config check keeps running so
         // the gate can be checked again later.
         t.server().setAppConfig({{u"maintenanceMode"_s, true}});
     },
     false,
     false,
     false,
     true,
     false,
     {u"GET /app-config"_s}},
    {"Maintenance",
     [](BootstrapTest &t) {
         t.finishOnboarding();
         t.storedTokens();
         t.server().setAppConfig({{u"maintenanceMode"_s, true}});
     },
     false,
     false,
     false,
     true,
     false,
     {u"GET /app-config"_s}},
    {"RequiredUpdate",
     [](BootstrapTest &t) {
         t.finishOnboarding();
         t.storedTokens();
         // A minVersion ends bootstrap after /app-config just like maintenance does: not signed
         // in, with only the config check running.
         t.server().setAppConfig({{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"2.0"_s}});
     },
     false,
     false,
     false,
     true,
     false,
     {u"GET /app-config"_s}},
    {"NoStoredToken",
     [](BootstrapTest &t) { t.finishOnboarding(); },
     false,
     false,
     false,
     false,
     false,
     {u"GET /app-config"_s}},
    {"UnauthorizedAtRules",
     [](BootstrapTest &t) {
         auto &o = t;
         o.finishOnboarding();
         o.storedTokens();
         // The 401 is scripted twice because the first one leads to POST /auth/refresh and a
         // single retry of /block-rules. The retry gets the second 401, and the row then expects a
         // signed-out end with nothing loaded after it.
         o.server().script("GET", u"/block-rules"_s, DevReply::error(401, u"Expired"_s));
         o.server().script("GET", u"/block-rules"_s, DevReply::error(401, u"Expired"_s));
     },
     false,
     false,
     false,
     false,
     false,
     {u"GET /app-config"_s, u"GET /stats/streak"_s, u"GET /block-rules"_s, u"POST /auth/refresh"_s,
      u"GET /block-rules"_s}},
    {"OtherErrorAtDevicesStartsOffline",
     [](BootstrapTest &t) {
         auto &o = t;
         o.finishOnboarding();
         o.storedTokens();
         // A non-401 error keeps the session: the row expects an offline start with heartbeat,
         // config check and tracking all running, and no request after /devices.
         o.server().script("GET", u"/devices"_s, DevReply::error(503, u"Down for a moment"_s));
     },
     true,
     true,
     true,
     true,
     true,
     {u"GET /app-config"_s, u"GET /stats/streak"_s, u"GET /block-rules"_s, u"GET /devices"_s}},
    {"CodingErrorAtStreakStartsOffline",
     [](BootstrapTest &t) {
         t.finishOnboarding();
         t.storedTokens();
         // The streak arrives as the string "3" instead of a number. Decoding fails, and that is
         // treated like a server error: an offline start after /stats/streak.
         t.server().script("GET", u"/stats/streak"_s, DevReply::json(QJsonObject{{u"currentStreakDays"_s, u"3"_s}}));
     },
     true,
     true,
     true,
     true,
     true,
     {u"GET /app-config"_s, u"GET /stats/streak"_s}},
    {"Success",
     [](BootstrapTest &t) {
         auto &o = t;
         o.finishOnboarding();
         o.storedTokens();
         // Because this computer's device already exists, no POST /devices shows up, so the
         // request list is exactly kFullLoad.
         o.addDevice(u"D-mac"_s, u"macos"_s);
     },
     true, false, true, true, true, kFullLoad},
};

TEST_P(BootstrapOutcome, DecidesSignedInOfflineOrOut)
{
    const OutcomeCase &c = GetParam();
    c.setup(*this);
    // Drops requests sent during setup, such as those made by signIn(), so only bootstrap's
    // requests are compared.
    backend.clearRequests();

    run(state().bootstrap());

    EXPECT_EQ(state().isAuthenticated(), c.isAuthenticated);
    EXPECT_EQ(state().isOffline(), c.isOffline);
    EXPECT_EQ(state().isHeartbeatRunning(), c.heartbeat);
    EXPECT_EQ(state().isConfigCheckRunning(), c.configCheck);
    EXPECT_EQ(tracker.isTracking(), c.tracking);
    EXPECT_EQ(pathsSent(), c.requests);
}

// Uses each row's name as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Bootstrap, BootstrapOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BootstrapTest, SuccessLoadsHandsOverSavesAndNamesThisComputer)
{
    finishOnboarding();
    storedTokens();
    addDevice(u"D-ios"_s, u"ios"_s);
    addDevice(u"D-mac"_s, u"macos"_s);
    addRule(u"focus.example"_s);
    // Set before bootstrap so the check on the user id shows that /auth/me replaces it with
    // kUserId.
    state().setCurrentUser(QMUser{.id = u"other"_s, .email = u"x@example.com"_s});

    run(state().bootstrap());
    settle();

    // Of the two devices, only the one with platform "macos" becomes current, and it is also saved
    // in the defaults.
    EXPECT_EQ(state().currentDeviceId(), u"D-mac"_s);
    EXPECT_EQ(env.defaults().string(keys::kCurrentDeviceId), u"D-mac"_s);
    ASSERT_TRUE(state().currentUser());
    EXPECT_EQ(state().currentUser()->id, kUserId);
    EXPECT_TRUE(QFile::exists(state().cacheFilePath()));
    EXPECT_TRUE(hostsSection().contains(u"focus.example"_s));
    EXPECT_TRUE(monitor.blockedDomains().contains(u"focus.example"_s));
}

TEST_F(BootstrapTest, OfflineStartReadsTheSnapshotTwiceAndWritesNone)
{
    finishOnboarding();
    storedTokens();
    // A snapshot from an earlier session.
    AppStateAccess::setStreak(state(), Streak{.currentStreakDays = 2, .longestStreakDays = 2});
    state().setBlockRules({});
    AppStateAccess::saveToCache(state());
    // Discards the in-memory store, so bootstrap starts from nothing but the saved file.
    dropState();
    // The file's bytes are kept so the last check can prove that an offline start writes no new
    // snapshot.
    const QByteArray snapshot = [&] {
        QFile f(state().cacheFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    backend.script("GET", u"/stats/streak"_s,
                   DevReply::json(QJsonObject{{u"currentStreakDays"_s, 40}, {u"longestStreakDays"_s, 40}}));
    // /stats/streak succeeds first, so one fresh value has already been applied when /block-rules
    // fails with 502.
    backend.script("GET", u"/block-rules"_s, DevReply::error(502, u"Bad gateway"_s));
    QList<qint64> streaks;
    QObject::connect(&state(), &AppState::streakChanged, [&] { streaks << state().streak().currentStreakDays; });
    LogCapture logs;

    run(state().bootstrap());

    // Cached, then fresh, then the cached one again.
    EXPECT_EQ(streaks, (QList<qint64>{2, 40, 2}));
    // The same failure is logged twice: once by the load with the status and message, and once as
    // the reason for starting offline.
    EXPECT_EQ(logs.count(u"[AppState] getBlockRules failed: server(502, \"Bad gateway\")"_s), 1);
    EXPECT_EQ(logs.count(u"[AppState] Bootstrap failed (offline): Bad gateway"_s), 1);
    QFile f(state().cacheFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), snapshot);
}

TEST_F(BootstrapTest, LaterLoadsFailingEmptyTheirValuesButKeepTheCode)
{
    finishOnboarding();
    storedTokens();
    addDevice(u"D-mac"_s, u"macos"_s);
    AppStateAccess::setSharingCode(state(), u"KEEP42"_s);
    state().setCurrentUser(QMUser{.id = u"set-by-sign-in"_s, .email = u"x@example.com"_s});
    // These six follow /devices in kFullLoad. A 500 on any of them does not start offline, unlike
    // the 503 at /devices in the table.
    for (const QString &path : {u"/schedules"_s, u"/tasks"_s, u"/sharing/budget"_s, u"/auth/me"_s,
                                u"/sharing/my-code"_s, u"/sharing/connections"_s})
        backend.script("GET", path, DevReply::error(500, u"No"_s));
    LogCapture logs;

    run(state().bootstrap());

    EXPECT_TRUE(state().isAuthenticated());
    // The user set before bootstrap is cleared when /auth/me fails, while the sharing code set
    // earlier stays.
    EXPECT_FALSE(state().currentUser());
    EXPECT_EQ(state().sharingCode(), u"KEEP42"_s);
    EXPECT_FALSE(state().budget());
    EXPECT_FALSE(logs.contains(u"[AppState]"_s));
}

TEST_F(BootstrapTest, PlatformCaseMattersAndAComputerIsRegisteredOnce)
{
    finishOnboarding();
    storedTokens();
    // "macOS" differs in case from the "macos" platform bootstrap looks for, so this device is not
    // taken as this computer.
    addDevice(u"D-upper"_s, u"macOS"_s);

    run(state().bootstrap());

    ASSERT_EQ(backend.requestCount("POST", u"/devices"_s), 1);
    const QJsonObject body = [&] {
        for (const DevRequest &r : backend.requests())
            if (r.method == "POST" && r.path == u"/devices"_s)
                return r.jsonObject();
        return QJsonObject();
    }();
    EXPECT_EQ(body.value(u"deviceName"_s).toString(), u"Ada's desk"_s);
    EXPECT_EQ(body.value(u"platform"_s).toString(), u"macos"_s);
    // The seeded device plus the one just registered, with the registered one last.
    ASSERT_EQ(state().devices().size(), 2);
    EXPECT_NE(state().currentDeviceId(), u"D-upper"_s);
    EXPECT_EQ(state().currentDeviceId(), state().devices().last().id);

    // The next launch finds the device and registers none.
    dropState();
    // A fresh store and service, as at a relaunch. The registered device is now in the backend's
    // list, so bootstrap should find it instead of posting another.
    api = std::make_unique<APIService>(options());
    backend.clearRequests();
    run(state().bootstrap());
    EXPECT_EQ(backend.requestCount("POST", u"/devices"_s), 0);
    EXPECT_EQ(state().currentDeviceId(), state().devices().last().id);
}

TEST_F(BootstrapTest, FailedRegistrationIsSilent)
{
    finishOnboarding();
    storedTokens();
    // Registration fails. The test expects bootstrap to carry on signed in with the heartbeat
    // running, but with no current device id stored anywhere and nothing logged.
    backend.script("POST", u"/devices"_s, DevReply::error(500, u"No"_s));
    LogCapture logs;

    run(state().bootstrap());

    EXPECT_TRUE(state().isAuthenticated());
    EXPECT_FALSE(state().currentDeviceId());
    EXPECT_FALSE(env.defaults().contains(keys::kCurrentDeviceId));
    EXPECT_TRUE(state().isHeartbeatRunning());
    EXPECT_FALSE(logs.contains(u"[AppState]"_s));
}

TEST_F(BootstrapTest, GuardianHoldIsEnforcedRightAfterLaunch)
{
    finishOnboarding();
    storedTokens();
    addDevice(u"D-mac"_s, u"macos"_s);
    SharingConnection controlled;
    controlled.id = u"C1"_s;
    controlled.controllerUserId = u"guardian"_s;
    controlled.controlledUserId = kUserId;
    controlled.role = u"controlled"_s;
    controlled.flexibilityMode = u"permanent"_s;
    controlled.customBlockMessage = u"Homework first"_s;
    controlled.isActive = true;
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(encodeJson(QList<SharingConnection>{controlled})));
    // _connectionId "C1" ties this rule to the controlled connection above. The monitor takes the
    // message and flexibility mode from that connection and the bundle id from this rule.
    EffectiveRule rule{.id = u"G1"_s,
                       .userId = kUserId,
                       .enabled = true,
                       .customApps = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = u"com.game"_s, .name = u"G"_s}}}},
                       ._source = u"guardian"_s,
                       ._connectionId = u"C1"_s};
    // guardianConnections is empty, so the rule reaches guardianRulesForMe only through the rules
    // list with its guardian source.
    backend.script("GET", u"/block-rules/effective"_s,
                   DevReply::json(QJsonObject{{u"rules"_s, encodeJson(QList<EffectiveRule>{rule})},
                                              {u"guardianConnections"_s, QJsonArray{}}}));

    run(state().bootstrap());

    EXPECT_EQ(state().sharingConnections().size(), 1);
    EXPECT_EQ(state().guardianRulesForMe().size(), 1);
    EXPECT_EQ(monitor.guardianMessage(), u"Homework first"_s);
    EXPECT_EQ(monitor.guardianFlexibilityMode(), u"permanent"_s);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"com.game"_s));
}

TEST_F(BootstrapTest, ClearedGateLoadsAgainAndSaysSo)
{
    finishOnboarding();
    storedTokens();
    addDevice(u"D-mac"_s, u"macos"_s);
    backend.setAppConfig({{u"maintenanceMode"_s, true}, {u"maintenanceMessage"_s, u"Back soon"_s}});
    run(state().bootstrap());
    ASSERT_TRUE(state().isMaintenanceMode());
    ASSERT_FALSE(state().isAuthenticated());
    QSignalSpy finished(&state(), &AppState::loadFinished);

    // Still in maintenance at the first check: nothing more.
    scheduler.advance(300'000);
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/app-config"_s) == 2; }));
    settle();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(state().isAuthenticated());

    backend.setAppConfig({{u"maintenanceMode"_s, false}});
    scheduler.advance(300'000);
    // Once maintenance clears, the next check runs the full load, which is reported once through
    // loadFinished.
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(state().isMaintenanceMode());
    EXPECT_TRUE(state().isAuthenticated());
    EXPECT_TRUE(state().isHeartbeatRunning());
    EXPECT_TRUE(tracker.isTracking());
}

TEST_F(BootstrapTest, LoadOvertakenBySignOutStops)
{
    finishOnboarding();
    storedTokens();
    addRule(u"late.example"_s);
    // heldBack() keeps this reply until releaseHeld(), which pauses bootstrap between /schedules
    // and /tasks.
    backend.script("GET", u"/schedules"_s, DevReply::json(QJsonArray{}).heldBack());
    // start() rather than run(), so the test can act while bootstrap waits on the held reply.
    auto outcome = start(state().bootstrap());
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/schedules"_s) == 1; }));

    // The sign-out lands mid-load. After the release, bootstrap must stop: the rules it already
    // loaded are cleared, no snapshot is written and /tasks is never requested.
    state().logout();
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
    settle();

    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_TRUE(state().blockRules().isEmpty());
    EXPECT_FALSE(state().isHeartbeatRunning());
    EXPECT_FALSE(tracker.isTracking());
    EXPECT_FALSE(QFile::exists(state().cacheFilePath()));
    EXPECT_EQ(backend.requestCount("GET", u"/tasks"_s), 0);
}

} // namespace
