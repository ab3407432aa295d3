#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    struct stat st{};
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

    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
    const HostsFileEditor::Outcome noFolder =
        HostsFileEditor::apply(dir.filePath(QStringLiteral("no-such-folder/hosts")), section);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.error.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const HostsFileEditor::Outcome notAFile = HostsFileEditor::apply(dir.filePath(QStringLiteral("folder")), section);
    EXPECT_FALSE(notAFile.ok);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("folder"), QStringLiteral("hosts")}));
}

TEST_F(HostsFileEditorTest, LoneMarkersAreReportedAndTheRestKept)
{
    writeAll(path, kBase + "# Quillmoor Protected Sites\n127.0.0.1 mine.example\n");
    const HostsFileEditor::Outcome outcome = HostsFileEditor::apply(path, section);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.loneMarkerLines, QList<int>{4});
    EXPECT_EQ(readAll(path), kBase + "127.0.0.1 mine.example\n" + section);
}
