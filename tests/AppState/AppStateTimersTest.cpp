/*
 * Tests the version comparison, the five-minute heartbeat and the app configuration check.
 * HeartbeatTest signs the client in and can seed today's usage through the tracker's own file. It
 * can also register this computer as a device. tick() moves the manual scheduler on five minutes
 * and waits for the budget request, the last of a tick's four. The configuration cases build their
 * own store, so the app version it is given can vary from case to case.
 */
#include "AppStateFixture.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

// --- version comparison ------------------------------------------------------

struct VersionCase
{
    // lower is the expected result of isVersion(a, b), which is true when a is below b.
    const char *name;
    QString a, b;
    bool lower;
};

class VersionOrder : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionOrder, ComparesNumberByNumber)
{
    EXPECT_EQ(AppState::isVersion(GetParam().a, GetParam().b), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Timers, VersionOrder,
                         ::testing::Values(VersionCase{"MissingPieceIsZero", u"1.2"_s, u"1.2.0"_s, false},
                                           VersionCase{"LastPieceLower", u"1.2.0"_s, u"1.2.1"_s, true},
                                           VersionCase{"NumbersNotText", u"1.9"_s, u"1.10"_s, true},
                                           VersionCase{"FirstPiece", u"2.0"_s, u"10.0"_s, true},
                                           VersionCase{"WordDropsOut", u"1.2.beta"_s, u"1.2"_s, false},
                                           VersionCase{"EmptyIsLowest", QString(), u"0.0.1"_s, true},
                                           VersionCase{"MixedPieceDropsOutLaterMoveUp", u"2a.1"_s, u"1.5"_s, true},
                                           VersionCase{"Equal", u"1.2"_s, u"1.2"_s, false},
                                           VersionCase{"EmptyPiecesSkipped", u"1..2"_s, u"1.3"_s, true},
                                           VersionCase{"PlusSignCounts", u"+2.0"_s, u"1.9"_s, false},
                                           VersionCase{"MinusSignCounts", u"1.-1"_s, u"1.0"_s, true},
                                           VersionCase{"BareSignDropsOut", u"1.-.5"_s, u"1.4"_s, false},
                                           VersionCase{"PieceBeyond64BitsDropsOut", u"1.99999999999999999999.1"_s,
                                                       u"1.2"_s, true},
                                           VersionCase{"LargestFits", u"9223372036854775807"_s, u"1"_s, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- heartbeat -----------------------------------------------------------------

class HeartbeatTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
    }
    // Today's minutes as the tracker keeps them across launches.
    void usedToday(int minutes)
    {
        // lastReportDate is midnight of the clock's day in seconds, and usage is given in seconds
        // per app. Starting and stopping the tracker loads the file, after which the total reads
        // back in minutes.
        const QDateTime startOfDay(clock.now().date(), QTime(0, 0));
        const QJsonObject file{{u"appUsage"_s, QJsonObject{{u"org.example.editor"_s, minutes * 60}}},
                               {u"lastReportDate"_s, double(startOfDay.toSecsSinceEpoch())}};
        QFile out(tracker.usageFilePath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(file).toJson());
        out.close();
        tracker.startTracking();
        tracker.stopTracking();
        ASSERT_EQ(tracker.todayTotal(), minutes);
    }
    // The device is added to the backend and to the store and marked as this computer, which is
    // what makes a tick post a device heartbeat.
    void withDevice()
    {
        QMDevice device;
        device.id = u"D-mac"_s;
        device.userId = u"user-1"_s;
        device.deviceName = u"Desk"_s;
        device.platform = u"macos"_s;
        backend.state().devices.append(device);
        AppStateAccess::setDevices(state(), {device});
        AppStateAccess::setCurrentDeviceId(state(), device.id);
    }
    // Method and path only; queries are ignored here.
    QStringList pathsSent() const
    {
        QStringList out;
        for (const DevRequest &r : backend.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }
    // One tick's sequence has sent everything.
    void tick()
    {
        // 300 000 ms is one heartbeat period. The budget GET is awaited because it comes last in a
        // tick.
        const int before = backend.requestCount("GET", u"/sharing/budget"_s);
        scheduler.advance(300'000);
        ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/sharing/budget"_s) > before; }));
        settle();
    }
};

TEST_F(HeartbeatTest, FirstTickComesAfterFiveMinutes)
{
    withDevice();
    backend.clearRequests();
    state().startHeartbeat();
    settle();
    // One second short of the period, so nothing is sent.
    scheduler.advance(299'000);
    settle();
    EXPECT_TRUE(backend.requests().isEmpty());

    tick();
    // A tick's order: device heartbeat, usage report, daily screen time, then the budget.
    EXPECT_EQ(pathsSent(),
              (QStringList{u"POST /devices/D-mac/heartbeat"_s, u"POST /sharing/report-usage"_s,
                           u"POST /screen-time/daily"_s, u"GET /sharing/budget"_s}));
}

TEST_F(HeartbeatTest, WithoutThisComputerNoDeviceHeartbeat)
{
    state().startHeartbeat();
    tick();
    // Without a current device id, the heartbeat skips only the device request.
    EXPECT_EQ(pathsSent(),
              (QStringList{u"POST /sharing/report-usage"_s, u"POST /screen-time/daily"_s, u"GET /sharing/budget"_s}));
}

struct UsageCase
{
    const char *name;
    int todayTotal;
    int reported;
};

class UsedMinutes : public HeartbeatTest, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P(UsedMinutes, ReportsAtLeastFive)
{
    // For cases 0 → 5, 5 → 5 and 6 → 6, the reported minutes are today's total, raised to five
    // when below five.
    usedToday(GetParam().todayTotal);
    state().startHeartbeat();
    tick();
    for (const DevRequest &r : backend.requests()) {
        if (r.path == u"/sharing/report-usage"_s) {
            EXPECT_EQ(r.jsonObject().value(u"usedMinutes"_s).toInteger(), GetParam().reported);
        }
    }
    // One usage report per tick.
    EXPECT_EQ(backend.requestCount("POST", u"/sharing/report-usage"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Timers, UsedMinutes,
                         ::testing::Values(UsageCase{"None", 0, 5}, UsageCase{"Five", 5, 5}, UsageCase{"Six", 6, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HeartbeatTest, BudgetTakenOnSuccessKeptOnFailure)
{
    state().startHeartbeat();
    backend.script("GET", u"/sharing/budget"_s,
                   DevReply::json(QJsonObject{{u"dailyLimitMinutes"_s, 60},
                                              {u"earnedMinutesToday"_s, 0},
                                              {u"usedMinutesToday"_s, 70},
                                              {u"pendingTaskCount"_s, 0},
                                              {u"completedTaskCount"_s, 0}}));
    tick();
    // The backend has seen the request; its reply is read a little later.
    ASSERT_TRUE(spinUntil([&] { return state().budget().has_value(); }));
    EXPECT_EQ(state().budget()->dailyLimitMinutes, 60);
    // Used 70 minutes against a limit of 60, so the monitor is told the budget is exceeded.
    EXPECT_TRUE(monitor.budgetExceeded());

    backend.script("GET", u"/sharing/budget"_s, DevReply::error(500, u"No"_s));
    // A failing budget request leaves the last budget and the exceeded state in place.
    tick();
    ASSERT_TRUE(state().budget());
    EXPECT_EQ(state().budget()->dailyLimitMinutes, 60);
    EXPECT_TRUE(monitor.budgetExceeded());
}

TEST_F(HeartbeatTest, RestartReplacesTheTimer)
{
    state().startHeartbeat();
    scheduler.advance(200'000);
    // Restarting at 200 s drops the first timer, so only one stays scheduled.
    state().startHeartbeat();
    EXPECT_EQ(scheduler.activeTimers(), 1);
    scheduler.advance(200'000); // 400 s after the first start, 200 s after the second
    settle();
    EXPECT_EQ(backend.requestCount("GET", u"/sharing/budget"_s), 0);
    // tick() moves to 700 s, which is 500 s after the restart and past its first period. The
    // single budget request shows one tick and no leftover timer.
    tick();
    EXPECT_EQ(backend.requestCount("GET", u"/sharing/budget"_s), 1);
}

// --- configuration check -------------------------------------------------------

struct ConfigCase
{
    const char *name;
    QString appVersion;
    QJsonObject config;
    bool maintenance;
    bool requiresUpdate;
    std::optional<QString> requiredVersion;
};

class ConfigCheck : public AppStateTest, public ::testing::WithParamInterface<ConfigCase>
{
protected:
    // Hides the base deps(). state() calls the base version, so the case builds its own AppState
    // from this one.
    AppState::Deps deps()
    {
        AppState::Deps d = AppStateTest::deps();
        d.appVersion = GetParam().appVersion;
        return d;
    }
};

TEST_P(ConfigCheck, SetsTheGates)
{
    const ConfigCase &c = GetParam();
    AppState s(deps());
    backend.setAppConfig(c.config);
    run(s.checkAppConfig());
    EXPECT_EQ(s.isMaintenanceMode(), c.maintenance);
    EXPECT_EQ(s.requiresForceUpdate(), c.requiresUpdate);
    EXPECT_EQ(s.requiredVersion(), c.requiredVersion);
}

// 1.4.0 is below 1.5, so it requires an update and records 1.5. 1.4.0 against 1.4 compares equal,
// so there is no update and no required version. An empty build version against 1.0.1 requires an
// update. Maintenance follows its flag on its own.
INSTANTIATE_TEST_SUITE_P(Timers, ConfigCheck,
                         ::testing::Values(ConfigCase{"MaintenanceAndUpdateTogether",
                                                      u"1.4.0"_s,
                                                      {{u"maintenanceMode"_s, true},
                                                       {u"minVersion"_s, u"1.5"_s},
                                                       {u"forceUpdateUrl"_s, u"https://x"_s}},
                                                      true,
                                                      true,
                                                      u"1.5"_s},
                                           ConfigCase{"CurrentBuildPasses",
                                                      u"1.4.0"_s,
                                                      {{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"1.4"_s}},
                                                      false,
                                                      false,
                                                      std::nullopt},
                                           ConfigCase{"BuildWithoutVersionIsOnePointOh",
                                                      QString(),
                                                      {{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"1.0.1"_s}},
                                                      false,
                                                      true,
                                                      u"1.0.1"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppStateTest, ConfigCheckFailureIsLoggedAndChangesNothing)
{
    // Preset, so the test can see that the failed check leaves it.
    AppStateAccess::setIsMaintenanceMode(state(), true);
    backend.script("GET", u"/app-config"_s, DevReply::error(503, u"Down"_s));
    LogCapture logs;
    run(state().checkAppConfig());
    EXPECT_EQ(logs.count(u"[AppState] App config check failed (continuing): Down"_s), 1);
    EXPECT_TRUE(state().isMaintenanceMode());
}

TEST_F(AppStateTest, EmptyMinimumClearsTheFlagAndKeepsTheDetails)
{
    // First, a minimum above 1.4.0 sets the flag, the version and the message.
    backend.setAppConfig(
        {{u"maintenanceMode"_s, false}, {u"minVersion"_s, u"9.0"_s}, {u"forceUpdateMessage"_s, u"Update please"_s}});
    run(state().checkAppConfig());
    ASSERT_TRUE(state().requiresForceUpdate());

    // An empty minimum clears only the flag.
    backend.setAppConfig({{u"maintenanceMode"_s, false}, {u"minVersion"_s, QString()}});
    run(state().checkAppConfig());
    EXPECT_FALSE(state().requiresForceUpdate());
    EXPECT_EQ(state().requiredVersion(), u"9.0"_s);
    EXPECT_EQ(state().forceUpdateMessage(), u"Update please"_s);
}

TEST_F(AppStateTest, ConfigCheckSendsNoBearerToken)
{
    signIn();
    backend.clearRequests();
    // /app-config is requested without an Authorization header, even with a signed-in client.
    run(state().checkAppConfig());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(backend.requests()[0].header("Authorization"));
}

TEST_F(AppStateTest, ConfigTimerChecksEveryFiveMinutes)
{
    state().startConfigCheckTimer();
    // Each five-minute step brings one more check, so the timer repeats.
    scheduler.advance(300'000);
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/app-config"_s) == 1; }));
    scheduler.advance(300'000);
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("GET", u"/app-config"_s) == 2; }));
}

} // namespace
