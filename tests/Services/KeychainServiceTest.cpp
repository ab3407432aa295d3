#include "Services/KeychainService.h"

#include "Platform/Files.h"
#include "support/FileSizeLimit.h"
#include "support/SmallFilesystem.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;

class KeychainServiceTest : public ::testing::Test
{
protected:
    QString filePath(const QString &key) { return QDir(store.storageDir()).filePath(KeychainService::fileName(key)); }
    QByteArray fileBytes(const QString &key)
    {
        QFile file(filePath(key));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString &key, const QByteArray &bytes)
    {
        QFile file(filePath(key));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    test::TempEnv env;
    KeychainService store{env.paths(), 0x5A};
};

TEST_F(KeychainServiceTest, RoundTripStoresScrambledBytesOnly)
{
    const QString values[] = {
        u"eyJhbGciOiJIUzI1NiJ9.payload.signature"_s,
        u"Zürich 東京 🦉"_s,
        u"a"_s,
        u""_s,
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        store.save(u"qm_access_token"_s, value);
        EXPECT_EQ(store.load(u"qm_access_token"_s), value);

        const QByteArray plain = value.toUtf8();
        const QByteArray stored = fileBytes(u"qm_access_token"_s);
        ASSERT_EQ(stored.size(), plain.size());
        for (qsizetype i = 0; i < plain.size(); ++i) {
            EXPECT_NE(stored[i], plain[i]) << "byte " << i;
            EXPECT_EQ(char(stored[i] ^ 0x5A), plain[i]);
        }
    }
}

TEST_F(KeychainServiceTest, SecondSaveReplacesTheFirst)
{
    store.save(u"qm_refresh_token"_s, u"first-and-longer"_s);
    store.save(u"qm_refresh_token"_s, u"second"_s);
    EXPECT_EQ(store.load(u"qm_refresh_token"_s), u"second"_s);
    EXPECT_EQ(QDir(store.storageDir()).entryList(QDir::Files), QStringList{u"qm%5Frefresh%5Ftoken"_s});
}

TEST_F(KeychainServiceTest, MissingOrUndecodableFilesLoadAsNone)
{
    EXPECT_FALSE(store.load(u"qm_access_token"_s));
    // 0xFF ^ 0x5A = 0xA5: a lone continuation byte, no UTF-8.
    writeFile(u"qm_access_token"_s, QByteArray(1, char(0xFF)));
    EXPECT_FALSE(store.load(u"qm_access_token"_s));
    // A truncated two-byte sequence.
    writeFile(u"qm_access_token"_s, QByteArray(1, char(0xC3 ^ 0x5A)));
    EXPECT_FALSE(store.load(u"qm_access_token"_s));
}

TEST_F(KeychainServiceTest, SpecialFilesInPlaceOfATokenLoadAsNoneWithoutWaiting)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QByteArray &path)> make;
    };
    const Case cases[] = {
        {"a FIFO nobody writes to", [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"a folder", [](const QByteArray &path) { return ::mkdir(path.constData(), 0700) == 0; }},
        {"a link to an endless device",
         [](const QByteArray &path) { return ::symlink("/dev/zero", path.constData()) == 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray path = QFile::encodeName(filePath(u"qm_access_token"_s));
        ASSERT_TRUE(c.make(path));
        // A blocking open of the FIFO would never return here.
        EXPECT_FALSE(store.load(u"qm_access_token"_s));
        // Moved aside: the next save takes the place.
        const QString aside = QFile::decodeName(path) + u".refused"_s;
        EXPECT_FALSE(QFileInfo(QFile::decodeName(path)).exists() || QFileInfo(QFile::decodeName(path)).isSymLink());
        store.save(u"qm_access_token"_s, u"token"_s);
        EXPECT_EQ(store.load(u"qm_access_token"_s), u"token"_s);
        store.remove(u"qm_access_token"_s);
        ASSERT_TRUE(QFileInfo(aside).isDir() ? QDir().rmdir(aside)
                                             : ::unlink(QFile::encodeName(aside).constData()) == 0);
    }
}

// A token is a few hundred bytes. A longer file is no token: loaded, it
// would go out whole in the header of every request.
TEST_F(KeychainServiceTest, AFileLongerThanATokenCanBeLoadsAsNone)
{
    const QString token(4096, QLatin1Char('t'));
    store.save(u"qm_access_token"_s, token);
    EXPECT_EQ(store.load(u"qm_access_token"_s), token);

    // 50 MiB of scrambled 'Z's: valid UTF-8 all through.
    const QString path = filePath(u"qm_access_token"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(50LL * 1024 * 1024));
    }
    EXPECT_FALSE(store.load(u"qm_access_token"_s));
    store.save(u"qm_access_token"_s, u"fresh"_s);
    EXPECT_EQ(store.load(u"qm_access_token"_s), u"fresh"_s);
}

TEST_F(KeychainServiceTest, RemoveDeletesTheFileAndIgnoresMissingOnes)
{
    store.remove(u"qm_access_token"_s);
    store.save(u"qm_access_token"_s, u"token"_s);
    store.remove(u"qm_access_token"_s);
    EXPECT_FALSE(QFile::exists(filePath(u"qm_access_token"_s)));
    EXPECT_FALSE(store.load(u"qm_access_token"_s));
}

TEST_F(KeychainServiceTest, FileNamesKeepOnlyLettersAndDigits)
{
    const struct
    {
        QString key;
        QString fileName;
    } cases[] = {
        {u"qm_access_token"_s, u"qm%5Faccess%5Ftoken"_s},
        {u"qm_refresh_token"_s, u"qm%5Frefresh%5Ftoken"_s},
        {u"plainKey42"_s, u"plainKey42"_s},
        {u"a-b.c~d"_s, u"a%2Db%2Ec%7Ed"_s},
        {u"../up"_s, u"%2E%2E%2Fup"_s},
        {u"ü"_s, u"%C3%BC"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeychainService::fileName(c.key), c.fileName) << c.key.toStdString();
}

TEST_F(KeychainServiceTest, FolderAndFilesArePrivate)
{
    store.save(u"qm_access_token"_s, u"token"_s);
    const QString dir = store.storageDir();
    EXPECT_EQ(dir, env.path(u"data/com.quillmoor.macos/secure"_s));
    EXPECT_EQ(test::fileMode(dir), 0700);
    EXPECT_EQ(test::fileMode(env.path(u"data/com.quillmoor.macos"_s)), 0700);
    EXPECT_EQ(test::fileMode(filePath(u"qm_access_token"_s)), 0600);
    // Nothing is left beside the file by the atomic write.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A full disk: the save says so, and the file keeps what it held. Room
// taken ahead for saves to come is a file of its own, given back whole.
TEST_F(KeychainServiceTest, AFailedSaveSaysSoAndKeepsWhatWasStored)
{
    ASSERT_TRUE(store.save(u"qm_refresh_token"_s, u"earlier"_s));
    {
        test::FileSizeLimit full(4);
        EXPECT_FALSE(store.save(u"qm_refresh_token"_s, u"renewed"_s));
        EXPECT_FALSE(store.reserveSpace(1024));
    }
    EXPECT_EQ(store.load(u"qm_refresh_token"_s), u"earlier"_s);

    ASSERT_TRUE(store.reserveSpace(16 * 1024));
    const QStringList reserved = QDir(store.storageDir()).entryList(QDir::Files | QDir::Hidden);
    // A room for each of the pair's tokens at its largest.
    ASSERT_EQ(reserved.size(), 3);
    for (const QString &name : reserved) {
        if (name != u"qm%5Frefresh%5Ftoken"_s) {
            EXPECT_EQ(QFileInfo(QDir(store.storageDir()).filePath(name)).size(), 8 * 1024);
        }
    }
    store.releaseSpace();
    EXPECT_EQ(QDir(store.storageDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"qm%5Frefresh%5Ftoken"_s});
    EXPECT_EQ(store.load(u"qm_refresh_token"_s), u"earlier"_s);
}

// The room for a renewed pair is taken before the old refresh token is
// spent. Another program that fills the disk meanwhile cannot take it: the
// pair is saved into that room, and nothing of the room is left.
TEST(KeychainServiceFullDiskTest, ThePairIsSavedIntoTheRoomReservedForIt)
{
    test::SmallFilesystem disk(256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const DataPaths paths(disk.path(u"data"_s));
    KeychainService store(paths, 0x5A);
    ASSERT_TRUE(store.save(u"qm_refresh_token"_s, u"earlier-refresh"_s));
    ASSERT_TRUE(store.save(u"qm_access_token"_s, u"earlier-access"_s));
    ASSERT_TRUE(store.reserveSpace(16 * 1024));

    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(writeFileAtomically(disk.path(u"data/probe"_s), QByteArray(4096, 'x')));

    const QString refresh = u"r."_s + QString(700, u'r');
    const QString access = u"a."_s + QString(900, u'a');
    EXPECT_TRUE(store.save(u"qm_refresh_token"_s, refresh));
    EXPECT_TRUE(store.save(u"qm_access_token"_s, access));
    store.releaseSpace();

    KeychainService nextStart(paths, 0x5A);
    EXPECT_EQ(nextStart.load(u"qm_refresh_token"_s), refresh);
    EXPECT_EQ(nextStart.load(u"qm_access_token"_s), access);
    EXPECT_EQ(QDir(store.storageDir()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{u"qm%5Faccess%5Ftoken"_s, u"qm%5Frefresh%5Ftoken"_s}));
    EXPECT_EQ(test::fileMode(QDir(store.storageDir()).filePath(u"qm%5Frefresh%5Ftoken"_s)), 0600);
}

// Room left by a program that ended in the middle of a renewal, or by an
// earlier version, is given back when room is taken next; a running
// program's room is left alone.
TEST_F(KeychainServiceTest, RoomNoRunningProgramHoldsIsGivenBack)
{
    const QDir dir(store.storageDir());
    QProcess gone;
    gone.start(u"sh"_s, {u"-c"_s, u"echo $$"_s});
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QString gonePid = QString::fromLatin1(gone.readAllStandardOutput().trimmed());
    const QString left[] = {u"reserved-space"_s, u"reserved-space-%1-1"_s.arg(gonePid)};
    const QString held = u"reserved-space-1-1"_s;
    for (const QString &name : left)
        ASSERT_TRUE(writeFileAtomically(dir.filePath(name), QByteArray(16, '\0')));
    ASSERT_TRUE(writeFileAtomically(dir.filePath(held), QByteArray(16, '\0')));

    ASSERT_TRUE(store.reserveSpace(16 * 1024));
    store.releaseSpace();
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{held});
}

TEST(KeychainServiceBuildTest, TheBuildConstantIsNotZero)
{
    EXPECT_NE(KeychainService::defaultScrambleByte(), 0);
}

} // namespace
} // namespace qm
