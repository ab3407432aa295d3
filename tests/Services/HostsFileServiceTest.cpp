#include "Services/HostsFileService.h"
#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"
#include "support/Eventually.h"
#include "support/FakeHostsRunner.h"
#include "support/ManualScheduler.h"
#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

const QByteArray kBase = "127.0.0.1 localhost\n::1 localhost ip6-localhost\n";

// Collects the application's log lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { s_lines.append(line); });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class HostsFileServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(hostsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBase);
    }

    QString hash() { return env.defaults().string(keys::kHostsHash).value_or(QString()); }

    QByteArray fileText() const
    {
        QFile file(hostsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The section's hosts, sorted, as generated for these domains.
    static QStringList hostsFor(const QStringList &domains)
    {
        QStringList hosts;
        for (const QByteArray &host : HostsSection::generateHosts(domains))
            hosts.append(QString::fromLatin1(host));
        return hosts;
    }

    // The section as it stands in the file: its markers name this service's
    // user and profile.
    QByteArray ownSection(const QStringList &domains) const
    {
        return HostsSection::ownedSection(HostsSection::generateHostsEntries(domains), service.owner());
    }

    void expectPublished(bool active, int count)
    {
        EXPECT_EQ(service.isActive(), active);
        EXPECT_EQ(service.blockedCount(), count);
    }

    test::TempEnv env;
    QString hostsPath = env.path(QStringLiteral("hosts"));
    test::FakeHostsRunner runner{test::FakeHostsRunner::Answer::WhenFinished, hostsPath};
    HostsFileService service{runner, env.defaults(), hostsPath};
};

} // namespace

TEST_F(HostsFileServiceTest, WritesOnceAndNotAgainForTheSameListInAnotherOrder)
{
    service.applyBlocks({"b.com", "A.com"});
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Apply);
    EXPECT_EQ(runner.calls[0].section, HostsSection::generateHostsEntries({"a.com", "b.com"}));
    EXPECT_TRUE(service.isApplying());
    expectPublished(false, 0); // nothing is claimed before the write ends

    runner.finish(true);
    EXPECT_FALSE(service.isApplying());
    expectPublished(true, 2);
    EXPECT_EQ(hash(), QStringLiteral("A.com,b.com"));
    EXPECT_EQ(fileText(), kBase + ownSection({"a.com", "b.com"}));
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com", "b.com"}));

    service.applyBlocks({"A.com", "b.com"});
    EXPECT_EQ(runner.started, 1);
    expectPublished(true, 2);
}

TEST_F(HostsFileServiceTest, ListAlreadyInTheFileIsNotWrittenAgain)
{
    service.applyBlocks({"a.com", "b.com"});
    runner.finish(true);

    // Another spelling of the same hosts finds them in the section even
    // when the stored list no longer matches; its own list is stored.
    env.defaults().setString(keys::kHostsHash, QString());
    service.applyBlocks({" B.com", "A.COM ", "bad_one"});
    EXPECT_EQ(runner.started, 1);
    expectPublished(true, 3);
    EXPECT_EQ(hash(), QStringLiteral(" B.com,A.COM ,bad_one"));
}

// The stored list names what was written last; the file may have changed
// since. A section removed or edited by hand is written again, also by a
// service that starts with the stored list already matching.
TEST_F(HostsFileServiceTest, ASectionChangedByHandIsWrittenAgain)
{
    service.applyBlocks({"a.com", "b.com"});
    runner.finish(true);
    const QByteArray written = fileText();
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    QByteArray edited = written;
    edited.replace("a.com", "x.com");
    const Case cases[] = {
        {"section removed", kBase},
        {"a host changed", edited},
        {"the file emptied", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(hostsPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.text);
        }
        ASSERT_EQ(hash(), QStringLiteral("a.com,b.com"));
        // The next start: a new service with the same stored list.
        test::FakeHostsRunner nextRunner{test::FakeHostsRunner::Answer::WhenFinished, hostsPath};
        HostsFileService next{nextRunner, env.defaults(), hostsPath};
        next.applyBlocks({"a.com", "b.com"});
        ASSERT_EQ(nextRunner.calls.size(), 1);
        EXPECT_EQ(nextRunner.calls[0].command, HostsEditRunner::Command::Apply);
        nextRunner.finish(true);
        EXPECT_EQ(fileText(), c.text.isEmpty() ? ownSection({"a.com", "b.com"}) : written);
    }
    // Once in place, nothing more is written.
    test::FakeHostsRunner lastRunner{test::FakeHostsRunner::Answer::WhenFinished, hostsPath};
    HostsFileService last{lastRunner, env.defaults(), hostsPath};
    last.applyBlocks({"b.com", "a.com"});
    EXPECT_EQ(lastRunner.started, 0);
}

TEST_F(HostsFileServiceTest, SectionGrowsAndShrinksWithTheList)
{
    service.applyBlocks({"a.com", "b.com"});
    runner.finish(true);

    service.applyBlocks({"a.com"});
    ASSERT_EQ(runner.calls.size(), 1);
    runner.finish(true);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com"}));
    expectPublished(true, 1);

    service.applyBlocks({"a.com", "c.com"});
    ASSERT_EQ(runner.calls.size(), 1);
    runner.finish(true);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com", "c.com"}));
    EXPECT_EQ(runner.started, 3);
    // Rewrites replace the section; the file does not grow.
    EXPECT_EQ(fileText(), kBase + ownSection({"a.com", "c.com"}));
}

TEST_F(HostsFileServiceTest, EmptyListRemovesTheSectionAndClearsTheStoredList)
{
    service.applyBlocks({"a.com"});
    runner.finish(true);
    QSignalSpy activeChanges(&service, &HostsFileService::isActiveChanged);

    service.applyBlocks({});
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Remove);
    EXPECT_TRUE(runner.calls[0].section.isEmpty());
    EXPECT_EQ(hash(), QString());
    runner.finish(true);
    EXPECT_EQ(fileText(), kBase);
    expectPublished(false, 0);
    EXPECT_EQ(activeChanges.size(), 1);

    // With no section in the file there is nothing to run.
    service.applyBlocks({});
    service.removeBlocks();
    EXPECT_EQ(runner.started, 2);
    expectPublished(false, 0);

    // The same list as before is written again, not taken as still there.
    service.applyBlocks({"a.com"});
    EXPECT_EQ(runner.calls.size(), 1);
}

TEST_F(HostsFileServiceTest, CallsDuringAWriteWaitAndTheNewestWins)
{
    service.applyBlocks({"a.com"});
    service.applyBlocks({"b.com"});
    service.setSessionDomains({"s.com"});
    service.applyBlocks({"c.com"});
    EXPECT_EQ(runner.started, 1);
    expectPublished(false, 0);

    runner.finish(true);
    expectPublished(true, 1); // the write that ended: a.com
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].section, HostsSection::generateHostsEntries({"c.com", "s.com"}));
    runner.finish(true);
    expectPublished(true, 2);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"c.com", "s.com"}));
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(HostsFileServiceTest, RemovalDuringAWriteRunsAfterIt)
{
    service.applyBlocks({"a.com"});
    service.removeBlocks();
    runner.finish(true);
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Remove);
    runner.finish(true);
    EXPECT_EQ(fileText(), kBase);
    expectPublished(false, 0);
}

TEST_F(HostsFileServiceTest, TheSameListDuringAWriteWritesNothingMore)
{
    service.applyBlocks({"a.com"});
    service.applyBlocks({"a.com"});
    runner.finish(true);
    EXPECT_TRUE(runner.calls.isEmpty());

    // Nor after a refused write: the next call tries again, not this one.
    service.applyBlocks({"b.com"});
    service.applyBlocks({"b.com"});
    runner.refuse();
    EXPECT_TRUE(runner.calls.isEmpty());
    service.applyBlocks({"b.com"});
    EXPECT_EQ(runner.calls.size(), 1);
}

TEST_F(HostsFileServiceTest, FailureLeavesThePublishedStateHonest)
{
    LogCapture log;
    service.applyBlocks({"a.com"});
    runner.finish(true);
    expectPublished(true, 1);

    service.applyBlocks({"a.com", "b.com"});
    runner.finish(false, {QStringLiteral("quillmoor-hosts-helper: cannot replace the hosts file: Read-only")});
    expectPublished(false, 0);
    EXPECT_EQ(hash(), QString());
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("[HostsFile] Websites are not blocked on this computer: the hosts file could not be changed "
                       "(quillmoor-hosts-helper: cannot replace the hosts file: Read-only); trying again in 1 s")));
    EXPECT_EQ(service.problem(), HostsProblem::writeFailed);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com"}));

    // The failed list is tried again; the list still in the file is found there.
    service.applyBlocks({"a.com", "b.com"});
    ASSERT_EQ(runner.calls.size(), 1);
    runner.finish(false);
    service.applyBlocks({"a.com"});
    EXPECT_TRUE(runner.calls.isEmpty());
    expectPublished(true, 1);

    service.removeBlocks();
    runner.finish(false);
    expectPublished(false, 0);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[HostsFile] Failed to remove blocks")));
}

TEST_F(HostsFileServiceTest, QuickBlockDomainsJoinTheRulesAndLeaveWithTheSession)
{
    service.applyBlocks({"a.com"});
    runner.finish(true);

    service.setSessionDomains({"s.com", "a.com"});
    ASSERT_EQ(runner.calls.size(), 1);
    runner.finish(true);
    expectPublished(true, 2);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com", "s.com"}));

    // Changing the rules keeps the session's domains in the section.
    service.applyBlocks({"a.com", "b.com"});
    runner.finish(true);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com", "b.com", "s.com"}));

    service.setSessionDomains({});
    ASSERT_EQ(runner.calls.size(), 1);
    runner.finish(true);
    expectPublished(true, 2);
    EXPECT_EQ(service.getBlockedDomains(), hostsFor({"a.com", "b.com"}));

    service.setSessionDomains({});
    EXPECT_EQ(runner.started, 4);
}

TEST_F(HostsFileServiceTest, QuickBlockAloneWritesAndRemovesTheSection)
{
    service.setSessionDomains({"s.com"});
    runner.finish(true);
    expectPublished(true, 1);
    service.setSessionDomains({});
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Remove);
    runner.finish(true);
    EXPECT_EQ(fileText(), kBase);
}

TEST_F(HostsFileServiceTest, UnreadableFileIsWrittenAndReadsAsNoHosts)
{
    ASSERT_TRUE(QFile::remove(hostsPath));
    EXPECT_TRUE(service.getBlockedDomains().isEmpty());
    service.applyBlocks({"a.com"});
    EXPECT_EQ(runner.calls.size(), 1);
}

// A FIFO in the file's place would hold a read until someone writes to it:
// the service does not wait on it, and does not take it for a file without a
// section either, so the helper is asked and says what is wrong.
TEST_F(HostsFileServiceTest, AFifoInPlaceOfTheFileIsNotWaitedOn)
{
    service.applyBlocks({"a.com"});
    runner.finish(true);
    ASSERT_TRUE(QFile::remove(hostsPath));
    ASSERT_EQ(::mkfifo(QFile::encodeName(hostsPath).constData(), 0600), 0);

    // Should a read wait all the same, from five seconds on a writer comes
    // and goes every tenth of a second, which ends it, and says so.
    std::atomic<bool> finished{false};
    std::atomic<bool> hadToEndARead{false};
    std::thread watchdog([&] {
        for (int i = 0; !finished; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (i < 50)
                continue;
            const int fd = ::open(QFile::encodeName(hostsPath).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                hadToEndARead = true;
            }
        }
    });

    EXPECT_TRUE(service.getBlockedDomains().isEmpty());
    service.applyBlocks({});
    finished = true;
    watchdog.join();
    EXPECT_FALSE(hadToEndARead);
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Remove);
}

TEST_F(HostsFileServiceTest, PublishedValuesAreWritableAndSignalChangesOnly)
{
    QSignalSpy active(&service, &HostsFileService::isActiveChanged);
    QSignalSpy count(&service, &HostsFileService::blockedCountChanged);
    service.setIsActive(true);
    service.setIsActive(true);
    service.setBlockedCount(5);
    EXPECT_EQ(active.size(), 1);
    EXPECT_EQ(count.size(), 1);
    EXPECT_TRUE(service.property("isActive").toBool());
    EXPECT_EQ(service.property("blockedCount").toInt(), 5);
}

TEST(HostsFileServiceLifetime, AWriteEndingAfterTheServiceIsGoneOnlyLogs)
{
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("hosts"));
    test::FakeHostsRunner runner{test::FakeHostsRunner::Answer::WhenFinished, path};
    LogCapture log;
    auto service = std::make_unique<HostsFileService>(runner, env.defaults(), path);
    service->applyBlocks({"a.com"});
    service.reset();
    runner.finish(false);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[HostsFile] Failed to apply blocks")));
}

// Another program (a network manager, a VPN client) rewrites the file and
// drops or changes the section: within about a second the section is
// compared and written back, without a call from the store. A rewrite that
// leaves the section as it was runs no helper. The watch holds across an
// atomic replacement, which makes the file a new one.
TEST_F(HostsFileServiceTest, ASectionDroppedByAnotherProgramIsPutBackOnItsOwn)
{
    service.applyBlocks({"a.com", "b.com"});
    runner.finish(true);
    const QByteArray written = fileText();
    QByteArray edited = written;
    edited.replace("127.0.0.1 a.com a.com.\n", "");

    const auto inPlace = [this](const QByteArray &text) {
        QFile file(hostsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const auto replaced = [this](const QByteArray &text) {
        const QString next = hostsPath + QStringLiteral(".new");
        {
            QFile file(next);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(hostsPath).constData()), 0);
    };
    struct Case
    {
        const char *name;
        std::function<void(const QByteArray &)> write;
        QByteArray text;
        bool putBack;
    };
    const Case cases[] = {
        {"a line added outside the section", inPlace, "10.0.0.2 printer\n" + written, false},
        {"section dropped in place", inPlace, kBase, true},
        {"section dropped by a replacement", replaced, kBase, true},
        {"a host taken out by a replacement", replaced, edited, true},
        {"the section kept by a replacement", replaced, "10.0.0.3 nas\n" + written, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = runner.started;
        c.write(c.text);
        if (c.putBack) {
            QM_ASSERT_EVENTUALLY(runner.calls.size() == 1, 10000);
            EXPECT_EQ(runner.calls[0].command, HostsEditRunner::Command::Apply);
            runner.finish(true);
            EXPECT_TRUE(service.getBlockedDomains().contains(QStringLiteral("a.com")));
        } else {
            // Twice the pause between a change and the look at it.
            QTest::qWait(2 * HostsFileService::kWatchDelayMs);
        }
        // The edit's own rewrite of the file is looked at too, and agrees.
        QTest::qWait(2 * HostsFileService::kWatchDelayMs);
        EXPECT_EQ(runner.started, before + (c.putBack ? 1 : 0));
        expectPublished(true, 2);
    }
}

namespace {

// The watch on manual time: the file's changes reach the service through the
// event loop at once (the kernel queues them as the file is written), and
// its looks at the file come when the test moves the clock.
class HostsFileWatchTest : public HostsFileServiceTest
{
protected:
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void writeInPlace(const QByteArray &text)
    {
        QFile file(hostsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Lets `seconds` of time pass, a step at a time, with `each` done at
    // every step (another program's doing).
    void passTime(int steps, qint64 stepMs, const std::function<void()> &each = {})
    {
        for (int step = 0; step < steps; ++step) {
            if (each)
                each();
            settle();
            scheduler.advance(stepMs);
        }
        settle();
    }

    ManualClock clock;
    test::ManualScheduler scheduler{clock};
    test::FakeHostsRunner watchedRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
    HostsFileService watched{watchedRunner, env.defaults(), hostsPath, {"aaaa1111", &clock, &scheduler}};
};

} // namespace

// A refused password prompt is asked again on a clock of its own, not on
// every change of /etc: other files come and go there all the time, and a
// change of the hosts file itself is no reason either. A new list, or the
// next call, asks at once.
TEST_F(HostsFileWatchTest, AfterARefusalChangesOfTheFolderDoNotAskSooner)
{
    watchedRunner.refusals = 1000;
    QList<qint64> asks; // seconds since the first
    const QDateTime start = clock.now();
    watchedRunner.onRun = [&] { asks << start.secsTo(clock.now()); };
    watched.applyBlocks({"a.com"});
    ASSERT_EQ(watchedRunner.started, 1);
    ASSERT_FALSE(watched.isActive());
    EXPECT_TRUE(watched.isRefused());

    int counter = 0;
    const auto inFolder = [this](const QString &name) { return QFileInfo(hostsPath).dir().filePath(name); };
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"other files created beside it",
         [&] {
             QFile file(inFolder(QStringLiteral("created-%1").arg(++counter)));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"another file replaced beside it",
         [&] {
             const QString next = inFolder(QStringLiteral("resolv.conf.new"));
             {
                 QFile file(next);
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 file.write(QByteArray::number(++counter));
             }
             ASSERT_TRUE(::rename(QFile::encodeName(next).constData(),
                                  QFile::encodeName(inFolder(QStringLiteral("resolv.conf"))).constData())
                         == 0);
         }},
        {"the hosts file itself rewritten", [&] { writeInPlace(kBase + "# " + QByteArray::number(++counter) + "\n"); }},
    };
    // 30 s of each: the asks come 5, 10, 20 and 40 s apart, whatever changes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        passTime(30, 1000, c.change);
    }
    EXPECT_EQ(asks, (QList<qint64>{0, 5, 15, 35, 75}));

    // A changed list asks; so does the next call with it.
    watched.applyBlocks({"a.com", "b.com"});
    EXPECT_EQ(watchedRunner.started, 6);
    watched.applyBlocks({"a.com", "b.com"});
    EXPECT_EQ(watchedRunner.started, 7);
    EXPECT_TRUE(watched.isRefused());
}

// The put-back after another program dropped the section is refused (the
// person at the computer does not know the administrator's password). That
// is not the guardian lifting the block: the watch asks again after the
// first back-off step, each time twice as late, but at least once an hour,
// for as long as the list stands and the section is missing. Meanwhile
// isRefused says so, once; an approved ask ends it.
TEST_F(HostsFileWatchTest, ARefusedPutBackIsAskedForAgainOnTheBackOffClock)
{
    LogCapture log;
    watched.applyBlocks({"a.com"});
    ASSERT_TRUE(watched.isActive());
    QSignalSpy refusedChanges(&watched, &HostsFileService::isRefusedChanged);
    QList<QDateTime> asks;
    watchedRunner.onRun = [&] { asks << clock.now(); };
    watchedRunner.refusing = true;

    writeInPlace(kBase);
    passTime(2, 1000);
    ASSERT_EQ(asks.size(), 1);
    EXPECT_FALSE(watched.isActive());
    EXPECT_TRUE(watched.isRefused());
    const QDateTime refusal = asks.constFirst();

    // Nothing sooner than the first back-off step.
    passTime(3, 1000);
    EXPECT_EQ(asks.size(), 1);
    // Twelve hours.
    passTime(12 * 60, 60 * 1000);
    QList<qint64> gaps;
    for (qsizetype i = 1; i < asks.size(); ++i)
        gaps << asks[i - 1].secsTo(asks[i]);
    ASSERT_GE(gaps.size(), 4);
    EXPECT_EQ(refusal.secsTo(asks[1]), std::chrono::seconds(HostsFileService::kFirstBackOff).count());
    EXPECT_EQ(gaps[1], 2 * gaps[0]);
    const qint64 capped = std::chrono::seconds(HostsFileService::kLongestRefusalBackOff).count();
    for (qint64 gap : gaps)
        EXPECT_LE(gap, capped);
    EXPECT_EQ(gaps.constLast(), capped);
    EXPECT_EQ(gaps[gaps.size() - 2], capped);
    EXPECT_TRUE(watched.isRefused());
    EXPECT_EQ(refusedChanges.size(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Websites are not blocked on this computer")).size(), 1);

    // Approved at the next ask: blocked again, and no longer said.
    watchedRunner.refusing = false;
    passTime(1, capped * 1000);
    EXPECT_TRUE(watched.isActive());
    EXPECT_FALSE(watched.isRefused());
    EXPECT_TRUE(watched.getBlockedDomains().contains(QStringLiteral("a.com")));
    EXPECT_EQ(refusedChanges.size(), 2);

    // A list that no longer asks for the section asks nothing more.
    watchedRunner.refusing = true;
    writeInPlace(kBase);
    passTime(2, 1000);
    ASSERT_TRUE(watched.isRefused());
    watched.removeBlocks();
    EXPECT_FALSE(watched.isRefused());
    const qsizetype before = asks.size();
    passTime(4, 60 * 60 * 1000);
    EXPECT_EQ(asks.size(), before);
}

// A write that failed for another reason than a refusal (the lock was busy,
// an I/O error) asked nobody anything: it is tried again as a put-back is,
// within about a second, and nothing says the websites were refused.
TEST_F(HostsFileWatchTest, AFailedWriteIsTriedAgainLikeAPutBack)
{
    test::FakeHostsRunner failing{test::FakeHostsRunner::Answer::WhenFinished, hostsPath};
    HostsFileService service{failing, env.defaults(), hostsPath, {"cccc3333", &clock, &scheduler}};
    service.applyBlocks({"a.com"});
    ASSERT_EQ(failing.calls.size(), 1);
    failing.finish(false, {QStringLiteral("quillmoor-hosts-helper: could not lock the hosts file")});
    EXPECT_FALSE(service.isActive());
    EXPECT_FALSE(service.isRefused());

    passTime(2, 1000);
    ASSERT_EQ(failing.calls.size(), 1);
    EXPECT_EQ(failing.calls[0].command, HostsEditRunner::Command::Apply);
    failing.finish(true);
    EXPECT_TRUE(service.isActive());
    EXPECT_TRUE(service.getBlockedDomains().contains(QStringLiteral("a.com")));
    passTime(10, 1000);
    EXPECT_EQ(failing.started, 2);
}

// A program that strips the section on every write of its own gets it back
// a handful of times, ever more slowly, and the log says so once; once it
// has left the file alone for a while, a loss is answered at once again.
TEST_F(HostsFileWatchTest, AProgramThatKeepsStrippingTheSectionIsAnsweredMoreAndMoreSlowly)
{
    LogCapture log;
    watched.applyBlocks({"a.com"});
    ASSERT_EQ(watchedRunner.started, 1);
    ASSERT_TRUE(watched.isActive());

    // Every 100 ms for 30 s.
    passTime(300, 100, [this] { writeInPlace(kBase); });
    const int putBacks = watchedRunner.started - 1;
    EXPECT_GE(putBacks, 1);
    EXPECT_LE(putBacks, 8);
    const QString backingOff
        = QStringLiteral("[HostsFile] Another program keeps removing the section; it is put back less often, "
                         "at most every 5 minutes");
    EXPECT_EQ(log.lines().count(backingOff), 1);

    // Left alone long enough, the next loss is put back within a second.
    passTime(12, 60 * 1000);
    const int before = watchedRunner.started;
    writeInPlace(kBase);
    passTime(2, 1000);
    EXPECT_EQ(watchedRunner.started, before + 1);
    EXPECT_TRUE(watched.getBlockedDomains().contains(QStringLiteral("a.com")));
}

// Two programs over one hosts file (another profile of this user; another
// user's program writes its section the same way) each keep their own section:
// neither takes the other's away, so neither has anything to put back.
TEST_F(HostsFileWatchTest, TwoProfilesKeepTheirListsSideBySide)
{
    test::TempEnv otherEnv;
    ManualClock otherClock;
    test::ManualScheduler otherScheduler{otherClock};
    test::FakeHostsRunner otherRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
    HostsFileService other{otherRunner, otherEnv.defaults(), hostsPath, {"bbbb2222", &otherClock, &otherScheduler}};
    ASSERT_NE(other.owner().tag(), watched.owner().tag());

    watched.applyBlocks({"guardian.example"});
    other.applyBlocks({"b.com"});
    // 50 s of both watching the file.
    passTime(50, 1000, [&] {
        settle();
        otherScheduler.advance(1000);
    });
    EXPECT_EQ(watchedRunner.started, 1);
    EXPECT_EQ(otherRunner.started, 1);
    EXPECT_EQ(watched.getBlockedDomains(), hostsFor({"guardian.example"}));
    EXPECT_EQ(other.getBlockedDomains(), hostsFor({"b.com"}));
    EXPECT_TRUE(watched.isActive());
    EXPECT_TRUE(other.isActive());

    // When one ends, only its own section goes.
    other.removeBlocks();
    passTime(10, 1000, [&] {
        settle();
        otherScheduler.advance(1000);
    });
    EXPECT_EQ(watchedRunner.started, 1);
    EXPECT_EQ(watched.getBlockedDomains(), hostsFor({"guardian.example"}));
    EXPECT_TRUE(other.getBlockedDomains().isEmpty());
    EXPECT_EQ(
        fileText(),
        kBase + HostsSection::ownedSection(HostsSection::generateHostsEntries({"guardian.example"}), watched.owner()));
}

TEST(HostsFileServiceProfile, TheProfileTagFollowsTheCanonicalDataFolder)
{
    test::TempEnv env;
    const QString folder = env.path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(folder, env.path(QStringLiteral("link"))));
    const QByteArray tag = HostsFileService::profileTag(folder);
    EXPECT_TRUE(HostsSection::isValidProfile(tag));
    EXPECT_EQ(tag.size(), 16);
    EXPECT_EQ(HostsFileService::profileTag(env.path(QStringLiteral("link"))), tag);
    EXPECT_EQ(HostsFileService::profileTag(folder + QStringLiteral("/../data/")), tag);
    EXPECT_NE(HostsFileService::profileTag(env.path(QStringLiteral("other"))), tag);
}

// A section whose profile is gone (its data folder moved, renamed or thrown
// away) is removed by this user's program with its next write: the program
// records the tags it writes in its data folder, with the folder each was
// the tag of. A folder that still stands where it was keeps its section; so do
// other users' sections.
TEST_F(HostsFileServiceTest, APartOfAProfileThatIsGoneIsRemovedAtTheNextWrite)
{
    const QByteArray otherUser = HostsSection::ownedSection(HostsSection::generateHostsEntries({"other.example"}),
                                                            {uint(::getuid()) + 4242, "bbbb1111"});
    const auto movedAway = [](const QString &from, const QString &to) { ASSERT_TRUE(QDir().rename(from, to)); };
    const auto copied = [](const QString &from, const QString &to) {
        ASSERT_TRUE(QDir().mkpath(to));
        ASSERT_TRUE(QFile::copy(from + u'/' + QLatin1String(HostsFileService::kSectionsRecord),
                                to + u'/' + QLatin1String(HostsFileService::kSectionsRecord)));
    };
    struct Case
    {
        const char *name;
        std::function<void(const QString &, const QString &)> change;
        bool oldPartGoes;
    };
    const Case cases[] = {
        {"the data folder moved", movedAway, true},
        {"the data folder copied, the old one still in use", copied, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        {
            QFile file(hostsPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(kBase + otherUser);
        }
        const QString before = env.path(QStringLiteral("data-%1-before").arg(round));
        const QString after = env.path(QStringLiteral("data-%1-after").arg(round));
        ASSERT_TRUE(QDir().mkpath(before));
        const QByteArray beforeTag = HostsFileService::profileTag(before);
        test::TempEnv firstEnv;
        test::FakeHostsRunner firstRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        HostsFileService first{firstRunner, firstEnv.defaults(), hostsPath, {beforeTag, nullptr, nullptr, before}};
        first.applyBlocks({"first.example"});
        ASSERT_TRUE(first.isActive());
        const QByteArray firstPart
            = HostsSection::ownedSection(HostsSection::generateHostsEntries({"first.example"}), first.owner());

        c.change(before, after);
        test::TempEnv nextEnv;
        test::FakeHostsRunner nextRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        const QByteArray afterTag = HostsFileService::profileTag(after);
        HostsFileService next{nextRunner, nextEnv.defaults(), hostsPath, {afterTag, nullptr, nullptr, after}};
        // Nothing is asked for before the program writes anyway.
        EXPECT_EQ(nextRunner.started, 0);
        next.applyBlocks({"next.example"});
        EXPECT_TRUE(next.isActive());
        const QByteArray nextPart
            = HostsSection::ownedSection(HostsSection::generateHostsEntries({"next.example"}), next.owner());
        // One run, the old section riding on the new one's write.
        EXPECT_EQ(nextRunner.commands, QList<HostsEditRunner::Command>{HostsEditRunner::Command::Apply});
        EXPECT_EQ(nextRunner.profiles, QList<QByteArray>{afterTag});
        if (c.oldPartGoes) {
            EXPECT_EQ(nextRunner.goneProfiles, QList<QList<QByteArray>>{{beforeTag}});
            EXPECT_EQ(fileText(), kBase + otherUser + nextPart);
        } else {
            EXPECT_EQ(nextRunner.goneProfiles, QList<QList<QByteArray>>{{}});
            EXPECT_EQ(fileText(), kBase + otherUser + firstPart + nextPart);
        }

        // What is done stays done: the next start of the profile asks nothing more.
        test::FakeHostsRunner lastRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        HostsFileService last{lastRunner, nextEnv.defaults(), hostsPath, {afterTag, nullptr, nullptr, after}};
        last.applyBlocks({"next.example", "more.example"});
        EXPECT_EQ(lastRunner.profiles, QList<QByteArray>{afterTag});
    }
}

// The unmarked section of an earlier version may be another account's list:
// a program takes it over only on its first write of the new form, and only
// when it stored a list of the earlier form (it wrote that section). A
// program with no list removes nothing, and one without a list of the
// earlier form writes its own section beside it.
TEST_F(HostsFileServiceTest, TheUnmarkedSectionOfAnEarlierVersionIsTakenOverOnlyByItsWriter)
{
    const QByteArray unmarked = HostsSection::generateHostsEntries({"old.example"});
    struct Case
    {
        const char *name;
        QString storedList; // of the earlier version
        bool recorded;      // a section of the new form written already
        QStringList domains;
        int runs;
        bool takenOver;
    };
    const Case cases[] = {
        {"no list: nothing to remove", {}, false, {}, 0, false},
        {"another account's list beside a list of its own", {}, false, {"a.com"}, 1, false},
        {"its own list of the earlier form", QStringLiteral("old.example"), false, {"a.com"}, 1, true},
        {"already written in the new form", QStringLiteral("a.com"), true, {"b.com"}, 1, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(hostsPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(kBase + unmarked);
        }
        test::TempEnv programEnv;
        programEnv.defaults().setString(keys::kHostsHash, c.storedList);
        const QString folder = programEnv.path(QStringLiteral("data-%1").arg(++round));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray tag = HostsFileService::profileTag(folder);
        if (c.recorded) {
            QFile record(folder + u'/' + QLatin1String(HostsFileService::kSectionsRecord));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(tag + '\t' + QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '\n');
        }
        test::FakeHostsRunner programRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        HostsFileService program{programRunner, programEnv.defaults(), hostsPath, {tag, nullptr, nullptr, folder}};
        program.applyBlocks(c.domains);
        EXPECT_EQ(programRunner.started, c.runs);
        const QByteArray own = c.domains.isEmpty()
            ? QByteArray()
            : HostsSection::ownedSection(HostsSection::generateHostsEntries(c.domains), program.owner());
        EXPECT_EQ(fileText(), kBase + (c.takenOver ? QByteArray() : unmarked) + own);
        if (!c.domains.isEmpty()) {
            EXPECT_TRUE(program.isActive());
            EXPECT_EQ(program.getBlockedDomains(), hostsFor(c.domains));
        }
        // Once written, the section stands: nothing more is asked for.
        program.applyBlocks(c.domains);
        EXPECT_EQ(programRunner.started, c.runs);
    }
}

// However many profiles are gone, their sections go in the same helper run
// as the program's own: one password prompt a write. Refused, they stay
// recorded for the next write, which asks once again; approved, they are gone.
TEST_F(HostsFileServiceTest, TheSectionsOfGoneProfilesGoInTheOwnSectionsRun)
{
    const QString folder = env.path(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray tag = HostsFileService::profileTag(folder);
    QByteArray record = tag + '\t' + QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '\n';
    QByteArray text = kBase;
    QList<QByteArray> gone;
    for (int i = 0; i < 50; ++i) {
        gone << "gone" + QByteArray::number(i);
        record += gone.last() + '\t' + QFile::encodeName(env.path(QStringLiteral("moved-%1").arg(i))) + '\n';
        text += HostsSection::ownedSection(HostsSection::generateHostsEntries({"old.example"}),
                                           {uint(::getuid()), gone.last()});
    }
    {
        QFile file(folder + u'/' + QLatin1String(HostsFileService::kSectionsRecord));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
        QFile hosts(hostsPath);
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hosts.write(text);
    }
    // Two starts refused, then one approved, then one with nothing to do.
    for (const int refused : {1, 1, 0, 0}) {
        test::FakeHostsRunner programRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        programRunner.refusing = refused;
        HostsFileService program{programRunner, env.defaults(), hostsPath, {tag, nullptr, nullptr, folder}};
        program.applyBlocks({"a.com"});
        EXPECT_EQ(program.isRefused(), bool(refused));
        if (gone.isEmpty()) {
            EXPECT_EQ(programRunner.started, 0);
            continue;
        }
        ASSERT_EQ(programRunner.started, 1);
        EXPECT_EQ(programRunner.goneProfiles.constFirst(), gone);
        if (!refused) {
            EXPECT_EQ(fileText(),
                      kBase
                          + HostsSection::ownedSection(HostsSection::generateHostsEntries({"a.com"}), program.owner()));
            gone.clear();
        }
    }
}

// The earlier version's unmarked section is taken over until a write of the
// new form has gone through: a refused or failed first write and a restart
// leave the next start taking it over as the first would have.
TEST_F(HostsFileServiceTest, TheTakeOverOfTheUnmarkedSectionOutlastsAMissedFirstWrite)
{
    const struct
    {
        const char *name;
        void (*miss)(test::FakeHostsRunner &);
    } cases[] = {
        {"first write approved", nullptr},
        {"first write refused", [](test::FakeHostsRunner &runner) { runner.refusing = true; }},
        {"first write failed", [](test::FakeHostsRunner &runner) { runner.failing = true; }},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(hostsPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(kBase + HostsSection::generateHostsEntries({"old.example"}));
        }
        test::TempEnv programEnv;
        programEnv.defaults().setString(keys::kHostsHash, QStringLiteral("old.example"));
        const QString folder = programEnv.path(QStringLiteral("data-%1").arg(++round));
        ASSERT_TRUE(QDir().mkpath(folder));
        const HostsFileService::Setup setup{HostsFileService::profileTag(folder), nullptr, nullptr, folder};
        if (c.miss) {
            test::FakeHostsRunner missing{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
            c.miss(missing);
            HostsFileService first{missing, programEnv.defaults(), hostsPath, setup};
            first.applyBlocks({"a.com"});
            ASSERT_FALSE(first.isActive());
        }
        test::FakeHostsRunner programRunner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        HostsFileService program{programRunner, programEnv.defaults(), hostsPath, setup};
        program.applyBlocks({"a.com"});
        EXPECT_EQ(programRunner.untaggedSections,
                  QList<HostsEditRunner::Untagged>{HostsEditRunner::Untagged::TakeOver});
        EXPECT_EQ(fileText(),
                  kBase + HostsSection::ownedSection(HostsSection::generateHostsEntries({"a.com"}), program.owner()));
    }
}

// A write that fails after the password was given (a read-only /etc, an
// immutable or full file) is no program stripping the section: it is tried a
// few times at once, then on a clock of its own, doubling up to an hour, and
// the log says it once, with the helper's reason.
TEST_F(HostsFileWatchTest, AWriteThatKeepsFailingBacksOffOnItsOwnClockAndIsSaidOnce)
{
    LogCapture log;
    QList<qint64> asks; // ms since the first
    const QDateTime start = clock.now();
    watchedRunner.onRun = [&] { asks << start.msecsTo(clock.now()); };
    watchedRunner.failing = true;
    watched.applyBlocks({"a.com"});
    // Twelve hours.
    passTime(12 * 60, 60 * 1000);
    QList<qint64> gaps;
    for (qsizetype i = 1; i < asks.size(); ++i)
        gaps << asks[i] - asks[i - 1];
    ASSERT_GE(gaps.size(), 6);
    EXPECT_EQ(gaps.mid(0, 6), (QList<qint64>{1000, 1000, 1000, 5000, 10000, 20000}));
    const qint64 capped = std::chrono::milliseconds(HostsFileService::kLongestFailureBackOff).count();
    EXPECT_EQ(gaps.constLast(), capped);
    EXPECT_LE(asks.size(), 30);
    EXPECT_EQ(watched.problem(), HostsProblem::writeFailed);
    EXPECT_FALSE(watched.isRefused());
    EXPECT_EQ(log.lines().filter(QStringLiteral("Websites are not blocked on this computer")),
              QStringList{QStringLiteral("[HostsFile] Websites are not blocked on this computer: the hosts file could "
                                         "not be changed (quillmoor-hosts-helper: cannot replace the hosts file: "
                                         "Read-only file system); trying again in 1 s")});
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Another program keeps removing")).isEmpty());

    // Writable again: the next ask writes it.
    watchedRunner.failing = false;
    passTime(1, capped);
    EXPECT_TRUE(watched.isActive());
    EXPECT_EQ(watched.problem(), HostsProblem::none);
}

// Each miss has its own clock: a write that fails after refusals is tried
// again on the failure's clock, not when the refusals' next ask is due.
TEST_F(HostsFileWatchTest, AFailureAfterRefusalsIsTriedOnItsOwnClock)
{
    watchedRunner.refusing = true;
    watched.applyBlocks({"a.com"});
    // Asked at 0, 5, 15 and 35 s; the next ask would be at 75 s.
    passTime(45, 1000);
    ASSERT_EQ(watchedRunner.started, 4);
    watchedRunner.refusing = false;
    watchedRunner.failing = true;
    watched.applyBlocks({"a.com", "b.com"});
    ASSERT_EQ(watchedRunner.started, 5);
    EXPECT_EQ(watched.problem(), HostsProblem::writeFailed);

    watchedRunner.failing = false;
    passTime(2, 1000);
    EXPECT_EQ(watchedRunner.started, 6);
    EXPECT_TRUE(watched.isActive());
}

// pkexec that could show no password prompt (no authentication agent)
// asked nobody: nothing says the password was refused (so no report goes
// out), the screens say the prompt could not be shown, and it is asked again
// on its clock: a few quick tries (an agent may start a moment later), then
// backing off.
TEST_F(HostsFileWatchTest, APromptThatCouldNotBeShownIsNoRefusal)
{
    QSignalSpy refusedChanges(&watched, &HostsFileService::isRefusedChanged);
    watchedRunner.noPrompt = true;
    watched.applyBlocks({"a.com"});
    EXPECT_EQ(watched.problem(), HostsProblem::promptNotShown);
    passTime(3, 1000);
    EXPECT_EQ(watchedRunner.started, 4);

    watchedRunner.noPrompt = false;
    passTime(6, 1000);
    EXPECT_EQ(watchedRunner.started, 5);
    EXPECT_TRUE(watched.isActive());
    EXPECT_EQ(watched.problem(), HostsProblem::none);
    EXPECT_TRUE(refusedChanges.isEmpty());
}

// An authentication agent that answered a run (the helper ran through it, or
// a person refused) and then is not there to show the prompt has been ended:
// that is said once, however often the clock asks again while it stays away.
// A desktop that never had an agent says nothing.
TEST_F(HostsFileWatchTest, AnAgentThatAnsweredAndIsGoneIsSaidOnce)
{
    const struct
    {
        const char *name;
        // How the first run ends.
        std::function<void(test::FakeHostsRunner &)> first;
        int said;
    } cases[] = {
        {"never an agent", [](test::FakeHostsRunner &runner) { runner.noPrompt = true; }, 0},
        {"written", [](test::FakeHostsRunner &) {}, 1},
        {"refused", [](test::FakeHostsRunner &runner) { runner.refusing = true; }, 1},
        {"the write failed", [](test::FakeHostsRunner &runner) { runner.failing = true; }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeInPlace(kBase);
        test::FakeHostsRunner runner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
        HostsFileService service{runner, env.defaults(), hostsPath, {"bbbb2222", &clock, &scheduler}};
        QSignalSpy gone(&service, &HostsFileService::authenticationAgentGone);
        c.first(runner);
        service.applyBlocks({"a.com"});
        ASSERT_EQ(runner.started, 1);

        runner.refusing = runner.failing = false;
        runner.noPrompt = true;
        service.applyBlocks({"a.com", "b.com"});
        EXPECT_EQ(service.problem(), HostsProblem::promptNotShown);
        passTime(30, 1000);
        EXPECT_GT(runner.started, 5);
        EXPECT_FALSE(service.isActive());
        EXPECT_EQ(gone.count(), c.said);
    }
}

// An agent that comes back and is ended again is said again. A removal of
// the section that finds no agent leaves the websites blocked and says
// nothing; the next write that finds none says it.
TEST_F(HostsFileWatchTest, AnAgentEndedAgainIsSaidAgainAndARemovalSaysNothing)
{
    QSignalSpy gone(&watched, &HostsFileService::authenticationAgentGone);
    watched.applyBlocks({"a.com"});
    ASSERT_TRUE(watched.isActive());

    watchedRunner.noPrompt = true;
    watched.removeBlocks();
    ASSERT_EQ(watchedRunner.started, 2);
    EXPECT_EQ(gone.count(), 0);
    watched.applyBlocks({"b.com"});
    EXPECT_EQ(gone.count(), 1);

    // Back: the clock's next ask writes the list.
    watchedRunner.noPrompt = false;
    passTime(2, 1000);
    ASSERT_TRUE(watched.isActive());
    watchedRunner.noPrompt = true;
    watched.applyBlocks({"b.com", "c.com"});
    passTime(10, 1000);
    EXPECT_EQ(gone.count(), 2);
}

// Each start of the program reads the profile's settings afresh and makes a
// service of its own; what an authentication agent did in an earlier start
// is known only from them. A killed program or one started again in place
// leaves them as its last write left them. So an agent that answered in an
// earlier start and is gone now is said once, as within one start, and not
// again in the starts that follow until an agent answers and goes again.
// Another profile sharing the settings folder keeps its own. A settings file
// the restrained user replaced holds no start up: the memory is lost with
// it, and nothing is said.
TEST_F(HostsFileWatchTest, AnAgentThatAnsweredInAnEarlierStartAndIsGoneIsSaidOnce)
{
    enum class Agent { Answers, IsNotThere, AnswersThenGoes };
    struct Start
    {
        Agent agent;
        int said;
        // The profile's data home.
        QString profile = QStringLiteral("a");
        // Done to the profile's settings file before this start.
        std::function<void(const QString &settingsFile)> before = {};
    };
    const auto replaceWith = [](const QByteArray &bytes) {
        return [bytes](const QString &file) {
            QFile::remove(file);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
    };
    const auto fifo = [](const QString &file) {
        QFile::remove(file);
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    };
    using enum Agent;
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const struct
    {
        const char *name;
        QList<Start> starts;
    } cases[] = {
        {"answered earlier, gone now", {{Answers, 0}, {IsNotThere, 1}}},
        {"never answered", {{IsNotThere, 0}, {IsNotThere, 0}, {IsNotThere, 0}}},
        {"said, then still gone at the next start", {{Answers, 0}, {IsNotThere, 1}, {IsNotThere, 0}}},
        {"answered again, then gone at the next start", {{Answers, 0}, {IsNotThere, 1}, {Answers, 0}, {IsNotThere, 1}}},
        {"answered again and gone within one start",
         {{Answers, 0}, {IsNotThere, 1}, {AnswersThenGoes, 1}, {IsNotThere, 0}}},
        {"gone within one start, not said again at the next", {{AnswersThenGoes, 1}, {IsNotThere, 0}}},
        {"answered for another profile", {{Answers, 0, a}, {IsNotThere, 0, b}, {IsNotThere, 1, a}}},
        {"the settings file made a FIFO", {{Answers, 0}, {IsNotThere, 0, a, fifo}}},
        {"the settings file made garbage",
         {{Answers, 0}, {IsNotThere, 0, a, replaceWith(QByteArray("\xff\0[[=\n\x01 garbage", 15))}}},
        {"the settings file made huge",
         {{Answers, 0}, {IsNotThere, 0, a, replaceWith(QByteArray(kMaxSettingsFileBytes + 1, '['))}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnv home;
        int number = 0;
        for (const Start &start : c.starts) {
            SCOPED_TRACE(++number);
            const QString settingsFile = Defaults::profileFileIn(DataPaths(home.path(start.profile)));
            if (start.before)
                start.before(settingsFile);
            writeInPlace(kBase);
            Defaults defaults(home.path(QStringLiteral("config/quillmoor.ini")), settingsFile, scheduler);
            test::FakeHostsRunner runner{test::FakeHostsRunner::Answer::AtOnce, hostsPath};
            const QString dataFolder = QFileInfo(settingsFile).path();
            HostsFileService service{runner,
                                     defaults,
                                     hostsPath,
                                     {HostsFileService::profileTag(dataFolder), &clock, &scheduler, dataFolder}};
            QSignalSpy gone(&service, &HostsFileService::authenticationAgentGone);
            runner.noPrompt = start.agent == IsNotThere;
            service.applyBlocks({"a.example"});
            if (start.agent == AnswersThenGoes) {
                ASSERT_TRUE(service.isActive());
                runner.noPrompt = true;
                service.applyBlocks({"a.example", "b.example"});
            }
            // The clock asks again while the agent stays away: still said once.
            passTime(10, 1000);
            EXPECT_EQ(service.isActive(), start.agent == Answers);
            EXPECT_EQ(gone.count(), start.said);
        }
    }
}
