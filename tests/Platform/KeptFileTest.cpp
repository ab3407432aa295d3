#include "Platform/KeptFile.h"

#include "Platform/ProcessMark.h"

#include "support/TempEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

bool plant(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.setPermissions({})
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// What a file of the program's own finds when it is read back, for a file
// private to this process's user and for one any regular file will do.
TEST(KeptFile, ReadsBackOnlyARegularFileWithinItsBound)
{
    enum class Plant { Nothing, Private, OthersMayRead, TooLarge, Fifo };
    const struct
    {
        const char *name;
        Plant plant;
        StoredFile privately;
        StoredFile anyone;
    } cases[] = {
        {"nothing", Plant::Nothing, StoredFile::Missing, StoredFile::Missing},
        {"a private file", Plant::Private, StoredFile::Readable, StoredFile::Readable},
        {"a file others may read", Plant::OthersMayRead, StoredFile::Refused, StoredFile::Readable},
        {"a file over the bound", Plant::TooLarge, StoredFile::Refused, StoredFile::Refused},
        {"a FIFO, which a plain open would wait on", Plant::Fifo, StoredFile::Refused, StoredFile::Refused},
    };
    for (const auto &c : cases) {
        for (const KeptFile::Owner owner : {KeptFile::Owner::ThisUserOnly, KeptFile::Owner::Anyone}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(owner == KeptFile::Owner::Anyone ? "anyone's" : "this user's only");
            test::TempEnv env;
            const QString path = env.path(u"data/kept.json"_s);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            switch (c.plant) {
            case Plant::Nothing:
                break;
            case Plant::Private:
                ASSERT_TRUE(plant(path, "{}"));
                break;
            case Plant::OthersMayRead:
                ASSERT_TRUE(plant(path, "{}", 0644));
                break;
            case Plant::TooLarge:
                ASSERT_TRUE(plant(path, QByteArray(65, ' ')));
                break;
            case Plant::Fifo:
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                break;
            }
            const KeptFile file(path, 64, u"[Test]"_s, kPrivateFolder, owner);
            const StoredBytes stored = file.read();
            const StoredFile expected = owner == KeptFile::Owner::Anyone ? c.anyone : c.privately;
            EXPECT_EQ(stored.state, expected);
            if (expected == StoredFile::Readable)
                EXPECT_EQ(stored.bytes, "{}");
            EXPECT_EQ(QFileInfo::exists(path + u".refused"_s), expected == StoredFile::Refused);
        }
    }
}

// A write makes the folder private and the file private before any byte is
// in it, whole; a removal leaves nothing; the lock beside it is one holder's
// at a time.
TEST(KeptFile, WritesPrivatelyAndLocksBesideTheFile)
{
    test::TempEnv env;
    const QString path = env.path(u"fresh/kept.json"_s);
    const KeptFile file(path, 1024, u"[Test]"_s);
    ASSERT_TRUE(file.write("{\"a\":1}"));
    EXPECT_EQ(test::fileMode(path), 0600);
    EXPECT_EQ(test::fileMode(QFileInfo(path).path()), 0700);
    EXPECT_EQ(file.read().bytes, "{\"a\":1}");
    {
        const std::unique_ptr<FileLock> first = file.lock(0ms);
        EXPECT_TRUE(first->isLocked());
        EXPECT_EQ(file.lock(0ms)->state(), FileLock::State::Busy);
    }
    EXPECT_TRUE(file.lock(0ms)->isLocked());
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(KeptFile().write("x"));
}

// A sweep removes what runs that have ended left of their own files (the
// files, the temporary files of writes cut short, all but the newest few set
// aside as refused), and leaves a running process's files and names that
// carry no mark: for names with a suffix after the mark and without.
TEST(KeptFile, ASweepRemovesWhatEndedRunsLeft)
{
    const QString ended = u"999999999-1"_s;
    const QString running = QString::fromLatin1(ProcessMark::of(::getppid()));
    const QString mine = QString::fromLatin1(ProcessMark::ofThisProcess());
    ASSERT_FALSE(running.isEmpty());
    for (const QString &suffix : {u".json"_s, QString()}) {
        SCOPED_TRACE(suffix.isEmpty() ? "no suffix" : "a suffix");
        test::TempEnv env;
        const QString folder = env.path(u"data"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString prefix = u"kept-"_s;
        const auto name = [&](const QString &mark, const QString &tail) { return prefix + mark + suffix + tail; };
        const struct
        {
            QString name;
            bool stays;
        } files[] = {
            {name(mine, {}), true},
            {name(mine, u".Ab12Cd"_s), true},
            {name(running, {}), true},
            {name(running, u".Ab12Cd"_s), true},
            {name(ended, {}), false},
            {name(ended, u".Ab12Cd"_s), false},
            {name(u"998999999-1"_s, u".Zz99Yy"_s), false},
            {prefix + u"notes"_s + suffix, true},
            {u"other-"_s + ended + suffix, true},
        };
        for (const auto &f : files)
            ASSERT_TRUE(plant(QDir(folder).filePath(f.name), "{}"));
        // Set aside by runs one after another: the newest few are kept.
        const int refusedCount = KeptFile::kRefusedKept + 2;
        QStringList refused;
        for (int i = 0; i < refusedCount; ++i) {
            const QString path = QDir(folder).filePath(name(u"99999990%1-1"_s.arg(i), u".refused"_s));
            ASSERT_TRUE(plant(path, "{}"));
            QFile handle(path);
            ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
            ASSERT_TRUE(handle.setFileTime(QDateTime::currentDateTimeUtc().addSecs(i - refusedCount),
                                           QFileDevice::FileModificationTime));
            refused.append(path);
        }

        KeptFile::sweepEnded(folder, prefix, suffix);

        for (const auto &f : files)
            EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(f.name)), f.stays) << f.name.toStdString();
        for (int i = 0; i < refusedCount; ++i)
            EXPECT_EQ(QFileInfo::exists(refused.at(i)), i >= refusedCount - KeptFile::kRefusedKept) << i;
    }
}

} // namespace
} // namespace qm
