/*
 * Tests AppState's snapshot cache: saving a filled store to the cache file, reading it back into a
 * fresh store, and handling files that are missing, edited, of the wrong kind or not writable.
 * SnapshotTest fills one of every kept value through fill() and reads or rewrites the file as
 * JSON, so each case can edit the stored object before loading it. A restore is all or nothing:
 * the parameter table checks whether the rules came back, whether a read failure was logged, and
 * that the hosts runner started exactly once per restore.
 */
#include "AppStateFixture.h"

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <sys/stat.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The heartbeat carries 250 ms, so the round trip also checks that fractional seconds survive; the
// stored number ends in .25.
QMDevice device(QString id, QString platform)
{
    QMDevice d;
    d.id = std::move(id);
    d.deviceName = u"Desk"_s;
    d.platform = std::move(platform);
    d.isActive = true;
    d.lastHeartbeatAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC);
    return d;
}

BlockRule ownRule()
{
    BlockRule r;
    r.id = u"R1"_s;
    r.category = u"custom"_s;
    r.enabled = true;
    r.customDomains = {u"own.example"_s};
    r.unblockPolicy = u"flexible"_s;
    // A fixed creation time, so the restored rule's date can be compared exactly.
    r.createdAt = QDateTime(QDate(2024, 4, 1), QTime(8, 30), Qt::UTC);
    return r;
}

class SnapshotTest : public AppStateTest
{
protected:
    // Returns empty bytes when the file cannot be opened, so a missing file yields an empty JSON
    // object.
    QByteArray fileBytes()
    {
        QFile file(state().cacheFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject fileObject() { return QJsonDocument::fromJson(fileBytes()).object(); }
    void writeFile(const QJsonObject &object)
    {
        QFile file(state().cacheFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }
    // A store holding one of everything the snapshot keeps.
    void fill(AppState &s)
    {
        AppStateAccess::setStreak(
            s, Streak{.currentStreakDays = 3, .longestStreakDays = 9, .streakStartDate = u"2024-04-28"_s});
        s.setBlockRules({ownRule()});
        AppStateAccess::setDevices(s, {device(u"D-ios"_s, u"ios"_s), device(u"D-mac"_s, u"macos"_s)});
        QMTask task;
        task.id = u"T1"_s;
        task.title = u"Read"_s;
        task.status = u"pending"_s;
        task.dueDate = QDateTime(QDate(2024, 5, 2), QTime(18, 0), Qt::UTC);
        AppStateAccess::setTasks(s, {task});
        AppStateAccess::setBudget(s, ScreenTimeBudget{.dailyLimitMinutes = 120, .usedMinutesToday = 30});
        SharingConnection c;
        c.id = u"C1"_s;
        c.role = u"controlled"_s;
        c.flexibilityMode = u"permanent"_s;
        c.customBlockMessage = u"Not now"_s;
        AppStateAccess::setConnections(s, {c});
        s.setSharingConnections({c});
        GuardianBlockRule g;
        g.id = u"G1"_s;
        g.connectionId = u"C1"_s;
        g.enabled = true;
        g.customApps = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = u"com.guarded"_s, .name = u"G"_s}}}};
        AppStateAccess::setGuardianRulesForMe(s, {g});
        // The display name "Ada" is what the snapshot writes as userName.
        s.setCurrentUser(QMUser{.id = u"U1"_s, .email = u"ada@example.com"_s, .displayName = u"Ada"_s});
    }
};

TEST_F(SnapshotTest, RoundTripKeepsValuesAndWritesDatesAsNumbers)
{
    fill(state());
    AppStateAccess::saveToCache(state());

    const QJsonObject file = fileObject();
    EXPECT_EQ(file.value(u"userName"_s).toString(), u"Ada"_s);
    const QJsonValue heartbeat = file.value(u"devices"_s).toArray().at(0).toObject().value(u"lastHeartbeatAt"_s);
    ASSERT_TRUE(heartbeat.isDouble());
    EXPECT_DOUBLE_EQ(heartbeat.toDouble(), 736250400.25); // seconds since 2001-01-01
    // 0600 means only the owner can read or write the snapshot.
    EXPECT_EQ(fileMode(state().cacheFilePath()), 0600);

    dropState();
    // Set to "flexible" before loading, so the check further down proves the restore pushed
    // "permanent" from the cached connection into the monitor.
    monitor.setGuardianFlexibilityMode(u"flexible"_s);
    AppState &restored = state();
    // A user set before loading stays in place: the cached userName is written but not applied on
    // restore.
    restored.setCurrentUser(QMUser{.id = u"U2"_s, .email = u"other@example.com"_s});
    AppStateAccess::loadFromCache(restored);

    EXPECT_EQ(restored.streak().longestStreakDays, 9);
    EXPECT_EQ(restored.streak().streakStartDate, u"2024-04-28"_s);
    ASSERT_EQ(restored.blockRules().size(), 1);
    EXPECT_EQ(restored.blockRules()[0].createdAt, ownRule().createdAt);
    ASSERT_EQ(restored.devices().size(), 2);
    EXPECT_EQ(restored.devices()[0].lastHeartbeatAt, device(u"x"_s, u"x"_s).lastHeartbeatAt);
    ASSERT_EQ(restored.tasks().size(), 1);
    EXPECT_EQ(restored.tasks()[0].dueDate, QDateTime(QDate(2024, 5, 2), QTime(18, 0), Qt::UTC));
    ASSERT_TRUE(restored.budget());
    EXPECT_EQ(restored.budget()->dailyLimitMinutes, 120);
    EXPECT_EQ(restored.connections().size(), 1);
    // The current device is derived from the restored device whose platform is exactly "macos", as
    // the OnlyExactPlatform case shows.
    EXPECT_EQ(restored.currentDeviceId(), u"D-mac"_s);
    EXPECT_EQ(restored.currentUser()->email, u"other@example.com"_s) << "the user name is never read back";
    // A guardian's hold survives a start without the backend.
    EXPECT_EQ(restored.sharingConnections().size(), 1);
    EXPECT_EQ(restored.guardianRulesForMe().size(), 1);
    EXPECT_EQ(monitor.guardianFlexibilityMode(), u"permanent"_s);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"com.guarded"_s));
}

// One damaged-snapshot case: an edit to the saved object, whether the rules should come back, and
// whether a read failure should be logged.
struct RestoreCase
{
    const char *name;
    // Changes the snapshot written from a filled store.
    std::function<void(QJsonObject &)> edit;
    bool restored;
    bool readFailureLogged;
    // An optional extra check. When it is empty, the test checks only the rule count, the log and
    // the hosts runner.
    std::function<void(const AppState &)> check = {};
};

// A missing tasks key or a devices value of the wrong type rejects the whole file and logs the
// failure. An absent budget or absent guardian keys still restore.
const RestoreCase kRestoreCases[] = {
    {"MissingTasksRestoresNothing", [](QJsonObject &o) { o.remove(u"tasks"_s); }, false, true},
    {"WrongTypeRestoresNothing", [](QJsonObject &o) { o.insert(u"devices"_s, u"none"_s); }, false, true},
    {"AbsentBudgetRestoresNone", [](QJsonObject &o) { o.remove(u"budget"_s); }, true, false,
     [](const AppState &s) { EXPECT_FALSE(s.budget()); }},
    {"OlderFileWithoutGuardianKeys",
     [](QJsonObject &o) {
         o.remove(u"sharingConnections"_s);
         o.remove(u"guardianRulesForMe"_s);
     },
     true, false,
     [](const AppState &s) {
         EXPECT_TRUE(s.sharingConnections().isEmpty());
         EXPECT_TRUE(s.guardianRulesForMe().isEmpty());
         EXPECT_EQ(s.tasks().size(), 1);
     }},
    {"OnlyExactPlatformIsThisComputer",
     [](QJsonObject &o) {
         QJsonArray devices = o.value(u"devices"_s).toArray();
         QJsonObject mac = devices.at(1).toObject();
         mac.insert(u"platform"_s, u"macOS"_s);
         devices.replace(1, mac);
         o.insert(u"devices"_s, devices);
     },
     true, false, [](const AppState &s) { EXPECT_FALSE(s.currentDeviceId()); }},
};

class SnapshotRestore : public SnapshotTest, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(SnapshotRestore, RestoresWholeOrNothing)
{
    fill(state());
    AppStateAccess::saveToCache(state());
    QJsonObject object = fileObject();
    GetParam().edit(object);
    // The edited object replaces the file, and the store is dropped so the load starts from empty.
    writeFile(object);
    dropState();

    LogCapture logs;
    AppStateAccess::loadFromCache(state());
    settle();

    EXPECT_EQ(logs.countContaining(u"[AppState] Cache read failed: "_s), GetParam().readFailureLogged ? 1 : 0);
    EXPECT_EQ(state().blockRules().size(), GetParam().restored ? 1 : 0);
    EXPECT_EQ(hostsRunner.started, GetParam().restored ? 1 : 0) << "a restore hands the rules over once";
    if (GetParam().check)
        GetParam().check(state());
}

INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotRestore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SnapshotTest, MissingFileChangesNothingAndHandsNothingOver)
{
    LogCapture logs;
    // Counts blockRulesChanged to show that a missing file emits nothing.
    QSignalSpy rules(&state(), &AppState::blockRulesChanged);
    AppStateAccess::loadFromCache(state());
    settle();
    EXPECT_EQ(rules.count(), 0);
    EXPECT_FALSE(QFile::exists(blockedConfigPath()));
    EXPECT_EQ(hostsRunner.started, 0);
    EXPECT_FALSE(logs.contains(u"[AppState]"_s));
}

// A FIFO in the snapshot's place would hold the start-up until someone
// writes to it; the place is freed so that the next snapshot is written.
TEST_F(SnapshotTest, AFifoInPlaceOfTheSnapshotIsNotWaitedOn)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(state().cacheFilePath()).absolutePath()));
    // Creates a FIFO at the snapshot path, so opening it for reading would block until something
    // writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(state().cacheFilePath()).constData(), 0600), 0);
    LogCapture logs;
    AppStateAccess::loadFromCache(state());
    EXPECT_EQ(logs.countContaining(u"[AppState] Ignored state.dat: not a regular file"_s), 1);
    fill(state());
    AppStateAccess::saveToCache(state());
    // A non-empty object read back shows that the next save really wrote a file in the FIFO's
    // place.
    EXPECT_FALSE(fileObject().isEmpty());
}

TEST_F(SnapshotTest, WithoutUserNoUserName)
{
    // An empty store with no user: the file has no userName and no budget, but still has tasks,
    // which a restore requires.
    AppStateAccess::saveToCache(state());
    EXPECT_FALSE(fileObject().contains(u"userName"_s));
    EXPECT_FALSE(fileObject().contains(u"budget"_s));
    EXPECT_TRUE(fileObject().contains(u"tasks"_s));
}

TEST_F(SnapshotTest, WriteFailureKeepsTheOldFile)
{
    AppStateAccess::saveToCache(state());
    const QByteArray old = fileBytes();
    ASSERT_FALSE(old.isEmpty());

    fill(state());
    LogCapture logs;
    {
        // Caps file writes at the old snapshot's size, so the larger filled snapshot cannot be
        // written. The cap ends with this scope.
        FileSizeLimit limit(old.size());
        AppStateAccess::saveToCache(state());
    }

    EXPECT_EQ(logs.countContaining(u"[AppState] Cache write failed: "_s), 1);
    // The unchanged bytes show that a failed write leaves the previous snapshot as it was.
    EXPECT_EQ(fileBytes(), old);
}

} // namespace
