#include "Platform/Defaults.h"
#include "Platform/DataPaths.h"
#include "Platform/Files.h"
#include "Platform/Text.h"
#include "support/FileSizeLimit.h"
#include "support/TempEnv.h"

#include <QFileInfo>
#include <QRegularExpression>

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
