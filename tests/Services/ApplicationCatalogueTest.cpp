#include "Services/ApplicationCatalogue.h"

#include "support/FakeWorkspace.h"
#include "support/FolderFixture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

// The user's folder, then the system's, filled as a desktop would be.
class ApplicationCatalogueTest : public ::testing::Test
{
protected:
    void entry(const QString &relative, const char *name, const char *extra = "")
    {
        folders.write(relative, QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + extra);
    }

    QList<InstalledApp> scan(const QString &locale = u"C"_s)
    {
        ApplicationCatalogue catalogue({folders.path(u"home/applications"_s), folders.path(u"usr/applications"_s)},
                                       locale, workspace, [this] { return usage; });
        return catalogue.scan();
    }

    static QStringList ids(const QList<InstalledApp> &apps)
    {
        QStringList out;
        for (const InstalledApp &app : apps)
            out << app.bundleId;
        return out;
    }

    static QStringList names(const QList<InstalledApp> &apps)
    {
        QStringList out;
        for (const InstalledApp &app : apps)
            out << app.name;
        return out;
    }

    FolderFixture folders;
    FakeWorkspace workspace;
    QMap<QString, qint64> usage;
};

TEST_F(ApplicationCatalogueTest, ListsTheDisplayableEntriesOnceInNameOrder)
{
    entry(u"usr/applications/org.example.Banana.desktop"_s, "Banana");
    entry(u"usr/applications/apple.desktop"_s, "apple");
    entry(u"usr/applications/cherry.desktop"_s, "Cherry", "NoDisplay=true\n");
    entry(u"usr/applications/date.desktop"_s, "Date", "Hidden=true\n");
    folders.write(u"usr/applications/broken.desktop"_s, "[Desktop Entry]\nType=Application\n");
    folders.write(u"usr/applications/junk.desktop"_s, QByteArray("\xff\xfe\x00junk", 7));
    folders.write(u"usr/applications/site.desktop"_s, "[Desktop Entry]\nType=Link\nName=Site\n");
    // The user's copy of an entry wins over the system's.
    entry(u"usr/applications/editor.desktop"_s, "System Editor");
    entry(u"home/applications/editor.desktop"_s, "My Editor");
    entry(u"usr/applications/tools/grep-ui.desktop"_s, "Grep UI");

    const QList<InstalledApp> apps = scan();
    EXPECT_EQ(names(apps), (QStringList{u"apple"_s, u"Banana"_s, u"Grep UI"_s, u"My Editor"_s}));
    EXPECT_EQ(ids(apps), (QStringList{u"apple"_s, u"org.example.banana"_s, u"tools-grep-ui"_s, u"editor"_s}));
    for (const InstalledApp &app : apps)
        EXPECT_EQ(app.id, app.bundleId);
}

TEST_F(ApplicationCatalogueTest, NamesFollowTheLocale)
{
    entry(u"usr/applications/files.desktop"_s, "Files", "Name[de]=Dateien\nName[tr]=Dosyalar\n");
    EXPECT_EQ(names(scan(u"de_DE.UTF-8"_s)), QStringList{u"Dateien"_s});
    EXPECT_EQ(names(scan(u"tr_TR.UTF-8"_s)), QStringList{u"Dosyalar"_s});
    EXPECT_EQ(names(scan(u"en_GB.UTF-8"_s)), QStringList{u"Files"_s});
}

TEST_F(ApplicationCatalogueTest, RunningRegularApplicationsWithoutAnEntryAreAdded)
{
    entry(u"usr/applications/editor.desktop"_s, "Editor");
    entry(u"usr/applications/player.desktop"_s, "Player", "NoDisplay=true\n");
    entry(u"home/applications/gone.desktop"_s, "Gone", "Hidden=true\n");

    auto editor = FakeApplication::make(u"editor"_s, u"Running Editor"_s);
    auto player = FakeApplication::make(u"player"_s, u"Player"_s);
    auto gone = FakeApplication::make(u"gone"_s, u"Gone"_s);
    auto tool = FakeApplication::make(u"tool"_s, u"Tool"_s, u"tool"_s);
    auto unnamed = FakeApplication::make(u"unnamed"_s, QString());
    auto panel = FakeApplication::make(u"panel"_s, u"Panel"_s);
    panel->regular = false;
    auto nobody = FakeApplication::make(QString(), u"Nobody"_s);
    auto toolAgain = FakeApplication::make(u"tool"_s, u"Tool (second window)"_s);
    workspace.setRunning({editor, player, gone, tool, unnamed, panel, nobody, toolAgain});

    const QList<InstalledApp> apps = scan();
    EXPECT_EQ(names(apps), (QStringList{u"Editor"_s, u"Tool"_s, u"unnamed"_s}));
}

TEST_F(ApplicationCatalogueTest, LeavesOurOwnEntryOutInstalledOrRunning)
{
    entry(u"usr/applications/quillmoor.desktop"_s, "Quillmoor");
    entry(u"usr/applications/editor.desktop"_s, "Editor");
    EXPECT_EQ(ids(scan()), QStringList{u"editor"_s});

    QFile::remove(folders.path(u"usr/applications/quillmoor.desktop"_s));
    workspace.setRunning({FakeApplication::make(u"quillmoor"_s, u"Quillmoor"_s)});
    EXPECT_EQ(ids(scan()), QStringList{u"editor"_s});
}

TEST_F(ApplicationCatalogueTest, MostUsedTodayComeFirstThenByNameIgnoringCase)
{
    entry(u"usr/applications/a.desktop"_s, "Zebra");
    entry(u"usr/applications/b.desktop"_s, "apple");
    entry(u"usr/applications/c.desktop"_s, "Mango");
    entry(u"usr/applications/d.desktop"_s, "mango");
    entry(u"usr/applications/e.desktop"_s, "Banana");
    usage = {{u"a"_s, 1}, {u"e"_s, 3600}, {u"unknown"_s, 99999}};

    EXPECT_EQ(names(scan()), (QStringList{u"Banana"_s, u"Zebra"_s, u"apple"_s, u"Mango"_s, u"mango"_s}));
}

TEST_F(ApplicationCatalogueTest, MissingFoldersGiveAnEmptyCatalogue)
{
    EXPECT_TRUE(scan().isEmpty());
}

TEST(InstalledApp, EqualAndHashedByBundleIdAlone)
{
    const InstalledApp a{u"code"_s, u"Code"_s, u"code"_s, {}};
    const InstalledApp b{u"code"_s, u"Other name"_s, u"code"_s, QIcon()};
    const InstalledApp c{u"Code"_s, u"Code"_s, u"Code"_s, {}};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(qHash(a), qHash(b));
    const QSet<InstalledApp> set{a, b, c};
    EXPECT_EQ(set.size(), 2);
}

} // namespace
