#include "Hosts/HostsSection.h"
#include "Platform/Defaults.h"
#include "Services/HostsFileService.h"
#include "Services/HostsHelperRunner.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/TempEnv.h"

#include "Hosts/HostsFileEditor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

const QByteArray kBase = "127.0.0.1 localhost\n::1 localhost ip6-localhost\n# printers\n10.0.0.7 printer\n";
const QString kTestHelper = QStringLiteral(QM_TEST_HELPER_BINARY);
const QString kReleaseHelper = QStringLiteral(QM_RELEASE_HELPER_BINARY);
const QString kProfile = QStringLiteral("0123456789abcdef");

struct HelperRun
{
    int exitCode = -1;
    QByteArray errors;
    QByteArray output;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_ino;
}

class HostsHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBase);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }

    HelperRun helper(const QStringList &arguments, const QByteArray &input = {},
                     const QProcessEnvironment &extra = QProcessEnvironment())
    {
        // Never the machine's own file: every run here edits a scratch file.
        EXPECT_FALSE(path.startsWith(QStringLiteral("/etc")));
        QProcess process;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("QM_TEST_HOSTS_FILE"), path);
        for (const QString &name : extra.keys())
            environment.insert(name, extra.value(name));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError(),
                process.readAllStandardOutput()};
    }

    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // Temporary files and journals of the helper still in the folder.
    QStringList leftovers() const
    {
        return QDir(dir.path())
            .entryList({QStringLiteral(".hosts*.quillmoor-*")}, QDir::Files | QDir::Hidden)
            .filter(QRegularExpression(QStringLiteral("^(?!.*-lock$)")));
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("hosts"));
    QString program = kTestHelper;
    QByteArray section = HostsSection::generateHostsEntries({"example.com", "youtube.com"});
    // The section as the helper writes it for this user and profile.
    QByteArray written = HostsSection::ownedSection(section, {uint(::getuid()), kProfile.toLatin1()});
};

} // namespace

TEST_F(HostsHelperTest, AppliesAndRemovesTheSectionAtomically)
{
    const ino_t before = inodeOf(path);
    HelperRun run = helper({"apply", kProfile}, section);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_EQ(readAll(path), kBase + written);
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(test::fileMode(path), 0644);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".hosts.quillmoor-lock"), QStringLiteral("hosts")}));

    run = helper({"apply", kProfile}, section);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + written);

    run = helper({"remove", kProfile});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(readAll(path), kBase);
}

TEST_F(HostsHelperTest, RunAsRootKeepsOwnerAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the helper runs as root; this check needs root too";
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(::chown(file.constData(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(file.constData(), 0604), 0);
    const ino_t before = inodeOf(path);

    const HelperRun run = helper({"apply", kProfile}, section);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_NE(st.st_ino, before);
    EXPECT_EQ(readAll(path), kBase + written);
}

TEST_F(HostsHelperTest, RefusesInputItMustNotWrite)
{
    const QByteArray head = "\n# Quillmoor Protected Sites\n";
    const QByteArray tail = "# End Quillmoor\n";
    struct Case
    {
        const char *name;
        QByteArray input;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"a plain host line", "127.0.0.1 example.com\n"},
        {"another address", head + "0.0.0.0 example.com\n" + tail},
        {"a line of another kind", head + "10.0.0.1 router\n" + tail},
        {"a hidden second line", head + "127.0.0.1 a.com\n" + tail + "10.6.6.6 bank.example\n"},
        {"an end marker inside", head + "127.0.0.1 a.com\n" + tail + "127.0.0.1 b.com\n" + tail},
        {"shell text", head + "127.0.0.1 a.com'; rm -rf /; '\n" + tail},
        {"capitals", head + "127.0.0.1 Example.com\n" + tail},
        {"underscore", head + "127.0.0.1 my_site.com\n" + tail},
        {"carriage return", head + "127.0.0.1 a.com\r\n" + tail},
        {"out of order", head + "127.0.0.1 b.com\n127.0.0.1 a.com\n" + tail},
        {"too large", head + QByteArray(HostsSection::kMaxSectionBytes, 'a') + "\n" + tail},
    };
    const ino_t before = inodeOf(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HelperRun run = helper({"apply", kProfile}, c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains("refused")) << run.errors.constData();
        EXPECT_EQ(readAll(path), kBase);
        EXPECT_EQ(inodeOf(path), before);
    }
}

TEST_F(HostsHelperTest, TakesOnlyItsFixedCommands)
{
    const QList<QStringList> commandLines = {
        {},
        {"install"},
        {"--help"},
        {"apply", "/etc/passwd"},
        {"remove", kProfile, "extra"},
        {"APPLY", kProfile},
        // The profile tag: required, and a short token of lower-case letters
        // and digits only.
        {"apply"},
        {"remove"},
        {"apply", ""},
        {"apply", "Profile"},
        {"apply", "a-b"},
        {"apply", "a b"},
        {"apply", "../hosts"},
        {"apply", "x\n127.0.0.1 y"},
        {"apply", QString(33, u'a')},
        // Gone profiles: at least one, each a tag, never the caller's own,
        // at most as many as one edit takes.
        {"apply", kProfile, "gone"},
        {"apply", kProfile, "gone", "Work"},
        {"apply", kProfile, "gone", kProfile},
        {"apply", kProfile, "gone", "work", "take-over-untagged"},
        QStringList{"apply", kProfile, "gone"}
            + QStringList(HostsFileEditor::kMaxGoneProfiles + 1, QStringLiteral("work")),
    };
    for (const QStringList &arguments : commandLines) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(helper(arguments, section).exitCode, 64);
        EXPECT_EQ(readAll(path), kBase);
    }
}

// Each caller keeps a section of its own: the user is the one polkit
// authenticated (PKEXEC_UID, for a helper running as root) or the one running
// it, never an argument; the profile is the caller's tag. One caller's apply
// and remove leave every other section as it stands.
TEST_F(HostsHelperTest, EachUserAndProfileHasAPartOfItsOwn)
{
    const QByteArray other = HostsSection::generateHostsEntries({"other.example"});
    const auto owned = [](const QByteArray &text, uint uid, const QString &profile) {
        return HostsSection::ownedSection(text, {uid, profile.toLatin1()});
    };
    const uint me = uint(::getuid());
    const QString work = QStringLiteral("work");
    ASSERT_EQ(helper({"apply", kProfile}, section).exitCode, 0);
    ASSERT_EQ(helper({"apply", work}, other).exitCode, 0);
    ASSERT_EQ(helper({"apply", kProfile}, section).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + owned(other, me, work) + owned(section, me, kProfile));
    ASSERT_EQ(helper({"remove", kProfile}).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + owned(other, me, work));

    if (me != 0)
        GTEST_SKIP() << "PKEXEC_UID names the caller only to a helper running as root";
    QProcessEnvironment asUser;
    asUser.insert(QStringLiteral("PKEXEC_UID"), QStringLiteral("1001"));
    ASSERT_EQ(helper({"apply", work}, section, asUser).exitCode, 0);
    const QByteArray both = kBase + owned(other, 0, work) + owned(section, 1001, work);
    EXPECT_EQ(readAll(path), both);
    ASSERT_EQ(helper({"remove", work}).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + owned(section, 1001, work));
    ASSERT_EQ(helper({"apply", work}, other).exitCode, 0);
    ASSERT_EQ(helper({"remove", work}, {}, asUser).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + owned(other, 0, work));

    for (const char *notAUser : {"", "x", "-1", "1001 ", "1e3", "99999999999"}) {
        SCOPED_TRACE(notAUser);
        QProcessEnvironment forged;
        forged.insert(QStringLiteral("PKEXEC_UID"), QLatin1String(notAUser));
        EXPECT_EQ(helper({"remove", work}, {}, forged).exitCode, 64);
        EXPECT_EQ(readAll(path), kBase + owned(other, 0, work));
    }
}

// The sections of the caller's gone profiles go in the same run as its own
// section: only the caller's user's, whatever tags another user has.
TEST_F(HostsHelperTest, GoneProfilesGoInTheSameRun)
{
    const QByteArray other = HostsSection::generateHostsEntries({"other.example"});
    const auto owned = [&other](uint uid, const char *profile) {
        return HostsSection::ownedSection(other, {uid, profile});
    };
    const uint me = uint(::getuid());
    writeFile(path, kBase + owned(me, "gone1") + owned(me + 1, "gone1") + owned(me, "kept") + owned(me, "gone2"));
    const HelperRun run = helper({"apply", kProfile, "gone", "gone1", "gone2", "gone3"}, section);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(readAll(path), kBase + owned(me + 1, "gone1") + owned(me, "kept") + written);
}

TEST_F(HostsHelperTest, TestBuildNeedsAnAbsolutePath)
{
    for (const QString &file : {QString(), QStringLiteral("hosts")}) {
        QProcess process;
        QProcessEnvironment environment;
        if (!file.isEmpty())
            environment.insert(QStringLiteral("QM_TEST_HOSTS_FILE"), file);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(program, {"remove", kProfile});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 64);
    }
}

TEST_F(HostsHelperTest, SuccessIsTheWriteNotTheCacheFlush)
{
    QProcessEnvironment flush;
    flush.insert(QStringLiteral("QM_TEST_FLUSH_COMMAND"), QStringLiteral("/bin/false"));
    EXPECT_EQ(helper({"apply", kProfile}, section, flush).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase + written);
    EXPECT_EQ(helper({"remove", kProfile}, {}, flush).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase);
}

TEST_F(HostsHelperTest, LargeSectionsArriveWhole)
{
    QStringList domains;
    for (int i = 0; i < 50000; ++i)
        domains.append(QStringLiteral("site%1.example.org").arg(i));
    const QByteArray large = HostsSection::generateHostsEntries(domains);
    ASSERT_GT(large.size(), 8 << 20);
    const HelperRun run = helper({"apply", kProfile}, large);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(readAll(path), kBase + HostsSection::ownedSection(large, {uint(::getuid()), kProfile.toLatin1()}));
}

TEST_F(HostsHelperTest, LoneMarkerIsDroppedWithADiagnostic)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("# Quillmoor Protected Sites\n# mine\n127.0.0.1 mine.example\n");
    file.close();
    const HelperRun run = helper({"apply", kProfile}, section);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains("line 5")) << run.errors.constData();
    EXPECT_EQ(readAll(path), kBase + "# mine\n127.0.0.1 mine.example\n" + written);
}

// What a write cut short by an earlier version left: the start of a section,
// its block lines, the last one cut off. They are ours, and go.
TEST_F(HostsHelperTest, LeftoversAfterALoneStartMarkerGo)
{
    writeFile(path, kBase + "\n# Quillmoor Protected Sites\n127.0.0.1 a.example\n127.0.0.1 b.exa");
    for (const char *command : {"apply", "remove"}) {
        SCOPED_TRACE(command);
        const HelperRun run = helper({command, kProfile}, section);
        EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
        EXPECT_EQ(readAll(path), kBase + (QByteArray(command) == "apply" ? written : QByteArray()));
        writeFile(path, kBase + "\n# Quillmoor Protected Sites\n127.0.0.1 a.example\n127.0.0.1 b.exa");
    }
    const HelperRun run = helper({"remove", kProfile});
    EXPECT_TRUE(run.errors.contains("removed 2 block line(s)")) << run.errors.constData();
}

// Sections nobody's program removes any more: of a profile that is gone (a
// data folder moved or thrown away), of another user (an account deleted),
// the unmarked one of an earlier version. The administrator, running the
// helper as root directly, lists them and takes out those of a profile, of
// a user, or all; the users' own way in (pkexec, which names the user it
// runs for) may not. A user's own write leaves the unmarked section alone
// unless it says it wrote it.
TEST_F(HostsHelperTest, TheAdministratorListsAndPurgesPartsNoProgramRemoves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the administrator's commands need root";
    const uint me = ::getuid();
    const auto sectionOf = [](const char *domain, uint uid, const char *profile) {
        return HostsSection::ownedSection(HostsSection::generateHostsEntries({QString::fromLatin1(domain)}),
                                          {uid, profile});
    };
    const QByteArray untagged = HostsSection::generateHostsEntries({"old.example"});
    const QByteArray gone = sectionOf("gone.example", me, "9999aaaa");
    const QByteArray otherUser = sectionOf("other.example", 4242, "bbbb1111");
    const QByteArray mine = HostsSection::ownedSection(section, {me, kProfile.toLatin1()});
    const QByteArray full = kBase + untagged + gone + otherUser + mine;
    writeFile(path, full);

    HelperRun run = helper({"list"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(run.output,
              QByteArray("unmarked (an earlier version's): 7 host line(s)\n"
                         "user ")
                  + QByteArray::number(me) + ", profile 9999aaaa: 7 host line(s)\n"
                  + "user 4242, profile bbbb1111: 7 host line(s)\n" + "user " + QByteArray::number(me) + ", profile "
                  + kProfile.toLatin1() + ": "
                  + QByteArray::number(HostsSection::generateHosts({"example.com", "youtube.com"}).size())
                  + " host line(s)\n");

    // Never through pkexec, whoever asks.
    QProcessEnvironment throughPkexec;
    throughPkexec.insert(QStringLiteral("PKEXEC_UID"), QString::number(me));
    for (const QStringList &arguments : {QStringList{"list"}, QStringList{"purge", "all"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        run = helper(arguments, {}, throughPkexec);
        EXPECT_EQ(run.exitCode, 77);
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_EQ(readAll(path), full);
    }
    for (const QStringList &arguments :
         {QStringList{"purge", "user", "abc"}, QStringList{"purge", "profile", "/etc"}, QStringList{"purge"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(helper(arguments).exitCode, 64);
        EXPECT_EQ(readAll(path), full);
    }

    struct Step
    {
        QStringList arguments;
        QByteArray input;
        QByteArray fileAfter;
    };
    const Step steps[] = {
        {{"purge", "profile", "9999aaaa"}, {}, kBase + untagged + otherUser + mine},
        {{"purge", "user", "4242"}, {}, kBase + untagged + mine},
        {{"apply", kProfile}, section, kBase + untagged + mine},
        {{"apply", kProfile, "take-over-untagged"}, section, kBase + mine},
        {{"purge", "all"}, {}, kBase},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.arguments.join(u' ').toStdString());
        run = helper(step.arguments, step.input);
        EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
        EXPECT_EQ(readAll(path), step.fileAfter);
    }
}

TEST_F(HostsHelperTest, StaleTemporariesAreRemovedFirst)
{
    const QStringList stale = {QStringLiteral(".hosts.quillmoor-Xy12Zq"), QStringLiteral(".hosts.quillmoor-000000")};
    for (const QString &name : stale)
        writeFile(dir.filePath(name), QByteArray(2 << 20, '#'));
    const HelperRun run = helper({"apply", kProfile}, section);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_TRUE(run.errors.contains("removed 2 temporary file(s)")) << run.errors.constData();
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(readAll(path), kBase + written);
}

// A FIFO would hold a blocking open until someone writes to it; a device
// may never end. Refused at once with a clear error, also behind a link.
TEST_F(HostsHelperTest, SpecialFilesAreRefusedWithoutBlocking)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString linkToFifo = dir.filePath(QStringLiteral("link-to-fifo"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString linkToDevice = dir.filePath(QStringLiteral("link-to-zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToDevice));
    for (const QString &target : {fifo, linkToFifo, linkToDevice}) {
        for (const char *command : {"apply", "remove"}) {
            SCOPED_TRACE((QFileInfo(target).fileName() + u' ' + QLatin1String(command)).toStdString());
            path = target;
            const HelperRun run = helper({command, kProfile}, section);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.errors.contains("not a regular file")) << run.errors.constData();
        }
    }
}

// The lock is a file only root may open (here: only this test's user), so
// nobody else can stall the helper; a wait for it ends, and so does a run
// past its own limit.
TEST_F(HostsHelperTest, LockWaitAndRunAreBounded)
{
    const QString lock = dir.filePath(QStringLiteral("quillmoor-hosts-helper.lock"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QM_TEST_LOCK_FILE"), lock);
    ASSERT_EQ(helper({"apply", kProfile}, section, environment).exitCode, 0);
    EXPECT_EQ(test::fileMode(lock), 0600);

    const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct Case
    {
        const char *name;
        const char *lockWaitMs;
        const char *runLimitMs;
        const char *says;
    };
    const Case cases[] = {
        {"the wait for the lock ends", "200", "60000", "gave up after 200 ms"},
        {"the run ends itself", "60000", "300", "took longer than it may"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment bounded = environment;
        bounded.insert(QStringLiteral("QM_TEST_LOCK_WAIT_MS"), QLatin1String(c.lockWaitMs));
        bounded.insert(QStringLiteral("QM_TEST_RUN_LIMIT_MS"), QLatin1String(c.runLimitMs));
        const HelperRun run = helper({"remove", kProfile}, {}, bounded);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.constData();
        EXPECT_EQ(readAll(path), kBase + written);
    }
    ::close(held);
    EXPECT_EQ(helper({"remove", kProfile}, {}, environment).exitCode, 0);
    EXPECT_EQ(readAll(path), kBase);
}

// The attack the lock file ends: an unprivileged user holds a lock on the
// hosts file, which everyone can open, for ten minutes. The helper does not
// wait for it, and the user cannot open the helper's own lock.
TEST_F(HostsHelperTest, UnprivilegedUserCannotStallTheHelper)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the lock holder as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString lock = dir.filePath(QStringLiteral("quillmoor-hosts-helper.lock"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QM_TEST_LOCK_FILE"), lock);
    ASSERT_EQ(helper({"remove", kProfile}, {}, environment).exitCode, 0);

    const QStringList asNobody
        = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", "/usr/bin/flock", "--exclusive"};
    QProcess ownLock;
    ownLock.start(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList{"--nonblock", lock, "/bin/true"});
    ASSERT_TRUE(ownLock.waitForFinished(60000));
    EXPECT_NE(ownLock.exitCode(), 0) << "another user could open the helper's lock";

    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList{path, "/bin/sleep", "600"});
    ASSERT_TRUE(holder.waitForStarted());
    // Wait until the lock is really held.
    const QByteArray file = QFile::encodeName(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&file] {
            const int probe = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
            ::close(probe);
            return held;
        },
        30000));

    const HelperRun run = helper({"apply", kProfile}, section, environment);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(readAll(path), kBase + written);
    holder.kill();
    holder.waitForFinished();
}

namespace {

enum class WritePath { Rename, ThroughLink, BindMountedOverItself };

struct KillCase
{
    const char *name;
    WritePath writePath;
};

std::ostream &operator<<(std::ostream &out, const KillCase &c)
{
    return out << c.name;
}

class HostsHelperKillTest : public HostsHelperTest, public ::testing::WithParamInterface<KillCase>
{
};

} // namespace

// kill -9 at moments spread over the helper's whole run, one round for each
// stretch of it (a random moment inside the stretch): each leaves the old
// file or the new one whole, once the next run has begun (its first step
// is what HostsFileEditor::recover() does), and nothing else behind; and a
// change made by hand between the kill and the next run stays.
TEST_P(HostsHelperKillTest, KilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    const WritePath writePath = GetParam().writePath;
    QString edited = path; // what the helper is told to edit
    QString program = kTestHelper;
    QStringList arguments = {"apply", kProfile};
    if (writePath == WritePath::ThroughLink) {
        edited = dir.filePath(QStringLiteral("hosts-link"));
        ASSERT_TRUE(QFile::link(path, edited));
    } else if (writePath == WritePath::BindMountedOverItself) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root for a private mount namespace";
        // The file is mounted over itself in a namespace of the helper's own:
        // the helper sees a mount point, this test the same file.
        program = QStringLiteral("/usr/bin/unshare");
        arguments = {"--mount", "--propagation",
                     "private", "/bin/sh",
                     "-c",      "mount --bind \"$0\" \"$0\" && exec \"$1\" apply \"$2\"",
                     path,      kTestHelper,
                     kProfile};
        QProcess probe;
        probe.start(program,
                    {"--mount", "--propagation", "private", "/bin/sh", "-c", "mount --bind \"$0\" \"$0\"", path});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            GTEST_SKIP() << "no private mount namespace here: " << probe.readAllStandardError().constData();
    }
    ASSERT_FALSE(edited.startsWith(QStringLiteral("/etc")));

    // Two sections of different sizes, so the file grows and shrinks.
    QByteArray sections[2];
    QString inputs[2];
    for (int i = 0; i < 2; ++i) {
        QStringList domains;
        for (int d = 0; d < (i == 0 ? 12000 : 4000); ++d)
            domains.append(QStringLiteral("site%1.example-%2.org").arg(d).arg(i));
        sections[i] = HostsSection::generateHostsEntries(domains);
        inputs[i] = dir.filePath(QStringLiteral("section-%1").arg(i));
        writeFile(inputs[i], sections[i]);
    }
    const auto start = [&](int which) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("QM_TEST_HOSTS_FILE"), edited);
        process->setProcessEnvironment(environment);
        process->setStandardInputFile(inputs[which]);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    };

    // A whole run sets how long the rounds' moments spread over.
    QElapsedTimer clock;
    clock.start();
    auto whole = start(0);
    ASSERT_TRUE(whole->waitForFinished(60000));
    ASSERT_EQ(whole->exitCode(), 0) << whole->readAllStandardError().constData();
    if (writePath == WritePath::BindMountedOverItself) {
        EXPECT_TRUE(whole->readAllStandardError().contains("mount point"));
    }
    const qint64 wholeRunUs = clock.nsecsElapsed() / 1000;

    // The run and a tenth beyond it, cut into as many stretches as there
    // are rounds: every part of the run is covered once, whatever the
    // machine's speed, and the rounds are bounded (the case's time limit in
    // the build counts on it).
    constexpr int kRounds = 24;
    const qint64 spanUs = wholeRunUs * 11 / 10;
    std::mt19937 random(std::random_device{}());
    int cutShort = 0;
    int editedOverAJournal = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int which = (round + 1) % 2;
        const QByteArray old = readAll(path);
        const QByteArray fresh
            = HostsSection::replaceSection(old, sections[which], {uint(::getuid()), kProfile.toLatin1()}).text;
        const qint64 from = spanUs * round / kRounds;
        std::uniform_int_distribution<qint64> moment(from, std::max(from, spanUs * (round + 1) / kRounds - 1));
        const qint64 delayUs = moment(random);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", killed after " << delayUs << " us");

        auto process = start(which);
        QThread::usleep(quint64(delayUs));
        process->kill();
        ASSERT_TRUE(process->waitForFinished(60000));
        if (process->exitStatus() == QProcess::CrashExit)
            ++cutShort;

        // Every other round, and every round whose rewrite in place was cut
        // short (its journal is still there), the administrator adds a line
        // before the next run: whatever the killed run left, the next run
        // keeps that edit.
        const bool journalLeft = !QDir(dir.path())
                                      .entryList({QStringLiteral("*.quillmoor-journal")}, QDir::Hidden | QDir::Files)
                                      .isEmpty();
        const bool administratorEdits = round % 2 == 1 || journalLeft;
        if (administratorEdits && journalLeft)
            ++editedOverAJournal;
        QByteArray edit;
        if (administratorEdits) {
            edit = readAll(path) + "10.9.8." + QByteArray::number(round) + " added-by-hand.lan\n";
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(edit), edit.size());
        }

        const HostsFileEditor::Outcome next = HostsFileEditor::recover(HostsFileEditor::scratch(edited));
        ASSERT_TRUE(next.ok) << next.error.toStdString();
        const QByteArray after = readAll(path);
        if (administratorEdits) {
            ASSERT_EQ(after, edit) << "the edit made after the killed run was overwritten";
        } else {
            ASSERT_TRUE(after == old || after == fresh) << "neither the old file nor the new one: " << after.size()
                                                        << " bytes, old " << old.size() << ", new " << fresh.size();
        }
        EXPECT_EQ(leftovers(), QStringList());
    }
    EXPECT_GT(cutShort, 0);
    RecordProperty("rounds_cut_short", cutShort);
    RecordProperty("rounds_edited_over_a_journal", editedOverAJournal);
}

INSTANTIATE_TEST_SUITE_P(WritePaths, HostsHelperKillTest,
                         ::testing::Values(KillCase{"ReplacedByRename", WritePath::Rename},
                                           KillCase{"RewrittenThroughALink", WritePath::ThroughLink},
                                           KillCase{"BindMountedOverItself", WritePath::BindMountedOverItself}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostsHelperTest, FailedWriteIsReported)
{
    path = dir.filePath(QStringLiteral("missing-folder/hosts"));
    const HelperRun run = helper({"apply", kProfile}, section);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.errors.isEmpty());
}

// The release build edits /etc/hosts and nothing else: no test switch is in
// it, and it refuses bad input before it opens any file.
TEST(HostsHelperRelease, HasTheSystemFileBuiltInAndNoTestSwitch)
{
    const QByteArray binary = readAll(kReleaseHelper);
    EXPECT_TRUE(binary.contains("/etc/hosts"));
    EXPECT_FALSE(binary.contains("QM_TEST_HOSTS_FILE"));
    EXPECT_FALSE(binary.contains("QM_TEST_FLUSH_COMMAND"));

    QProcess process;
    process.start(kReleaseHelper, {"apply", kProfile});
    process.write("not a section\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    process.start(kReleaseHelper, {"apply", "/tmp/elsewhere"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 64);
}

// The application's runner, as it works when the application is root: the
// helper runs directly with the section on its standard input, and the
// result comes back through the event loop.
class HostsHelperRunnerTest : public HostsHelperTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "without root the runner goes through pkexec";
        HostsHelperTest::SetUp();
    }

    // The runner gives the helper no environment, so a wrapper names the file.
    QString wrapper(const QString &body)
    {
        const QString script = dir.filePath(QStringLiteral("helper.sh"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return script;
    }

    HostsEditRunner::Result runAndWait(HostsHelperRunner &runner, HostsEditRunner::Command command,
                                       const QByteArray &input)
    {
        std::optional<HostsEditRunner::Result> result;
        runner.run(command, kProfile.toLatin1(), input, HostsEditRunner::Untagged::Leave,
                   [&result](const HostsEditRunner::Result &r) { result = r; });
        EXPECT_FALSE(result.has_value()); // never answered before run() returns
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 60000));
        return result.value_or(HostsEditRunner::Result{});
    }
};

TEST_F(HostsHelperRunnerTest, RunsTheHelperWithTheSectionOnItsInput)
{
    HostsHelperRunner runner(
        wrapper(QStringLiteral("QM_TEST_HOSTS_FILE='%1' exec '%2' \"$@\"").arg(path, kTestHelper)));
    HostsEditRunner::Result result = runAndWait(runner, HostsEditRunner::Command::Apply, section);
    EXPECT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(readAll(path), kBase + written);

    result = runAndWait(runner, HostsEditRunner::Command::Apply, "refuse me");
    EXPECT_FALSE(result.ok);
    ASSERT_FALSE(result.messages.isEmpty());
    EXPECT_TRUE(result.messages.first().contains(QStringLiteral("refused")));

    result = runAndWait(runner, HostsEditRunner::Command::Remove, {});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(readAll(path), kBase);
}

// A helper that overruns (a password prompt left open, a run that hangs) is
// ended and its run reported as failed, within the runner's bounds.
TEST_F(HostsHelperRunnerTest, OverrunningRunsAreEndedAndReportedAsFailed)
{
    using namespace std::chrono_literals;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    struct Case
    {
        const char *name;
        const char *script;
        HostsHelperRunner::Limits limits;
        const char *says;
    };
    const Case cases[] = {
        {"never says it runs", "echo $$ > '%1'; exec sleep 600", {300ms, 60s}, "did not start within 0.3 s"},
        {"runs past its bound",
         "echo $$ > '%1'; echo running; exec sleep 600",
         {60s, 300ms},
         "did not finish within 0.3 s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile);
        HostsHelperRunner runner(wrapper(QString::fromLatin1(c.script).arg(pidFile)), c.limits);
        const HostsEditRunner::Result result = runAndWait(runner, HostsEditRunner::Command::Apply, section);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.messages.join(u'\n').contains(QLatin1String(c.says)))
            << result.messages.join(u'\n').toStdString();
        const pid_t pid = readAll(pidFile).trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0; }, 30000)) << "the helper still runs";
        EXPECT_EQ(readAll(path), kBase);
    }
}

// A development build handed a scratch file edits that file through the
// helper's test build, or refuses with the reason; whatever the value, the
// installed helper (which edits /etc/hosts) never runs. A relative name is a
// file in the working folder.
TEST_F(HostsHelperRunnerTest, AScratchFileSettingNeverFallsBackToTheSystemFile)
{
    test::SavedEnvironmentVariable savedScratch("QM_TEST_HOSTS_FILE");
    const QString startFolder = QDir::currentPath();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("runs")));
    const QString relativeFile = dir.filePath(QStringLiteral("runs/hosts"));
    writeFile(relativeFile, kBase);
    // Stands in for the installed helper: says so when it runs.
    const QString ranMarker = dir.filePath(QStringLiteral("installed-helper-ran"));
    const QString installed = wrapper(QStringLiteral("touch '%1'").arg(ranMarker));

    qputenv("QM_TEST_HOSTS_FILE", QByteArrayLiteral("/scratch"));
    if (!HostsHelperRunner::scratchHosts().set)
        GTEST_SKIP() << "a release build reads no scratch file";

    struct Case
    {
        const char *name;
        QByteArray value;
        QString editedFile; // empty: refused
        const char *says;
    };
    const Case cases[] = {
        {"absolute", QFile::encodeName(path), path, ""},
        {"relative", "runs/hosts", relativeFile, ""},
        {"empty", "", {}, "empty"},
        {"a folder", QFile::encodeName(dir.filePath(QStringLiteral("runs"))), {}, "folder"},
        {"a folder by its trailing slash", "runs/", {}, "folder"},
    };
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ranMarker);
        writeFile(path, kBase);
        writeFile(relativeFile, kBase);
        qputenv("QM_TEST_HOSTS_FILE", c.value);
        HostsHelperRunner runner(installed);
        EXPECT_EQ(runner.canRun(), !c.editedFile.isEmpty());
        const HostsEditRunner::Result result = runAndWait(runner, HostsEditRunner::Command::Apply, section);
        EXPECT_FALSE(QFile::exists(ranMarker)) << "the installed helper ran";
        EXPECT_EQ(result.ok, !c.editedFile.isEmpty()) << result.messages.join(u'\n').toStdString();
        if (c.editedFile.isEmpty()) {
            EXPECT_TRUE(result.messages.join(u'\n').contains(QLatin1String(c.says)))
                << result.messages.join(u'\n').toStdString();
            EXPECT_EQ(readAll(path), kBase);
            EXPECT_EQ(readAll(relativeFile), kBase);
        } else {
            EXPECT_EQ(readAll(c.editedFile), kBase + written);
        }
    }
    ASSERT_TRUE(QDir::setCurrent(startFolder));
}

// A relative scratch value is said once, with the file it names; an unusable
// one once an episode, as a write that could not be made, never as another
// program removing the section.
TEST_F(HostsHelperRunnerTest, TheScratchFileSettingIsSaidOnce)
{
    test::SavedEnvironmentVariable savedScratch("QM_TEST_HOSTS_FILE");
    qputenv("QM_TEST_HOSTS_FILE", QByteArrayLiteral("/scratch"));
    if (!HostsHelperRunner::scratchHosts().set)
        GTEST_SKIP() << "a release build reads no scratch file";
    test::LogCapture log;
    const QString startFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qputenv("QM_TEST_HOSTS_FILE", QByteArrayLiteral("hosts"));
    HostsHelperRunner runner;
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(runAndWait(runner, HostsEditRunner::Command::Apply, section).ok);
    EXPECT_EQ(readAll(path), kBase + written);
    EXPECT_EQ(log.countContaining(QStringLiteral("QM_TEST_HOSTS_FILE is the relative path hosts: the file edited is ")),
              1);

    // Ten seconds of the watch asking again.
    qputenv("QM_TEST_HOSTS_FILE", QByteArray());
    ManualClock clock;
    test::ManualScheduler scheduler{clock};
    test::TempEnv env;
    HostsFileService service{runner, env.defaults(), path, {"aaaa1111", &clock, &scheduler}};
    service.applyBlocks({"a.com"});
    for (int second = 0; second < 10; ++second) {
        QTest::qWait(20);
        scheduler.advance(1000);
    }
    QTest::qWait(20);
    EXPECT_EQ(service.problem(), HostsProblem::writeFailed);
    EXPECT_EQ(log.countContaining(QStringLiteral("QM_TEST_HOSTS_FILE is set but empty")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Another program keeps removing the section")));
    ASSERT_TRUE(QDir::setCurrent(startFolder));
}

TEST_F(HostsHelperRunnerTest, MissingHelperFailsWithoutBlocking)
{
    HostsHelperRunner runner(dir.filePath(QStringLiteral("not-there")));
    const HostsEditRunner::Result result = runAndWait(runner, HostsEditRunner::Command::Apply, section);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.messages.isEmpty());
}

namespace {

// The runner as an unprivileged user meets it: not root, so every change goes
// through pkexec, here a stand-in that records how it was called.
class UnprivilegedRunner : public HostsHelperRunner
{
public:
    UnprivilegedRunner(const QString &helper, const QString &pkexec, Limits limits = {})
        : HostsHelperRunner(helper, Elevation{[] { return false; }, pkexec}, limits)
    {
    }
};

class HostsHelperRunnerPkexecTest : public HostsHelperTest
{
protected:
    // A pkexec that records its arguments, its environment as it was given
    // and its standard input, then ends as `ending` says (a shell fragment).
    QString standInPkexec(const QString &ending)
    {
        const QString script = dir.filePath(QStringLiteral("pkexec"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > '%1/arguments'\n"
                                  "tr '\\000' '\\n' < /proc/$$/environ > '%1/environment'\n"
                                  "cat > '%1/input'\n"
                                  "%2\n")
                       .arg(dir.path(), ending)
                       .toUtf8());
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return script;
    }

    HostsEditRunner::Result runAndWait(HostsHelperRunner &runner, HostsEditRunner::Command command,
                                       const QByteArray &input)
    {
        std::optional<HostsEditRunner::Result> result;
        runner.run(command, kProfile.toLatin1(), input, HostsEditRunner::Untagged::Leave,
                   [&result](const HostsEditRunner::Result &r) { result = r; });
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 60000));
        return result.value_or(HostsEditRunner::Result{});
    }

    QByteArray recorded(const char *name) { return readAll(dir.filePath(QString::fromLatin1(name))); }
};

} // namespace

TEST_F(HostsHelperRunnerPkexecTest, AsksPkexecToRunTheHelperWithTheSectionOnItsInput)
{
    // Authorised: pkexec runs the helper as given (with the hosts file the
    // test helper edits).
    const QString authorised = QStringLiteral("QM_TEST_HOSTS_FILE='%1' exec \"$@\" < '%2/input'").arg(path, dir.path());
    const struct
    {
        const char *name;
        HostsEditRunner::Command command;
        QByteArray input;
        const char *verb;
        QByteArray fileAfter;
    } cases[] = {
        {"apply", HostsEditRunner::Command::Apply, section, "apply", kBase + written},
        {"remove", HostsEditRunner::Command::Remove, {}, "remove", kBase},
    };
    UnprivilegedRunner runner(kTestHelper, standInPkexec(authorised));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HostsEditRunner::Result result = runAndWait(runner, c.command, c.input);
        EXPECT_TRUE(result.ok) << result.messages.join(u'\n').toStdString();
        // The helper by its full path, the command and the profile, nothing else; the
        // section only on standard input; no environment but a fixed PATH.
        EXPECT_EQ(recorded("arguments"), kTestHelper.toUtf8() + '\n' + c.verb + '\n' + kProfile.toUtf8() + '\n');
        EXPECT_EQ(recorded("input"), c.input);
        EXPECT_EQ(recorded("environment"), "PATH=/usr/sbin:/usr/bin:/sbin:/bin\n");
        EXPECT_EQ(readAll(path), c.fileAfter);
    }
}

TEST_F(HostsHelperRunnerPkexecTest, AnAuthenticationNotGivenIsAFailureAndThePublishedStateStaysHonest)
{
    const struct
    {
        const char *name;
        int exitCode;
    } cases[] = {{"dismissed", 126}, {"no prompt shown", 127}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv env;
        UnprivilegedRunner runner(kTestHelper, standInPkexec(QStringLiteral("exit %1").arg(c.exitCode)));
        HostsFileService service(runner, env.defaults(), path);

        service.applyBlocks({"example.com", "youtube.com"});
        EXPECT_TRUE(service.isApplying());
        ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.isApplying(); }, 60000));
        EXPECT_FALSE(service.isActive());
        EXPECT_EQ(service.blockedCount(), 0);
        EXPECT_EQ(env.defaults().string(keys::kHostsHash).value_or(QString()), QString());
        EXPECT_EQ(readAll(path), kBase);
        EXPECT_EQ(recorded("input"), section);
        // The next request asks again rather than taking the list as written.
        service.applyBlocks({"example.com", "youtube.com"});
        EXPECT_TRUE(service.isApplying());
        ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.isApplying(); }, 60000));
    }
}

// What pkexec's end says, in its exit and its own words: a prompt dismissed
// (126), an authentication that failed ("Not authorized", 127) or a prompt
// left standing past the runner's limit is a password not given (refused);
// "No authentication agent found." (127) asked nobody, as does any other 127
// (no polkit authority, words the runner does not know). Whether an agent
// answered tells a desktop that has one from one that never had.
TEST_F(HostsHelperRunnerPkexecTest, OnlyAPersonAskedCanRefuse)
{
    using namespace std::chrono_literals;
    const struct
    {
        const char *name;
        const char *ending;
        bool refused;
        bool couldNotAsk;
        bool noAgent;
        bool agentAnswered;
        const char *says;
    } cases[] = {
        {"dismissed", "echo 'Error executing command as another user: Request dismissed' >&2; exit 126", true, false,
         false, true, "authorization to change the hosts file was not given (pkexec exit 126)"},
        {"authentication failed",
         "printf 'Error executing command as another user: Not authorized\n\nThis incident has been reported.\n' "
         ">&2; exit 127",
         true, false, false, true, "the authentication failed (pkexec exit 127)"},
        {"no authentication agent",
         "echo 'Error executing command as another user: No authentication agent found.' >&2; exit 127", false, true,
         true, false, "the password prompt could not be shown (pkexec exit 127)"},
        {"no polkit authority",
         "echo 'Error checking for authorization org.quillmoor.hosts-helper: GDBus.Error:org.freedesktop.DBus.Error."
         "ServiceUnknown: The name org.freedesktop.PolicyKit1 was not provided by any .service files' >&2; exit 127",
         false, true, false, false, "the password prompt could not be shown (pkexec exit 127)"},
        // Words the runner does not know prove no refusal: nobody is taken
        // to have been asked.
        {"words in another language",
         "echo 'Fehler beim Ausfuehren des Befehls als anderer Benutzer: Nicht autorisiert' >&2; exit 127", false, true,
         false, false, "the password prompt could not be shown (pkexec exit 127)"},
        {"the words only quoted in another error",
         "echo 'Error checking for authorization org.quillmoor.hosts-helper: Not authorized: caller gone' >&2; "
         "exit 127",
         false, true, false, false, "the password prompt could not be shown (pkexec exit 127)"},
        {"left standing", "exec sleep 600", true, false, false, true,
         "the password prompt was not answered within 0.5 s"},
        // Past polkit: the helper's own end, whatever it says.
        {"the helper ran and failed", "echo running; echo 'quillmoor-hosts-helper: Not authorized' >&2; exit 1", false,
         false, false, true, "quillmoor-hosts-helper: Not authorized"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnprivilegedRunner runner(kTestHelper, standInPkexec(QLatin1String(c.ending)), {500ms, 60s});
        const HostsEditRunner::Result result = runAndWait(runner, HostsEditRunner::Command::Apply, section);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.refused, c.refused);
        EXPECT_EQ(result.couldNotAsk, c.couldNotAsk);
        EXPECT_EQ(result.noAgent, c.noAgent);
        EXPECT_EQ(result.agentAnswered, c.agentAnswered);
        EXPECT_TRUE(result.messages.join(u'\n').contains(QLatin1String(c.says)))
            << result.messages.join(u'\n').toStdString();
        EXPECT_EQ(readAll(path), kBase);
    }
}

namespace {

// A runner whose way to root the test sets: root already, or a pkexec and
// whether a polkit authority answers.
class ElevationRunner : public HostsHelperRunner
{
public:
    ElevationRunner(const QString &helper, bool root, const QString &pkexec, bool authority)
        : HostsHelperRunner(helper, Elevation{[root] { return root; }, pkexec, [authority] { return authority; }})
    {
    }
};

} // namespace

TEST_F(HostsHelperTest, CanRunNeedsTheHelperAndAWayToRoot)
{
    const QString missing = dir.filePath(QStringLiteral("not-there"));
    const QString pkexec = program; // any executable file stands in
    struct Case
    {
        const char *what;
        QString helper;
        bool root;
        QString pkexec;
        bool authority;
        bool canRun;
    };
    const Case cases[] = {
        {"root", program, true, missing, false, true},
        {"pkexec with polkit", program, false, pkexec, true, true},
        {"pkexec without polkit", program, false, pkexec, false, false},
        {"no pkexec", program, false, missing, true, false},
        {"no helper", missing, true, pkexec, true, false},
        {"helper not executable", path, true, pkexec, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ElevationRunner(c.helper, c.root, c.pkexec, c.authority).canRun(), c.canRun) << c.what;
}
