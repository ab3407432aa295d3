/*
 * Tests parsing of desktop entry files and the index built over folders of them.
 * DesktopEntry::parse takes the file's bytes, an id and the locale keys from localeKeys, and
 * returns an empty optional when the file breaks the format; load adds limits on size and
 * readability. DesktopEntryIndex scans folders in the order given, and an earlier folder's file
 * shadows a later one with the same id. It offers lookups by id, window class and program, plus
 * reload and the folders named by the base-directory variables.
 */
#include "Platform/DesktopEntry.h"
#include "Platform/DesktopEntryIndex.h"

#include "support/FolderFixture.h"
#include "support/QtPrinters.h"
#include "support/SavedEnvironmentVariable.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

// One row of the parse table: parses says whether an entry must come back, and name is compared
// only then, so rejected rows leave it null.
struct ParseCase
{
    const char *label;
    QByteArray content;
    const char *locale;
    bool parses;
    const char *name;
};

// One file with several Name translations, reused to show which locale key wins among country,
// bare language and modifier variants.
const QByteArray kLocalised = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Files\n"
                              "Name[de]=Dateien\n"
                              "Name[de_AT]=Dateien (AT)\n"
                              "Name[sr@latin]=Datoteke\n"
                              "Exec=files\n";

TEST(DesktopEntry, ParsesOrRejectsByTheFormatsRules)
{
    // For de_CH the keys are de_CH then de, and with no Name[de_CH] the Name[de] value Dateien
    // wins. A stub holding only Hidden=true parses with an empty name, although files lacking Type
    // or Name are rejected. The ten-byte row gives its length explicitly so the embedded zero
    // bytes are kept.
    const ParseCase cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nName=Editor\nExec=edit\n", "", true, "Editor"},
        {"comments, blanks, spaces around =, CRLF",
         "# top comment\r\n\r\n[Desktop Entry]\r\n# inner\r\nType = Application\r\nName =  Editor\r\n", "", true,
         "Editor"},
        {"escapes in values", "[Desktop Entry]\nType=Application\nName=Two\\sWords\\\\\n", "", true, "Two Words\\"},
        {"exact locale", kLocalised, "de_AT.UTF-8", true, "Dateien (AT)"},
        {"language of a country without its own name", kLocalised, "de_CH.UTF-8", true, "Dateien"},
        {"modifier", kLocalised, "sr_RS@latin", true, "Datoteke"},
        {"no translation", kLocalised, "fr_FR.UTF-8", true, "Files"},
        {"C locale", kLocalised, "C", true, "Files"},
        {"other groups do not leak into the entry",
         "[Desktop Entry]\nType=Application\nName=Browser\n[Desktop Action private]\nName=Private window\n", "", true,
         "Browser"},
        {"a second main group does not override the first",
         "[Desktop Entry]\nType=Application\nName=First\n[Desktop Entry]\nName=Second\n", "", true, "First"},
        {"deleted stub with nothing but Hidden", "[Desktop Entry]\nHidden=true\n", "", true, ""},
        {"no Name", "[Desktop Entry]\nType=Application\nExec=x\n", "", false, nullptr},
        {"no Type", "[Desktop Entry]\nName=X\n", "", false, nullptr},
        {"not UTF-8", "[Desktop Entry]\nType=Application\nName=Caf\xe9\n", "", false, nullptr},
        {"key before any group", "Name=X\n[Desktop Entry]\nType=Application\nName=X\n", "", false, nullptr},
        {"line that is no key", "[Desktop Entry]\nType=Application\nName=X\ngarbage\n", "", false, nullptr},
        {"unterminated group", "[Desktop Entry\nType=Application\nName=X\n", "", false, nullptr},
        {"no main group", "[Something Else]\nType=Application\nName=X\n", "", false, nullptr},
        {"empty file", "", "", false, nullptr},
        {"binary junk",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
         "", false, nullptr},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Every row is parsed under the id some.app; an empty locale string yields no keys, so
        // only the plain Name counts.
        const auto entry
            = DesktopEntry::parse(c.content, u"some.app"_s, DesktopEntry::localeKeys(QString::fromLatin1(c.locale)));
        // ASSERT ends this row before an entry that should not exist is dereferenced.
        ASSERT_EQ(entry.has_value(), c.parses);
        if (entry) {
            EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
        }
    }
}

TEST(DesktopEntry, ReadsTheFlagsAndKeysThatIdentifyAnApplication)
{
    // The id passed is Code but the entry's id reads code, so parse lowercases it; program() gives
    // the last path part of the first Exec word, with the %F field code dropped.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Code\n"
                                           "Icon=vscode\n"
                                           "StartupWMClass=Code\n"
                                           "NoDisplay=true\n"
                                           "Hidden=false\n"
                                           "Exec=/usr/share/code/code --unity-launch %F\n",
                                           u"Code"_s, {});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, u"code"_s);
    EXPECT_TRUE(entry->isApplication());
    EXPECT_EQ(entry->icon, u"vscode"_s);
    EXPECT_EQ(entry->startupWMClass, u"Code"_s);
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
    EXPECT_EQ(entry->program(), u"code"_s);
}

TEST(DesktopEntry, LocaleKeysGoFromMostToLeastSpecific)
{
    // For sr_YU.UTF-8@Latn the encoding is dropped and the keys run language_COUNTRY@MODIFIER,
    // language_COUNTRY, language@MODIFIER, language; C, POSIX and an empty string give none.
    const struct
    {
        const char *locale;
        QStringList keys;
    } cases[] = {
        {"sr_YU.UTF-8@Latn", {u"sr_YU@Latn"_s, u"sr_YU"_s, u"sr@Latn"_s, u"sr"_s}},
        {"de_DE.UTF-8", {u"de_DE"_s, u"de"_s}},
        {"fr", {u"fr"_s}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(DesktopEntry::localeKeys(QString::fromLatin1(c.locale)), c.keys);
    }
}

TEST(DesktopEntry, ExecIsSplitByItsQuotingRulesAndNeverRun)
{
    // args is an empty optional where a quote is never closed; program is what program() reports,
    // empty when Exec is empty or holds only env.
    const struct
    {
        const char *exec;
        std::optional<QStringList> args;
        const char *program;
    } cases[] = {
        {"firefox %u", QStringList{u"firefox"_s}, "firefox"},
        {"/usr/bin/gimp-2.10 %U --new", QStringList{u"/usr/bin/gimp-2.10"_s, u"--new"_s}, "gimp-2.10"},
        {"\"/opt/My App/run\" --file=%f", QStringList{u"/opt/My App/run"_s, u"--file="_s}, "run"},
        {"env GDK_BACKEND=x11 LANG=C /usr/bin/editor %F",
         QStringList{u"env"_s, u"GDK_BACKEND=x11"_s, u"LANG=C"_s, u"/usr/bin/editor"_s}, "editor"},
        {"sh -c \"echo \\\\\"$HOME\\\\\" 100%%\"", QStringList{u"sh"_s, u"-c"_s, u"echo \"$HOME\" 100%"_s}, "sh"},
        {"tool \"\"", QStringList{u"tool"_s, u""_s}, "tool"},
        {"\"unterminated", std::nullopt, ""},
        {"", QStringList{}, ""},
        {"env", QStringList{u"env"_s}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exec);
        // Field codes vanish: %U and %F are dropped as whole words, while --file=%f keeps --file=.
        // In the sh row the backslashes before each inner quote unwind to a bare quote, and %%
        // gives one %. An empty quoted pair stays as an empty argument, and env with its
        // assignments is skipped when program() picks the program.
        EXPECT_EQ(DesktopEntry::splitExec(QString::fromUtf8(c.exec)), c.args);
        DesktopEntry entry;
        // program() is checked on an entry with nothing set but exec.
        entry.exec = QString::fromUtf8(c.exec);
        EXPECT_EQ(entry.program(), QString::fromUtf8(c.program));
    }
}

TEST(DesktopEntry, IdsComeFromThePathBelowTheFolder)
{
    // The .desktop suffix is dropped and the rest lowercased; a sub-folder separator becomes a
    // dash, as in kde4-konsole.
    EXPECT_EQ(DesktopEntry::idForRelativePath(u"org.gnome.Terminal.desktop"_s), u"org.gnome.terminal"_s);
    EXPECT_EQ(DesktopEntry::idForRelativePath(u"kde4/konsole.desktop"_s), u"kde4-konsole"_s);
}

TEST(DesktopEntry, FilesTooLargeOrUnreadableAreNotEntries)
{
    FolderFixture folder;
    const QByteArray valid = "[Desktop Entry]\nType=Application\nName=X\n";
    const QString small = folder.write(u"small.desktop"_s, valid);
    // The huge file is the same valid entry plus a comment line of 2 MiB, so only its size makes
    // load fail.
    const QString huge = folder.write(u"huge.desktop"_s, valid + "# " + QByteArray(2 * 1024 * 1024, 'x') + '\n');
    EXPECT_TRUE(DesktopEntry::load(small, u"small"_s, {}));
    // load stores the path it read in the entry.
    EXPECT_EQ(DesktopEntry::load(small, u"small"_s, {})->path, small);
    EXPECT_FALSE(DesktopEntry::load(huge, u"huge"_s, {}));
    // A missing file gives an empty optional, not an error.
    EXPECT_FALSE(DesktopEntry::load(folder.path(u"missing.desktop"_s), u"missing"_s, {}));
}

// Two folders as the desktop has them: the user's first, then the system's.
class DesktopEntryIndexTest : public ::testing::Test
{
protected:
    // Builds a minimal application entry; extra lines such as Exec follow the Name line.
    static QByteArray app(const char *name, const char *extra = "")
    {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + extra;
    }

    // Both folders sit in one fixture; the tests pass them user-first, and that order is what
    // gives the user's copy priority.
    QString user() const { return folders.path(u"home/applications"_s); }
    QString system() const { return folders.path(u"usr/applications"_s); }

    FolderFixture folders;
};

TEST_F(DesktopEntryIndexTest, EarlierFoldersWinAndDeletedOrBrokenEntriesAreHandled)
{
    folders.write(u"usr/applications/editor.desktop"_s, app("System Editor", "Exec=editor\n"));
    folders.write(u"home/applications/editor.desktop"_s, app("My Editor", "Exec=my-editor\n"));
    // The user deleted the system's player.
    folders.write(u"usr/applications/player.desktop"_s, app("Player", "Exec=player\n"));
    // A Hidden stub in the earlier folder removes the player id from lookups, even though the
    // system's copy is valid.
    folders.write(u"home/applications/player.desktop"_s, "[Desktop Entry]\nHidden=true\n");
    // A broken copy in the user's folder hides nothing.
    folders.write(u"usr/applications/viewer.desktop"_s, app("Viewer"));
    // An unparsable file shadows nothing, so the system's viewer still counts.
    folders.write(u"home/applications/viewer.desktop"_s, "not an entry at all");
    // Sub-folders give ids with dashes; the suffix is case-sensitive.
    folders.write(u"usr/applications/kde4/konsole.desktop"_s, app("Konsole"));
    folders.write(u"usr/applications/shouting.DESKTOP"_s, app("Shouting"));
    // The upper-case DESKTOP suffix is not scanned, and this Link entry appears in entries() but
    // find() does not return it.
    folders.write(u"usr/applications/link.desktop"_s,
                  "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");

    // The missing third folder is passed over without failing; the C locale leaves only the plain
    // Name keys.
    const DesktopEntryIndex index({user(), system(), folders.path(u"missing"_s)}, u"C"_s);

    ASSERT_TRUE(index.find(u"editor"_s));
    // Lookup by id ignores case.
    EXPECT_EQ(index.find(u"EDITOR"_s)->name, u"My Editor"_s);
    EXPECT_EQ(index.find(u"player"_s), nullptr);
    ASSERT_TRUE(index.find(u"viewer"_s));
    EXPECT_EQ(index.find(u"viewer"_s)->name, u"Viewer"_s);
    EXPECT_TRUE(index.find(u"kde4-konsole"_s));
    EXPECT_EQ(index.find(u"shouting"_s), nullptr);
    EXPECT_EQ(index.find(u"link"_s), nullptr);
    // findByProgram sees only what survives shadowing: the hidden player and the system editor's
    // program are not found, while the user's my-editor is.
    EXPECT_EQ(index.findByProgram(u"player"_s), nullptr);
    EXPECT_EQ(index.findByProgram(u"editor"_s), nullptr);
    ASSERT_TRUE(index.findByProgram(u"my-editor"_s));

    QStringList ids;
    // entries() keeps the Hidden player stub and the Link, but not the broken user viewer, the
    // shadowed system copies or the upper-case-suffix file; kde4/konsole comes before link.desktop
    // in the system folder.
    for (const DesktopEntry &entry : index.entries())
        ids << entry.id;
    // Folder by folder, each in path order.
    EXPECT_EQ(ids, (QStringList{u"editor"_s, u"player"_s, u"kde4-konsole"_s, u"link"_s, u"viewer"_s}));
}

TEST_F(DesktopEntryIndexTest, WindowClassAndProgramLookupsTakeTheFirstEntry)
{
    folders.write(u"usr/applications/a-code.desktop"_s,
                  app("Code", "StartupWMClass=Code\nExec=/usr/share/code/code %F\n"));
    folders.write(u"usr/applications/b-code-insiders.desktop"_s,
                  app("Code Insiders", "StartupWMClass=code\nExec=code %F\n"));
    const DesktopEntryIndex index({system()}, u"C"_s);

    // Window-class lookup ignores case and, of two matches, returns the first entry in path order,
    // a-code before b-code-insiders.
    ASSERT_TRUE(index.findByStartupWMClass(u"CODE"_s));
    EXPECT_EQ(index.findByStartupWMClass(u"CODE"_s)->id, u"a-code"_s);
    // Program lookup compares the last path part, so /usr/share/code/code matches code and the
    // earlier file wins again.
    EXPECT_EQ(index.findByProgram(u"code"_s)->id, u"a-code"_s);
    // An empty query finds nothing.
    EXPECT_EQ(index.findByStartupWMClass(QString()), nullptr);
    EXPECT_EQ(index.findByProgram(QString()), nullptr);
}

TEST_F(DesktopEntryIndexTest, ReloadSeesEntriesAddedSince)
{
    // The index reads its folders when it is built; a file written later appears only after
    // reload().
    DesktopEntryIndex index({system()}, u"C"_s);
    EXPECT_EQ(index.find(u"late"_s), nullptr);
    folders.write(u"usr/applications/late.desktop"_s, app("Late"));
    index.reload();
    EXPECT_TRUE(index.find(u"late"_s));
}

TEST(DesktopEntryIndex, StandardFoldersFollowTheBaseDirectoryVariables)
{
    // Both guards put the variables back when they go out of scope.
    SavedEnvironmentVariable home{"XDG_DATA_HOME"}, dirs{"XDG_DATA_DIRS"};
    qputenv("XDG_DATA_HOME", "/h/share");
    // XDG_DATA_HOME comes first; the relative and empty parts are dropped, the trailing slash is
    // trimmed, and /h/share is not repeated.
    qputenv("XDG_DATA_DIRS", "/a/share:relative/share::/b/share/:/h/share");
    EXPECT_EQ(DesktopEntryIndex::standardFolders(),
              (QStringList{u"/h/share/applications"_s, u"/a/share/applications"_s, u"/b/share/applications"_s}));
    // An empty XDG_DATA_DIRS falls back to /usr/local/share and /usr/share after the home folder.
    qputenv("XDG_DATA_DIRS", "");
    EXPECT_EQ(
        DesktopEntryIndex::standardFolders(),
        (QStringList{u"/h/share/applications"_s, u"/usr/local/share/applications"_s, u"/usr/share/applications"_s}));
}

} // namespace
