#include "Platform/Defaults.h"
#include "Platform/DataPaths.h"
#include "Platform/Files.h"
#include "Platform/ProcessMark.h"
#include "Platform/Text.h"
#include "support/Eventually.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qm;

TEST(Defaults, TypedValuesPersistAcrossInstances)
{
    test::TempEnv env;
    {
        Defaults &d = env.defaults();
        d.setBool(keys::kOnboardingComplete, true);
        d.setString(keys::kHostsHash, QStringLiteral("abc"));
        d.setData(keys::kOnboardingSetup, QByteArray("{\"a\":1}\x00\xff", 9));
        d.sync();
    }
    Defaults reopened(env.defaults().fileName());
    EXPECT_TRUE(reopened.boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(reopened.string(keys::kHostsHash), QStringLiteral("abc"));
    EXPECT_EQ(reopened.data(keys::kOnboardingSetup), QByteArray("{\"a\":1}\x00\xff", 9));

    // Absent keys and keys of another type read as absent.
    EXPECT_FALSE(reopened.boolValue(keys::kWantsNotifications));
    EXPECT_FALSE(reopened.string(keys::kLanguage).has_value());
    EXPECT_FALSE(reopened.data(keys::kHostsHash).has_value());

    reopened.remove(keys::kHostsHash);
    EXPECT_FALSE(reopened.contains(keys::kHostsHash));
}

TEST(DataPaths, FoldersAreCreatedOnDemandAndPrivate)
{
    test::TempEnv env;
    const QString secure = env.paths().appSupportSubfolder(QStringLiteral("secure"));
    ASSERT_FALSE(secure.isEmpty());
    EXPECT_TRUE(secure.endsWith(QStringLiteral("/com.quillmoor.macos/secure")));
    EXPECT_EQ(test::fileMode(secure), 0700);
    EXPECT_EQ(test::fileMode(env.paths().appSupport()), 0700);
    EXPECT_TRUE(env.paths().groupContainer().endsWith(QStringLiteral("/group.com.quillmoor.macos")));
    EXPECT_TRUE(QFileInfo(env.paths().groupContainer()).isDir());
}

TEST(Files, AtomicWriteIsPrivate)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("f.dat"));
    ASSERT_TRUE(writeFileAtomically(file, "one"));
    ASSERT_TRUE(writeFileAtomically(file, "two"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("two"));
    EXPECT_EQ(test::fileMode(file), 0600);
    EXPECT_FALSE(writeFileAtomically(env.path(QStringLiteral("missing/dir/f")), "x"));
}

TEST(Files, ShortWriteKeepsTheOldFile)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("f.dat"));
    ASSERT_TRUE(writeFileAtomically(file, "old"));
    {
        // Only the first ten bytes of the new content would fit.
        test::FileSizeLimit limit(10);
        EXPECT_FALSE(writeFileAtomically(file, QByteArray(64, 'n')));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// What the restrained user can put where the program reads its own files
// back: nothing there may hang the program or swell it, and the place is
// freed for the next write.
TEST(Files, StoredFilesAreReadOnlyWhenRegularAndWithinTheLimit)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QByteArray &path)> make;
        std::optional<QByteArray> read;
    };
    constexpr qint64 kLimit = 64;
    const Case cases[] = {
        {"nothing there", [](const QByteArray &) { return true; }, std::nullopt},
        {"a regular file", [](const QByteArray &p) { return writeFileAtomically(QFile::decodeName(p), "bytes"); },
         QByteArray("bytes")},
        {"an empty file", [](const QByteArray &p) { return writeFileAtomically(QFile::decodeName(p), ""); },
         QByteArray()},
        {"a file at the limit",
         [](const QByteArray &p) { return writeFileAtomically(QFile::decodeName(p), QByteArray(kLimit, 'x')); },
         QByteArray(kLimit, 'x')},
        {"a file one byte over",
         [](const QByteArray &p) { return writeFileAtomically(QFile::decodeName(p), QByteArray(kLimit + 1, 'x')); },
         std::nullopt},
        {"a FIFO nobody writes to", [](const QByteArray &p) { return ::mkfifo(p.constData(), 0600) == 0; },
         std::nullopt},
        {"a folder", [](const QByteArray &p) { return ::mkdir(p.constData(), 0700) == 0; }, std::nullopt},
        {"a link to an endless device", [](const QByteArray &p) { return ::symlink("/dev/zero", p.constData()) == 0; },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        const QString path = env.path(QStringLiteral("state.dat"));
        ASSERT_TRUE(c.make(QFile::encodeName(path)));
        const bool present = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
        const bool refused = present && !c.read;
        for (const bool readIt : {true, false}) {
            SCOPED_TRACE(readIt ? "read" : "checked");
            test::LogCapture logs;
            if (readIt) {
                EXPECT_EQ(readStoredFile(path, kLimit, u"[Test]"), c.read);
            } else {
                EXPECT_EQ(checkStoredFile(path, kLimit, u"[Test]"),
                          !present      ? StoredFile::Missing
                              : refused ? StoredFile::Refused
                                        : StoredFile::Readable);
            }
            EXPECT_EQ(logs.countContaining(QStringLiteral("[Test] Ignored state.dat")), refused ? 1 : 0);
            if (refused) {
                // Moved aside: the next write takes the place.
                EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
                EXPECT_TRUE(QFileInfo(path + QStringLiteral(".refused")).exists()
                            || QFileInfo(path + QStringLiteral(".refused")).isSymLink());
                EXPECT_TRUE(writeFileAtomically(path, "new"));
                EXPECT_EQ(readStoredFile(path, kLimit, u"[Test]"), QByteArray("new"));
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(c.make(QFile::encodeName(path)));
            }
        }
    }
}

// A file far over the limit is refused on its size alone, before anything is
// read (this one is sparse: reading it would take 200 MiB).
TEST(Files, AHugeFileIsRefusedBeforeItIsRead)
{
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("state.dat"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(200LL * 1024 * 1024));
    }
    test::LogCapture logs;
    EXPECT_FALSE(readStoredFile(path, kMaxSnapshotFileBytes, u"[AppState]"));
    EXPECT_EQ(logs.countContaining(QStringLiteral("[AppState] Ignored state.dat: larger than")), 1);
    EXPECT_FALSE(QFile::exists(path));
}

// QSettings would wait on a FIFO for ever when it first reads its file.
TEST(Defaults, ASettingsFileThatIsNoRegularFileIsSetAsideAndTheSettingsStartEmpty)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    test::LogCapture logs;
    Defaults defaults(file);
    EXPECT_FALSE(defaults.string(keys::kLanguage).has_value());
    EXPECT_EQ(logs.countContaining(QStringLiteral("[Defaults] Ignored quillmoor.ini: not a regular file")), 1);
    defaults.setString(keys::kLanguage, QStringLiteral("tr"));
    defaults.sync();
    EXPECT_EQ(Defaults(file).string(keys::kLanguage), QStringLiteral("tr"));

    // Put there while the program runs: the next sync looks first.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    defaults.setString(keys::kLanguage, QStringLiteral("en"));
    defaults.sync();
    EXPECT_EQ(Defaults(file).string(keys::kLanguage), QStringLiteral("en"));
}

// The settings live in memory once read: a file deleted while the program
// runs loses nothing, and one replaced by a FIFO stalls nothing, neither a
// change nor a turn of the event loop (QSettings wrote from there by itself,
// and waited on the FIFO for good). Every change puts a regular file back,
// whole.
TEST(Defaults, AFileLostOrReplacedByAFifoWhileRunningLosesAndStallsNothing)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    Defaults defaults(file);
    defaults.setBool(keys::kOnboardingComplete, true);
    defaults.setString(keys::kLanguage, QStringLiteral("tr"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(test::fileMode(file), 0600);

    ASSERT_TRUE(QFile::remove(file));
    QCoreApplication::processEvents();
    defaults.sync();
    EXPECT_TRUE(defaults.boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(defaults.string(keys::kLanguage), QStringLiteral("tr"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    test::LogCapture logs;
    defaults.setString(keys::kHostsHash, QStringLiteral("a.example,b.example"));
    QCoreApplication::processEvents();
    defaults.sync();
    EXPECT_EQ(logs.countContaining(QStringLiteral("[Defaults] Ignored quillmoor.ini: not a regular file")), 1);
    ASSERT_TRUE(QFileInfo(file).isFile());
    const Defaults reread(file);
    EXPECT_TRUE(reread.boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(reread.string(keys::kLanguage), QStringLiteral("tr"));
    EXPECT_EQ(reread.string(keys::kHostsHash), QStringLiteral("a.example,b.example"));
}

// The file stays the INI that QSettings reads and writes: a profile's
// existing settings are read as they were, and what is written reads the
// same through QSettings.
TEST(Defaults, TheFileIsTheIniQSettingsKnows)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("settings.ini"));
    const QByteArray binary("{\"a\":1}\x00\xff,;=\"", 13);
    {
        QSettings earlier(file, QSettings::IniFormat);
        earlier.setValue(QLatin1String(keys::kOnboardingComplete), true);
        earlier.setValue(QLatin1String(keys::kHostsHash), QStringLiteral("a.example,b.example"));
        earlier.setValue(QLatin1String(keys::kLanguage), QStringLiteral("@tr; \"ç\"\n="));
        earlier.setValue(QLatin1String(keys::kOnboardingSetup), binary);
    }
    Defaults defaults(file);
    EXPECT_TRUE(defaults.boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(defaults.string(keys::kHostsHash), QStringLiteral("a.example,b.example"));
    EXPECT_EQ(defaults.string(keys::kLanguage), QStringLiteral("@tr; \"ç\"\n="));
    EXPECT_EQ(defaults.data(keys::kOnboardingSetup), binary);

    defaults.setString(keys::kCurrentDeviceId, QStringLiteral("D-1, D-2"));
    QSettings later(file, QSettings::IniFormat);
    EXPECT_EQ(later.value(QLatin1String(keys::kCurrentDeviceId)).toString(), QStringLiteral("D-1, D-2"));
    EXPECT_EQ(later.value(QLatin1String(keys::kOnboardingSetup)).toByteArray(), binary);
    EXPECT_EQ(later.value(QLatin1String(keys::kLanguage)).toString(), QStringLiteral("@tr; \"ç\"\n="));
}

// The settings are read and written in memory: neither depends on room in
// a scratch folder. Were a read to come up empty, the next write would put
// the few keys set since in place of everything the file held.
TEST(Defaults, SettingsNeedNoScratchFolderToBeReadOrWritten)
{
    struct Case
    {
        const char *name;
        // TMPDIR names a regular file while the settings are in use (a
        // missing folder would not do: Qt then falls back to /tmp).
        bool tmpdirUnusable;
        // No file may grow beyond this while the settings are read; 0: no limit.
        rlim_t sizeLimitWhileReading;
    };
    const Case cases[] = {
        {"no usable TMPDIR", true, 0},
        {"no room for any file at start", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
        {
            QSettings earlier(file, QSettings::IniFormat);
            earlier.setValue(QLatin1String(keys::kCurrentDeviceId), QStringLiteral("D-1"));
            earlier.setValue(QLatin1String(keys::kLanguage), QStringLiteral("tr"));
            earlier.setValue(QLatin1String(keys::kOnboardingComplete), true);
            earlier.setValue(QLatin1String(keys::kApiBaseUrl), QStringLiteral("https://api.example/v1"));
        }
        test::SavedEnvironmentVariable tmpdir("TMPDIR");
        if (c.tmpdirUnusable) {
            const QString notAFolder = env.path(QStringLiteral("not-a-folder"));
            ASSERT_TRUE(writeFileAtomically(notAFolder, "x"));
            qputenv("TMPDIR", QFile::encodeName(notAFolder));
        }
        std::unique_ptr<Defaults> defaults;
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimitWhileReading > 0)
                limit.emplace(c.sizeLimitWhileReading);
            defaults = std::make_unique<Defaults>(file);
        }
        EXPECT_EQ(defaults->string(keys::kCurrentDeviceId), QStringLiteral("D-1"));
        EXPECT_EQ(defaults->string(keys::kLanguage), QStringLiteral("tr"));
        EXPECT_TRUE(defaults->boolValue(keys::kOnboardingComplete));
        EXPECT_EQ(defaults->string(keys::kApiBaseUrl), QStringLiteral("https://api.example/v1"));

        defaults->setString(keys::kHostsHash, QStringLiteral("a.example"));
        const QSettings later(file, QSettings::IniFormat);
        EXPECT_EQ(later.value(QLatin1String(keys::kHostsHash)).toString(), QStringLiteral("a.example"));
        EXPECT_EQ(later.value(QLatin1String(keys::kCurrentDeviceId)).toString(), QStringLiteral("D-1"));
        EXPECT_EQ(later.value(QLatin1String(keys::kLanguage)).toString(), QStringLiteral("tr"));
        EXPECT_TRUE(later.value(QLatin1String(keys::kOnboardingComplete)).toBool());
        EXPECT_EQ(later.value(QLatin1String(keys::kApiBaseUrl)).toString(), QStringLiteral("https://api.example/v1"));
    }
}

// Two programs of the user's sharing the settings folder (a second instance,
// a tool) each keep the settings in memory: a write must not put back what
// the other has changed since.
TEST(Defaults, TwoProgramsSharingTheFileKeepEachOthersChanges)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    Defaults first(file);
    Defaults second(file);

    first.setString(keys::kLanguage, QStringLiteral("tr"));
    second.setString(keys::kCurrentDeviceId, QStringLiteral("D-1"));
    first.setBool(keys::kOnboardingComplete, true);
    second.setString(keys::kHostsHash, QStringLiteral("a.example"));
    // A key one removes stays removed when the other writes next.
    second.remove(keys::kLanguage);
    first.setString(keys::kApiBaseUrl, QStringLiteral("https://api.example/v1"));

    const Defaults reread(file);
    EXPECT_FALSE(reread.contains(keys::kLanguage));
    EXPECT_EQ(reread.string(keys::kCurrentDeviceId), QStringLiteral("D-1"));
    EXPECT_TRUE(reread.boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(reread.string(keys::kHostsHash), QStringLiteral("a.example"));
    EXPECT_EQ(reread.string(keys::kApiBaseUrl), QStringLiteral("https://api.example/v1"));
    // Each also sees what the other wrote before its own last write.
    EXPECT_EQ(first.string(keys::kCurrentDeviceId), QStringLiteral("D-1"));
    EXPECT_FALSE(first.contains(keys::kLanguage));
}

// Two profiles (data folders of their own) share the settings folder, each
// signed in to its own account. Neither takes the other's device id or the
// hash of its hosts list, through the other's writes and sign-out, nor at
// its next start; the settings of the user stay shared.
TEST(Defaults, TwoProfilesSharingTheSettingsFileEachKeepTheirOwnAccountsKeys)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    const QString fileA = Defaults::profileFileIn(DataPaths(env.path(QStringLiteral("a"))));
    const QString fileB = Defaults::profileFileIn(DataPaths(env.path(QStringLiteral("b"))));
    Defaults a(file, fileA);
    Defaults b(file, fileB);

    a.setString(keys::kCurrentDeviceId, QStringLiteral("D-A"));
    a.setString(keys::kHostsHash, QStringLiteral("a.example"));
    b.setString(keys::kCurrentDeviceId, QStringLiteral("D-B"));
    b.setString(keys::kHostsHash, QStringLiteral("b.example"));
    a.setString(keys::kLanguage, QStringLiteral("tr"));
    b.setBool(keys::kOnboardingComplete, true);
    EXPECT_EQ(a.string(keys::kCurrentDeviceId), QStringLiteral("D-A"));
    EXPECT_EQ(a.string(keys::kHostsHash), QStringLiteral("a.example"));
    EXPECT_EQ(b.string(keys::kCurrentDeviceId), QStringLiteral("D-B"));
    EXPECT_EQ(b.string(keys::kHostsHash), QStringLiteral("b.example"));

    // B signs out; A writes again.
    b.remove(keys::kCurrentDeviceId);
    a.setBool(keys::kWantsNotifications, true);
    EXPECT_EQ(a.string(keys::kCurrentDeviceId), QStringLiteral("D-A"));
    EXPECT_FALSE(b.contains(keys::kCurrentDeviceId));
    EXPECT_TRUE(a.boolValue(keys::kOnboardingComplete));

    const Defaults nextA(file, fileA);
    const Defaults nextB(file, fileB);
    EXPECT_EQ(nextA.string(keys::kCurrentDeviceId), QStringLiteral("D-A"));
    EXPECT_EQ(nextA.string(keys::kHostsHash), QStringLiteral("a.example"));
    EXPECT_FALSE(nextB.contains(keys::kCurrentDeviceId));
    EXPECT_EQ(nextB.string(keys::kHostsHash), QStringLiteral("b.example"));
    for (const Defaults *next : {&nextA, &nextB}) {
        EXPECT_EQ(next->string(keys::kLanguage), QStringLiteral("tr"));
        EXPECT_TRUE(next->boolValue(keys::kOnboardingComplete));
        EXPECT_TRUE(next->boolValue(keys::kWantsNotifications));
    }
    // The profile's own file is private, as the tokens beside it.
    EXPECT_EQ(test::fileMode(fileA), 0600);
    EXPECT_EQ(test::fileMode(QFileInfo(fileA).absolutePath()), 0700);
}

// Settings stored before each profile had a file of its own: the first
// profile to start takes the account's keys from the shared file once, and
// the shared file no longer holds them, so that no profile made later, and
// no later start after a sign-out, takes them again.
TEST(Defaults, AProfileTakesItsKeysFromTheSharedFileOnce)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    const QString fileA = Defaults::profileFileIn(DataPaths(env.path(QStringLiteral("a"))));
    const QString fileB = Defaults::profileFileIn(DataPaths(env.path(QStringLiteral("b"))));
    {
        QSettings earlier(file, QSettings::IniFormat);
        earlier.setValue(QLatin1String(keys::kCurrentDeviceId), QStringLiteral("D-1"));
        earlier.setValue(QLatin1String(keys::kHostsHash), QStringLiteral("a.example"));
        earlier.setValue(QLatin1String(keys::kLanguage), QStringLiteral("tr"));
    }
    {
        const Defaults a(file, fileA);
        EXPECT_EQ(a.string(keys::kCurrentDeviceId), QStringLiteral("D-1"));
        EXPECT_EQ(a.string(keys::kHostsHash), QStringLiteral("a.example"));
        EXPECT_EQ(a.string(keys::kLanguage), QStringLiteral("tr"));
    }
    {
        const QSettings shared(file, QSettings::IniFormat);
        EXPECT_FALSE(shared.contains(QLatin1String(keys::kCurrentDeviceId)));
        EXPECT_FALSE(shared.contains(QLatin1String(keys::kHostsHash)));
        EXPECT_EQ(shared.value(QLatin1String(keys::kLanguage)).toString(), QStringLiteral("tr"));
    }
    const Defaults b(file, fileB);
    EXPECT_FALSE(b.contains(keys::kCurrentDeviceId));
    EXPECT_FALSE(b.contains(keys::kHostsHash));
    EXPECT_EQ(b.string(keys::kLanguage), QStringLiteral("tr"));

    {
        Defaults a(file, fileA);
        EXPECT_EQ(a.string(keys::kCurrentDeviceId), QStringLiteral("D-1"));
        a.remove(keys::kCurrentDeviceId);
    }
    // An earlier version of the program, still running, writes the key there.
    QVariantMap shared
        = Defaults::decode(readStoredFile(file, kMaxSettingsFileBytes, u"[Test]").value_or(QByteArray()));
    shared.insert(QLatin1String(keys::kCurrentDeviceId), QStringLiteral("D-other"));
    ASSERT_TRUE(writeFileAtomically(file, Defaults::encode(shared)));
    EXPECT_FALSE(Defaults(file, fileA).contains(keys::kCurrentDeviceId));
}

namespace {

// True while some other open file description holds the lock.
bool lockIsHeldElsewhere(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::optional<QString> languageInFile(const QString &file)
{
    const QSettings settings(file, QSettings::IniFormat);
    if (!settings.contains(QLatin1String(keys::kLanguage)))
        return std::nullopt;
    return settings.value(QLatin1String(keys::kLanguage)).toString();
}

} // namespace

// Another program holding the settings lock for long must not hold up the
// window: a write tries the lock once and returns. The change waits in
// memory, where reads see it, and reaches the file once the lock is free;
// the condition is said once.
TEST(Defaults, AWriteWhileAnotherProgramHoldsTheLockWaitsInMemoryAndLandsOnceItIsFree)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    const QString lockFile = file + QStringLiteral(".lock");
    Defaults defaults(file);
    defaults.setString(keys::kLanguage, QStringLiteral("en"));

    QProcess holder;
    holder.start(QStringLiteral("flock"), {lockFile, QStringLiteral("cat")});
    QM_ASSERT_EVENTUALLY(lockIsHeldElsewhere(lockFile), 10000);
    test::LogCapture logs;
    defaults.setString(keys::kLanguage, QStringLiteral("tr"));
    defaults.setBool(keys::kOnboardingComplete, true);
    defaults.sync();
    QCoreApplication::processEvents();

    EXPECT_EQ(defaults.string(keys::kLanguage), QStringLiteral("tr"));
    EXPECT_TRUE(defaults.boolValue(keys::kOnboardingComplete));
    // Nothing was written past the lock.
    EXPECT_EQ(languageInFile(file), QStringLiteral("en"));
    EXPECT_EQ(logs.countContaining(QStringLiteral("[Defaults] Could not lock quillmoor.ini.lock")), 1);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    QM_ASSERT_EVENTUALLY(languageInFile(file) == QStringLiteral("tr"), 10000);
    EXPECT_TRUE(Defaults(file).boolValue(keys::kOnboardingComplete));
    EXPECT_EQ(logs.countContaining(QStringLiteral("[Defaults] Could not lock")), 1);

    // Once written, a later change goes out at once again.
    defaults.setString(keys::kLanguage, QStringLiteral("en"));
    EXPECT_EQ(languageInFile(file), QStringLiteral("en"));
}

namespace {

// The lock as another program holds it: flock() locks belong to an open
// file description, so one opened here conflicts with the settings' own.
class LockHolder
{
public:
    explicit LockHolder(const QString &lockFile)
        : m_fd(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~LockHolder() { release(); }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool held = false;

private:
    int m_fd;
};

// Notes when each timer fires, in milliseconds since it was made: every
// firing wakes the main thread.
class WakeRecorder : public test::ManualScheduler
{
public:
    explicit WakeRecorder(ManualClock &clock)
        : ManualScheduler(clock)
        , m_clock(clock)
        , m_start(clock.now())
    {
    }
    TimerPtr every(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        return ManualScheduler::every(interval, noted(std::move(tick)));
    }
    TimerPtr after(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        return ManualScheduler::after(delay, noted(std::move(work)));
    }
    QList<qint64> wakes;

private:
    std::function<void()> noted(std::function<void()> callback)
    {
        return [this, callback = std::move(callback)] {
            wakes.append(m_start.msecsTo(m_clock.now()));
            callback();
        };
    }
    ManualClock &m_clock;
    QDateTime m_start;
};

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

// A lock held for long must not keep waking the main thread: the tries come
// twice as far apart each time, up to a few seconds apart. Once the lock is
// free, the next try writes and no timer is left.
TEST(Defaults, WhileAnotherProgramHoldsTheLockTheTriesComeEverFurtherApart)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    ManualClock clock;
    WakeRecorder scheduler(clock);
    Defaults defaults(file, scheduler);
    defaults.setString(keys::kLanguage, QStringLiteral("en"));
    LockHolder holder(file + QStringLiteral(".lock"));
    ASSERT_TRUE(holder.held);

    defaults.setString(keys::kLanguage, QStringLiteral("tr"));
    scheduler.advance(30000);
    EXPECT_EQ(scheduler.wakes, (QList<qint64>{200, 600, 1400, 3000, 6200, 11200, 16200, 21200, 26200}));
    EXPECT_EQ(languageInFile(file), QStringLiteral("en"));

    holder.release();
    scheduler.advance(5000);
    EXPECT_EQ(scheduler.wakes.size(), 10);
    EXPECT_EQ(languageInFile(file), QStringLiteral("tr"));
    EXPECT_EQ(scheduler.activeTimers(), 0);
}

// When the program ends, a change still waiting for the lock waits a moment
// more, asleep between tries: it goes under the lock once that is free, and
// without it, saying so, when another program still holds it after the wait.
TEST(Defaults, AtTheEndAWaitingChangeWaitsAMomentForTheLockThenGoesWithoutIt)
{
    using namespace std::chrono;
    const QString withoutLock = QStringLiteral("[Defaults] Another program still holds quillmoor.ini.lock as the "
                                               "program ends; the waiting settings are written without the lock");
    for (const bool freedDuringTheWait : {true, false}) {
        SCOPED_TRACE(freedDuringTheWait ? "freed during the wait" : "held throughout");
        test::TempEnv env;
        const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
        ManualClock clock;
        test::ManualScheduler scheduler(clock);
        auto defaults = std::make_unique<Defaults>(file, scheduler);
        defaults->setString(keys::kLanguage, QStringLiteral("en"));
        LockHolder holder(file + QStringLiteral(".lock"));
        ASSERT_TRUE(holder.held);
        defaults->setString(keys::kLanguage, QStringLiteral("tr"));
        test::LogCapture logs;

        std::optional<QString> beforeTheLockWasFreed;
        std::thread other([&] {
            if (!freedDuringTheWait)
                return;
            std::this_thread::sleep_for(milliseconds(50));
            beforeTheLockWasFreed = languageInFile(file);
            holder.release();
        });
        const steady_clock::time_point start = steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        defaults.reset();
        const steady_clock::duration waited = steady_clock::now() - start;
        const double cpu = threadCpuSeconds() - cpuStart;
        other.join();

        EXPECT_EQ(languageInFile(file), QStringLiteral("tr"));
        // Asleep between tries: a wait that spun would take the whole second.
        EXPECT_LT(cpu, 0.2);
        if (freedDuringTheWait) {
            EXPECT_EQ(beforeTheLockWasFreed, QStringLiteral("en"));
            EXPECT_LT(waited, Defaults::kLockPatienceAtQuit);
            EXPECT_FALSE(logs.contains(withoutLock));
        } else {
            EXPECT_GE(waited, Defaults::kLockPatienceAtQuit);
            // Bounded: the end of the program does not wait on the holder.
            EXPECT_LT(waited, seconds(5));
            EXPECT_EQ(logs.count(withoutLock), 1);
        }
    }
}

namespace {

QVariantMap settingsIn(const QString &file)
{
    return Defaults::decode(readStoredFile(file, kMaxSettingsFileBytes, u"[Test]").value_or(QByteArray()));
}

} // namespace

// A program held for good is started again in place, in the same process,
// and nothing it held in memory is left. The changes that waited for the
// lock wait on in the new run (where reads see them) and reach the files once
// the locks are free, removals too; a change the new run makes itself is
// newer and wins over the one that waited.
TEST(Defaults, ChangesWaitingForTheLockWaitOnAcrossAStartAgainInPlace)
{
    test::TempEnv env;
    const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
    const QString profileFile = env.path(QStringLiteral("data/settings.ini"));
    ManualClock clock;
    test::ManualScheduler heldScheduler(clock);
    test::ManualScheduler againScheduler(clock);
    auto held = std::make_unique<Defaults>(file, profileFile, heldScheduler);
    held->setString(keys::kLanguage, QStringLiteral("en"));
    held->setBool(keys::kOnboardingComplete, true);
    held->setString(keys::kApiBaseUrl, QStringLiteral("https://a.example"));
    held->setString(keys::kHostsHash, QStringLiteral("h1"));
    LockHolder sharedLock(file + QStringLiteral(".lock"));
    LockHolder profileLock(profileFile + QStringLiteral(".lock"));
    ASSERT_TRUE(sharedLock.held && profileLock.held);

    held->setString(keys::kLanguage, QStringLiteral("tr"));
    held->remove(keys::kOnboardingComplete);
    held->setString(keys::kApiBaseUrl, QStringLiteral("https://b.example"));
    held->setString(keys::kHostsHash, QStringLiteral("h2"));
    EXPECT_EQ(test::fileMode(Defaults::waitingFileOf(file)), 0600);
    EXPECT_EQ(test::fileMode(Defaults::waitingFileOf(profileFile)), 0600);
    EXPECT_EQ(settingsIn(file).value(QLatin1String(keys::kLanguage)), QStringLiteral("en"));

    // The held run never runs again; the run started in its place makes its
    // settings anew, in the same process.
    Defaults again(file, profileFile, againScheduler);
    EXPECT_EQ(again.string(keys::kLanguage), QStringLiteral("tr"));
    EXPECT_FALSE(again.contains(keys::kOnboardingComplete));
    EXPECT_EQ(again.string(keys::kHostsHash), QStringLiteral("h2"));
    again.setString(keys::kApiBaseUrl, QStringLiteral("https://c.example"));
    againScheduler.advance(1000);
    EXPECT_EQ(settingsIn(file).value(QLatin1String(keys::kLanguage)), QStringLiteral("en"));

    sharedLock.release();
    profileLock.release();
    againScheduler.advance(Defaults::kLongestRetry.count());
    const QVariantMap shared = settingsIn(file);
    EXPECT_EQ(shared.value(QLatin1String(keys::kLanguage)), QStringLiteral("tr"));
    EXPECT_FALSE(shared.contains(QLatin1String(keys::kOnboardingComplete)));
    EXPECT_EQ(shared.value(QLatin1String(keys::kApiBaseUrl)), QStringLiteral("https://c.example"));
    EXPECT_EQ(settingsIn(profileFile).value(QLatin1String(keys::kHostsHash)), QStringLiteral("h2"));
    EXPECT_FALSE(QFileInfo::exists(Defaults::waitingFileOf(file)));
    EXPECT_FALSE(QFileInfo::exists(Defaults::waitingFileOf(profileFile)));
    EXPECT_EQ(againScheduler.activeTimers(), 0);
}

// Waiting changes are taken back only by the process that left them, and
// only from a private regular file of sensible size. Another running
// program's stay where they are; those of a run that ended without writing
// them are removed unread, since what was written since may be newer.
TEST(Defaults, OnlyTheSameProcessTakesBackItsWaitingChanges)
{
    enum class Left { There, Removed, MovedAside };
    struct Case
    {
        const char *name;
        // The waiting file's name after "quillmoor.ini.waiting-"; empty:
        // this process's.
        QByteArray mark;
        std::function<void(const QString &path, const QByteArray &bytes)> plant;
        bool taken;
        Left left;
    };
    const auto privateFile
        = [](const QString &path, const QByteArray &bytes) { ASSERT_TRUE(writeFileAtomically(path, bytes)); };
    const auto withMode = [](mode_t mode) {
        return [mode](const QString &path, const QByteArray &bytes) {
            ASSERT_TRUE(writeFileAtomically(path, bytes));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        };
    };
    const Case cases[] = {
        {"this process's", {}, privateFile, true, Left::Removed},
        {"a run that has ended", "999999999-1", privateFile, false, Left::Removed},
        // The temporary file of a write that never ended.
        {"a write of a run that has ended, left half done", "999999999-1.AbCd12", privateFile, false, Left::Removed},
        {"another program that runs", ProcessMark::of(::getppid()), privateFile, false, Left::There},
        {"a file others may read", {}, withMode(0644), false, Left::MovedAside},
        {"a file others may write", {}, withMode(0620), false, Left::MovedAside},
        {"a huge file",
         {},
         [](const QString &path, const QByteArray &bytes) {
             ASSERT_TRUE(writeFileAtomically(path, bytes + QByteArray(kMaxSettingsFileBytes, '\n')));
         },
         false,
         Left::MovedAside},
        {"a FIFO",
         {},
         [](const QString &path, const QByteArray &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         false,
         Left::MovedAside},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        const QString file = env.path(QStringLiteral("config/quillmoor.ini"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(
            writeFileAtomically(file, Defaults::encode({{QLatin1String(keys::kLanguage), QStringLiteral("en")}})));
        const QString waiting = c.mark.isEmpty() ? Defaults::waitingFileOf(file)
                                                 : file + QStringLiteral(".waiting-") + QString::fromLatin1(c.mark);
        c.plant(waiting, Defaults::encode({{QLatin1String(keys::kLanguage), QStringLiteral("tr")}}));

        Defaults defaults(file);
        EXPECT_EQ(defaults.string(keys::kLanguage), c.taken ? QStringLiteral("tr") : QStringLiteral("en"));
        EXPECT_EQ(languageInFile(file), c.taken ? QStringLiteral("tr") : QStringLiteral("en"));
        EXPECT_EQ(QFileInfo::exists(waiting), c.left == Left::There);
        EXPECT_EQ(QFileInfo::exists(waiting + QStringLiteral(".refused")), c.left == Left::MovedAside);
    }
}

TEST(Text, StrictUtf8AndUpperCaseUuids)
{
    EXPECT_EQ(decodeUtf8Strict("ok \xc3\xa7"), QStringLiteral("ok ç"));
    EXPECT_FALSE(decodeUtf8Strict("bad \xff").has_value());
    EXPECT_FALSE(decodeUtf8Strict("cut \xc3").has_value());
    EXPECT_FALSE(decodeUtf8Strict("overlong \xc0\xaf").has_value());

    const QString id = newUuidString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_NE(id, newUuidString());
}
