#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

const QByteArray kBase = "127.0.0.1 localhost\n::1 localhost ip6-localhost\n10.0.0.2 nas.local\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st;
}

class HostsFileEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeAll(path, kBase);
    }

    // What the folder holds besides the lock files, which stay by design.
    QStringList folderEntries() const
    {
        QStringList entries
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".quillmoor-lock")); });
        return entries;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("hosts"));
    QByteArray section = HostsSection::generateHostsEntries({"example.com", "youtube.com"});
};

} // namespace

TEST_F(HostsFileEditorTest, ApplyReplacesTheFileAtomicallyKeepingItsMode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const ino_t before = statOf(path).st_ino;

    const HostsFileEditor::Outcome outcome = HostsFileEditor::apply(path, section);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.inPlace);
    EXPECT_EQ(readAll(path), kBase + section);
    EXPECT_EQ(test::fileMode(path), 0640);
    // A new file took the old one's name: readers saw one or the other.
    EXPECT_NE(statOf(path).st_ino, before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("hosts")});

    // The same section again changes nothing and writes nothing.
    const ino_t written = statOf(path).st_ino;
    const HostsFileEditor::Outcome again = HostsFileEditor::apply(path, section);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(statOf(path).st_ino, written);

    const HostsFileEditor::Outcome removed = HostsFileEditor::remove(path);
    EXPECT_TRUE(removed.ok);
    EXPECT_TRUE(removed.changed);
    EXPECT_EQ(removed.sectionsRemoved, 1);
    EXPECT_EQ(readAll(path), kBase);
    EXPECT_EQ(test::fileMode(path), 0640);
}

TEST_F(HostsFileEditorTest, OwnerIsKeptWhenRunAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another owner";
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
    ASSERT_TRUE(HostsFileEditor::apply(path, section).ok);
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
}

TEST_F(HostsFileEditorTest, SymbolicLinkStaysALinkAndItsFileIsRewritten)
{
    const QString link = dir.filePath(QStringLiteral("hosts-link"));
    ASSERT_TRUE(QFile::link(path, link));
    const ino_t target = statOf(path).st_ino;

    const HostsFileEditor::Outcome outcome = HostsFileEditor::apply(link, section);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.inPlace);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), kBase + section);
    EXPECT_EQ(statOf(path).st_ino, target);
    // Its journal went once the rewrite was on disk.
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("hosts"), QStringLiteral("hosts-link")}));

    // Shorter content in place leaves no tail of the old bytes.
    ASSERT_TRUE(HostsFileEditor::remove(link).ok);
    EXPECT_EQ(readAll(path), kBase);
}

TEST_F(HostsFileEditorTest, MissingFile)
{
    const QString missing = dir.filePath(QStringLiteral("none"));
    const HostsFileEditor::Outcome removed = HostsFileEditor::remove(missing);
    EXPECT_TRUE(removed.ok);
    EXPECT_FALSE(removed.changed);
    EXPECT_FALSE(QFile::exists(missing));

    const HostsFileEditor::Outcome applied = HostsFileEditor::apply(missing, section);
    ASSERT_TRUE(applied.ok) << applied.error.toStdString();
    EXPECT_EQ(readAll(missing), section);
    EXPECT_EQ(test::fileMode(missing), 0644);
}

TEST_F(HostsFileEditorTest, FailuresAreReportedAndLeaveNothingBehind)
{
    const HostsFileEditor::Outcome noFolder
        = HostsFileEditor::apply(dir.filePath(QStringLiteral("no-such-folder/hosts")), section);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.error.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const HostsFileEditor::Outcome notAFile = HostsFileEditor::apply(dir.filePath(QStringLiteral("folder")), section);
    EXPECT_FALSE(notAFile.ok);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("folder"), QStringLiteral("hosts")}));
    EXPECT_TRUE(notAFile.error.contains(QStringLiteral("not a regular file"))) << notAFile.error.toStdString();
}

TEST_F(HostsFileEditorTest, LoneMarkersAreReportedAndTheRestKept)
{
    writeAll(path, kBase + "# Quillmoor Protected Sites\n127.0.0.1 ours.example\n# mine\n127.0.0.1 mine.example\n");
    const HostsFileEditor::Outcome outcome = HostsFileEditor::apply(path, section);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.loneMarkerLines, QList<int>{4});
    EXPECT_EQ(outcome.leftoverLinesRemoved, 1);
    EXPECT_EQ(readAll(path), kBase + "# mine\n127.0.0.1 mine.example\n" + section);
}

// The lock of every edit is a file of its own that only this user may open:
// a lock anyone takes on the hosts file stalls nothing, and a wait for the
// real lock ends.
TEST_F(HostsFileEditorTest, LockIsPrivateAndItsWaitEnds)
{
    const HostsFileEditor::Target target = HostsFileEditor::scratch(path);
    {
        // Held by someone else on the hosts file itself: no matter.
        const int onFile = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(onFile, LOCK_EX), 0);
        EXPECT_TRUE(HostsFileEditor::apply(target, section).ok);
        ::close(onFile);
    }
    EXPECT_EQ(test::fileMode(target.lock), 0600);

    // Made private again when it is not.
    ASSERT_EQ(::chmod(QFile::encodeName(target.lock).constData(), 0666), 0);
    EXPECT_TRUE(HostsFileEditor::remove(target).ok);
    EXPECT_EQ(test::fileMode(target.lock), 0600);

    const int held = ::open(QFile::encodeName(target.lock).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    HostsFileEditor::Target impatient = target;
    impatient.lockWait = std::chrono::milliseconds(100);
    const HostsFileEditor::Outcome waited = HostsFileEditor::apply(impatient, section);
    EXPECT_FALSE(waited.ok);
    EXPECT_TRUE(waited.error.contains(QStringLiteral("gave up"))) << waited.error.toStdString();
    EXPECT_EQ(readAll(path), kBase);
    ::close(held);
    EXPECT_TRUE(HostsFileEditor::apply(impatient, section).ok);
}

TEST_F(HostsFileEditorTest, LockFileOfAnotherKindIsRefused)
{
    HostsFileEditor::Target target = HostsFileEditor::scratch(path);
    const QByteArray lock = QFile::encodeName(target.lock);
    ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0);
    EXPECT_FALSE(HostsFileEditor::apply(target, section).ok);
    ASSERT_EQ(::unlink(lock.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(QStringLiteral("elsewhere"))).constData(), lock.constData()), 0);
    EXPECT_FALSE(HostsFileEditor::apply(target, section).ok);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
    EXPECT_EQ(readAll(path), kBase);
}

// A FIFO would block a plain open until someone writes to it; a device may
// never stop giving bytes. Both are refused at once, also behind a link.
TEST_F(HostsFileEditorTest, SpecialFilesAreRefusedWithoutWaiting)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    struct Case
    {
        const char *name;
        QString target;
    };
    const QString linkToFifo = dir.filePath(QStringLiteral("link-to-fifo"));
    const QString linkToZero = dir.filePath(QStringLiteral("link-to-zero"));
    ASSERT_TRUE(QFile::link(QFile::decodeName(fifo), linkToFifo));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToZero));
    const Case cases[] = {
        {"a FIFO", QFile::decodeName(fifo)},
        {"a link to a FIFO", linkToFifo},
        {"a link to a device", linkToZero},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const HostsFileEditor::Outcome &outcome :
             {HostsFileEditor::apply(c.target, section), HostsFileEditor::remove(c.target)}) {
            EXPECT_FALSE(outcome.ok);
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("not a regular file"))) << outcome.error.toStdString();
        }
    }
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostsFileEditorTest, StaleTemporariesOfOursAreRemovedAndNothingElse)
{
    const QStringList ours = {QStringLiteral(".hosts.quillmoor-Ab12Cd"), QStringLiteral(".hosts.quillmoor-zzzzzz")};
    const QStringList others = {QStringLiteral(".hosts.quillmoor-Ab12C"), QStringLiteral(".hosts.quillmoor-Ab12Cde"),
                                QStringLiteral("hosts.quillmoor-Ab12Cd"), QStringLiteral(".other.quillmoor-Ab12Cd"),
                                QStringLiteral(".hosts.quillmoor-Ab-2Cd")};
    for (const QString &name : ours + others)
        writeAll(dir.filePath(name), QByteArray(2 << 20, 'x'));
    // Never followed: a link of our name is not a temporary file of ours.
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral(".hosts.quillmoor-L1nk00"))));

    const HostsFileEditor::Outcome outcome = HostsFileEditor::apply(path, section);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.staleTemporariesRemoved, 2);
    QStringList expected = others;
    expected << QStringLiteral(".hosts.quillmoor-L1nk00") << QStringLiteral("hosts");
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
    EXPECT_EQ(readAll(path), kBase + section);
}

// A rewrite in place cut short leaves its journal, the whole new file and
// the old one: the next run puts the new file in place before anything else
// where the file is what the cut-short write can have left (the old file,
// new bytes over the start of it, the new file not yet cut to size), and
// removes the journal.
TEST_F(HostsFileEditorTest, InterruptedRewriteInPlaceIsFinishedByTheNextRun)
{
    const QString real = dir.filePath(QStringLiteral("real-hosts"));
    const QString link = dir.filePath(QStringLiteral("hosts-link"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString journal = dir.filePath(QStringLiteral(".hosts-link.quillmoor-journal"));
    const QByteArray old = kBase + HostsSection::generateHostsEntries({"old.example"});
    const QByteArray fresh = kBase + section;
    ASSERT_GT(fresh.size(), old.size());
    const QByteArray shorter = kBase;
    struct Case
    {
        const char *name;
        QByteArray before, after, file;
        bool restored;
    };
    const Case cases[] = {
        {"not begun", old, fresh, old, true},
        {"new bytes over part of the old", old, fresh, fresh.left(kBase.size() + 30) + old.mid(kBase.size() + 30),
         true},
        {"longer than the old, not yet all written", old, fresh, fresh.left(old.size() + 7), true},
        {"shorter than the old, not yet cut", old, shorter, shorter + old.mid(shorter.size()), true},
        {"written, journal not yet removed", old, fresh, fresh, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(real, c.file);
        writeAll(journal, HostsFileEditor::journalOf(c.before, c.after));
        const ino_t inode = statOf(real).st_ino;
        const HostsFileEditor::Outcome outcome = HostsFileEditor::recover(HostsFileEditor::scratch(link));
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.restored, c.restored);
        EXPECT_FALSE(outcome.journalDiscarded);
        EXPECT_EQ(readAll(real), c.after);
        EXPECT_EQ(statOf(real).st_ino, inode);
        EXPECT_FALSE(QFile::exists(journal));
    }

    // An edit recovers first, then does its own work.
    writeAll(real, fresh.left(kBase.size() + 30) + old.mid(kBase.size() + 30));
    writeAll(journal, HostsFileEditor::journalOf(old, fresh));
    const HostsFileEditor::Outcome removed = HostsFileEditor::remove(link);
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_TRUE(removed.restored);
    EXPECT_TRUE(removed.inPlace);
    EXPECT_EQ(readAll(real), kBase);
    EXPECT_FALSE(QFile::exists(journal));
}

// A file changed by someone else after the cut-short run (an administrator's
// line) is no state that run left: the journal would overwrite the change.
// It is dropped and the file left as it is.
TEST_F(HostsFileEditorTest, AJournalNeverOverwritesALaterChange)
{
    const QString real = dir.filePath(QStringLiteral("real-hosts"));
    const QString link = dir.filePath(QStringLiteral("hosts-link"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString journal = dir.filePath(QStringLiteral(".hosts-link.quillmoor-journal"));
    const QByteArray old = kBase + HostsSection::generateHostsEntries({"old.example"});
    const QByteArray fresh = kBase + section;
    const QByteArray added = "10.1.2.3 printer.lan\n";
    const QByteArray mixed = fresh.left(kBase.size() + 30) + old.mid(kBase.size() + 30);
    const QByteArray cases[] = {
        old + added,
        added + old,
        mixed + added,
        fresh.left(old.size() + 7) + added,
        QByteArray(old).replace("localhost", "localhost.local"),
        QByteArray(),
        // What an older version's journal holds: the new file alone.
        "legacy",
    };
    for (const QByteArray &file : cases) {
        SCOPED_TRACE(file.left(60).constData());
        const bool legacy = file == "legacy";
        writeAll(real, legacy ? old : file);
        writeAll(journal, legacy ? fresh : HostsFileEditor::journalOf(old, fresh));
        const HostsFileEditor::Outcome outcome = HostsFileEditor::recover(HostsFileEditor::scratch(link));
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_FALSE(outcome.restored);
        EXPECT_TRUE(outcome.journalDiscarded);
        EXPECT_EQ(readAll(real), legacy ? old : file);
        EXPECT_FALSE(QFile::exists(journal));
    }
}

// The new file is written as what is kept of the old one and the section,
// piece by piece; more pieces than one write call takes must all arrive, in
// their order.
TEST_F(HostsFileEditorTest, ManyKeptPiecesAllArriveInOrder)
{
    QByteArray text;
    for (int i = 0; i < 1500; ++i)
        text += "10.0.0." + QByteArray::number(i % 250) + " own" + QByteArray::number(i) + "\n" + section;
    text += "10.0.0.1 last";
    writeAll(path, text);

    const HostsFileEditor::Outcome applied = HostsFileEditor::apply(path, section);
    ASSERT_TRUE(applied.ok) << applied.error.toStdString();
    EXPECT_EQ(applied.sectionsRemoved, 1500);
    EXPECT_EQ(readAll(path), HostsSection::replaceSection(text, section).text);

    writeAll(path, text);
    const HostsFileEditor::Outcome removed = HostsFileEditor::remove(path);
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_EQ(readAll(path), HostsSection::removeSections(text).text);
    EXPECT_FALSE(readAll(path).contains("# Quillmoor"));
}
