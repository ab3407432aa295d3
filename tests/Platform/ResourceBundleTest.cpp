/*
 * Tests ResourceBundle: the bundle built into the program under ":/Quillmoor_Quillmoor", the
 * search for a bundle folder among candidate folders, and the fatal path when none holds one. It
 * also checks the block lists the bundle carries and the hex text deviceTokenText makes of a
 * token. The candidate test keeps one set of temporary folders for all its rows, making or
 * removing the bundle folder in each before calling find.
 */
#include "Platform/ResourceBundle.h"
#include "Platform/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QResource>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

TEST(ResourceBundle, ProgramCarriesTheBundle)
{
    const ResourceBundle &bundle = ResourceBundle::module();
    // Comparing addresses checks that every call hands back the same object.
    EXPECT_EQ(&bundle, &ResourceBundle::module()); // looked up once
    EXPECT_EQ(bundle.root(), QStringLiteral(":/Quillmoor_Quillmoor"));
    for (const char *file : {"i18n/en.json", "i18n/tr.json", "icons/symbols.json"})
        EXPECT_TRUE(QFile::exists(bundle.resourcePath(QLatin1String(file)))) << file;
}

// Every file of the bundle is read with the decoder the program has in
// memory anyway (zlib's, for PNG pictures), or needs none: reading the
// start's texts and symbols loads no decoder of its own, kept all day.
TEST(ResourceBundle, NoFileNeedsADecoderOfItsOwn)
{
    // An empty relative path names the bundle root itself, so the walk covers every file under it,
    // subfolders included.
    QDirIterator files(ResourceBundle::module().resourcePath(QString()), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        ++count;
        const QResource::Compression compression = QResource(path).compressionAlgorithm();
        EXPECT_TRUE(compression == QResource::NoCompression || compression == QResource::ZlibCompression)
            << path.toStdString();
    }
    // Keeps a walk that finds nothing, or almost nothing, from passing with no checks made.
    EXPECT_GT(count, 10);
}

TEST(ResourceBundle, FirstCandidateHoldingTheBundleWins)
{
    QTemporaryDir dir;
    // The order of this list is the search order the cases below expect.
    const QStringList candidates{dir.filePath("main"), dir.filePath("code"), dir.filePath("app")};
    for (const QString &c : candidates)
        ASSERT_TRUE(QDir().mkpath(c));
    struct Case
    {
        const char *name;
        QList<int> holding; // candidates that hold a bundle
        int found;          // -1: none
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"only beside the code", {1}, 1},
        {"only in the program's folder", {2}, 2},
        {"first of several", {1, 2}, 1},
        {"all", {0, 1, 2}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets all three folders afresh, removing a bundle left by the previous row, so
        // only the listed candidates hold one.
        for (int i = 0; i < candidates.size(); ++i) {
            QDir bundle(candidates.at(i) + QStringLiteral("/Quillmoor_Quillmoor"));
            if (c.holding.contains(i))
                ASSERT_TRUE(bundle.mkpath(QStringLiteral(".")));
            else
                bundle.removeRecursively();
        }
        const auto found = ResourceBundle::find(candidates);
        if (c.found < 0) {
            EXPECT_FALSE(found.has_value());
        } else {
            ASSERT_TRUE(found.has_value());
            // The root is the candidate with the bundle name appended, e.g.
            // "<dir>/code/Quillmoor_Quillmoor" for the row "only beside the code".
            EXPECT_EQ(found->root(), candidates.at(c.found) + QStringLiteral("/Quillmoor_Quillmoor"));
        }
    }

    // A file of that name is not a bundle; an empty candidate is skipped.
    QDir(dir.filePath("main/Quillmoor_Quillmoor")).removeRecursively();
    // An empty regular file where the folder was shows that find requires a directory, not just a
    // name.
    QFile file(dir.filePath("main/Quillmoor_Quillmoor"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The empty candidate comes first and main holds only the file, so neither qualifies.
    EXPECT_FALSE(ResourceBundle::find({QString(), dir.filePath("main")}).has_value());
}

TEST(ResourceBundleDeathTest, MissingBundleStopsTheProgram)
{
    // The threadsafe style re-runs the test binary for the dying statement instead of forking the
    // running process, which is needed once threads have been started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    // The only candidate is an empty folder, so findOrDie finds nothing and has to end the program
    // with a message matching this text.
    EXPECT_DEATH(ResourceBundle::findOrDie({dir.path()}), "unable to find bundle named Quillmoor_Quillmoor");
}

TEST(ResourceBundle, BlockListsNameWellFormedDomains)
{
    // Lower-case labels of letters, digits and hyphens, each followed by a dot, ending in a label
    // of two or more letters: "example.com" matches, "Example.com", "localhost" and "a.b." do not.
    static const QRegularExpression host(QString::fromUtf8(R"re(^([a-z0-9-]+\.)+[a-z]{2,}$)re"));
    for (const char *name : {"social-media", "gambling", "adult", "gaming", "news", "streaming", "shopping"}) {
        SCOPED_TRACE(name);
        QFile f(ResourceBundle::module().resourcePath(QStringLiteral("block-lists/%1.json").arg(QLatin1String(name))));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A missing file, key or malformed JSON yields an empty array, which the next check
        // catches.
        const QJsonArray domains = QJsonDocument::fromJson(f.readAll()).object().value("domains").toArray();
        EXPECT_FALSE(domains.isEmpty());
        for (const QJsonValue &entry : domains) {
            const QString domain = entry.toObject().value("domain").toString();
            EXPECT_TRUE(host.match(domain).hasMatch()) << domain.toStdString();
        }
    }
}

TEST(DeviceTokenText, TwoLowerCaseDigitsPerByte)
{
    struct Case
    {
        QByteArray token;
        QString text;
    };
    // Each byte gives two lower-case hex digits, high half first: 0x0f gives "0f", 0xab gives
    // "ab"; an empty token gives empty text.
    const Case cases[] = {
        {QByteArray(), ""},
        {QByteArray("\x00", 1), "00"},
        {QByteArray("\x0f\xab\xff\x10", 4), "0fabff10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceTokenText(c.token), c.text);
    // 32 bytes at two digits each give 64 characters.
    EXPECT_EQ(deviceTokenText(QByteArray(32, '\x05')).size(), 64);
}
