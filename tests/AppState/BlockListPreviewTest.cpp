/*
 * Checks BlockListPreview, which takes a category key and an ordered list of folders and returns
 * the domains in that category's JSON file. read() tries the folders in turn and returns the list
 * from the first file that parses as an object whose "domains" array holds only objects. cached()
 * keeps its first answer for a category. Files are written through FolderFixture into a "bundle"
 * folder, which is searched before a "proxy" folder.
 */
#include "State/BlockListPreview.h"

#include "support/FolderFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qm;
using qm::test::FolderFixture;

namespace {

// The two lists share no domain, so each result shows which folder's file was read.
const QByteArray kTwo = R"({"domains": [{"domain": "a.example"}, {"domain": "b.example"}]})";
const QByteArray kOther = R"({"domains": [{"domain": "beside.example"}]})";

} // namespace

TEST(BlockListPreview, FirstFolderWhoseFilePassesGivesTheDomains)
{
    // first and second are the bundle and proxy files, and std::nullopt leaves that file
    // unwritten; domains is compared in order.
    struct Case
    {
        const char *name;
        std::optional<QByteArray> first;
        std::optional<QByteArray> second;
        QStringList domains;
    };
    // A passing file is final even when its list is empty, while a rejected file falls through to
    // the proxy folder. Text domains keep their case and spaces, entries with a missing or
    // non-text domain are skipped, and repeats stay.
    const Case cases[] = {
        {"first folder", kTwo, kOther, {"a.example", "b.example"}},
        {"an empty array ends the search", R"({"domains": []})", kOther, {}},
        {"entries without a text domain are skipped",
         R"({"domains": [{"domain": "a.example", "note": 3}, {"name": "x"}, {"domain": 7}, {"domain": "B.example "}]})",
         kOther,
         {"a.example", "B.example "}},
        {"duplicates stay",
         R"({"domains": [{"domain": "a.example"}, {"domain": "a.example"}]})",
         std::nullopt,
         {"a.example", "a.example"}},
        {"missing first file", std::nullopt, kOther, {"beside.example"}},
        {"broken JSON", "{\"domains\": [", kOther, {"beside.example"}},
        {"another top level", R"([{"domain": "a.example"}])", kOther, {"beside.example"}},
        {"no domains key", R"({"sites": []})", kOther, {"beside.example"}},
        {"domains not an array", R"({"domains": "a.example"})", kOther, {"beside.example"}},
        {"an entry that is no object",
         R"({"domains": [{"domain": "a.example"}, "b.example"]})",
         kOther,
         {"beside.example"}},
        {"nothing passes", "nonsense", "{}", {}},
        {"no files", std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per row, so no file from an earlier row remains.
        FolderFixture folders;
        if (c.first)
            folders.write(QStringLiteral("bundle/news.json"), *c.first);
        if (c.second)
            folders.write(QStringLiteral("proxy/news.json"), *c.second);
        const QStringList searched{folders.path(QStringLiteral("bundle")), folders.path(QStringLiteral("proxy"))};
        EXPECT_EQ(BlockListPreview::read(QStringLiteral("news"), searched), c.domains);
    }
}

TEST(BlockListPreview, FileNamesComeFromTheCategory)
{
    FolderFixture folders;
    folders.write(QStringLiteral("lists/social-media.json"), kTwo);
    folders.write(QStringLiteral("lists/hobbies.json"), kOther);
    // secret.json lies beside the searched folder, where a "../secret" key would reach it if the
    // key were used as a path.
    folders.write(QStringLiteral("secret.json"), kOther);
    const QStringList searched{folders.path(QStringLiteral("lists"))};

    // The key's underscore becomes a dash in the file name, so social_media reads
    // social-media.json.
    EXPECT_EQ(BlockListPreview::read(QStringLiteral("social_media"), searched),
              (QStringList{"a.example", "b.example"}));
    // A key outside the vocabulary reads its own file, but only as a plain
    // name: the key comes from the backend.
    EXPECT_EQ(BlockListPreview::read(QStringLiteral("hobbies"), searched), QStringList{"beside.example"});
    EXPECT_TRUE(BlockListPreview::read(QStringLiteral("../secret"), searched).isEmpty());
    EXPECT_TRUE(BlockListPreview::read(QStringLiteral("/etc/x"), searched).isEmpty());
    EXPECT_TRUE(BlockListPreview::read(QString(), searched).isEmpty());
}

TEST(BlockListPreview, CachedReadsEachListOnce)
{
    FolderFixture folders;
    folders.write(QStringLiteral("lists/gaming.json"), kTwo);
    const QStringList searched{folders.path(QStringLiteral("lists"))};
    EXPECT_EQ(BlockListPreview::cached(QStringLiteral("gaming"), searched), (QStringList{"a.example", "b.example"}));
    // Rewriting the file changes nothing for cached(), which still gives the first answer; read()
    // below sees the new content.
    folders.write(QStringLiteral("lists/gaming.json"), kOther);
    EXPECT_EQ(BlockListPreview::cached(QStringLiteral("gaming"), searched), (QStringList{"a.example", "b.example"}));
    EXPECT_EQ(BlockListPreview::read(QStringLiteral("gaming"), searched), QStringList{"beside.example"});
}
