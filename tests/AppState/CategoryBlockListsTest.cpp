/*
 * Checks CategoryBlockLists::load, which reads each category's JSON file from an ordered list of
 * folders and maps the category key to its domains. For each category the first passing file wins.
 * A missing or rejected file falls through to the next folder, and a category with no passing file
 * gets no entry at all. The table varies the social-media files while a fixed gaming file must
 * load alongside. A last test loads the lists kept in the source tree.
 */
#include "State/CategoryBlockLists.h"

#include "support/FolderFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ListFileCase
{
    const char *name;
    QByteArray first;  // the bundle's file; empty: none there
    QByteArray second; // the proxy's file beside it; empty: none there
    // The list stored for the category; none: no entry.
    std::optional<QStringList> expected;
};

// A string extra field in an entry is accepted, while a number field rejects the whole file. An
// empty array passes and stops the search even though the proxy file has domains. An entry that is
// not an object, or a top-level array, rejects the file.
const ListFileCase kCases[] = {
    {"DomainsAsWritten",
     R"({"domains":[{"domain":"Bet.example"},{"domain":"b.example","note":"x"}]})",
     {},
     QStringList{u"Bet.example"_s, u"b.example"_s}},
    {"EmptyArrayGivesEmptyList", R"({"domains":[]})", R"({"domains":[{"domain":"unused.example"}]})", QStringList{}},
    {"ObjectWithoutDomainSkipped",
     R"({"domains":[{},{"name":"x"},{"domain":"a.example"}]})",
     {},
     QStringList{u"a.example"_s}},
    {"NumberValueRejectsFileSecondTaken", R"({"domains":[{"domain":"a.example"},{"domain":"b","rank":1}]})",
     R"({"domains":[{"domain":"second.example"}]})", QStringList{u"second.example"_s}},
    {"NotJsonSecondTaken", "not json", R"({"domains":[{"domain":"second.example"}]})",
     QStringList{u"second.example"_s}},
    {"NoDomainsKeySecondTaken", R"({"list":[]})", R"({"domains":[{"domain":"second.example"}]})",
     QStringList{u"second.example"_s}},
    {"EntryNotAnObjectRejected", R"({"domains":["a.example"]})", {}, std::nullopt},
    {"TopLevelArrayRejected", R"([{"domain":"a.example"}])", {}, std::nullopt},
    {"OnlySecondThere", {}, R"({"domains":[{"domain":"second.example"}]})", QStringList{u"second.example"_s}},
    {"NeitherThere", {}, {}, std::nullopt},
};

class ListFiles : public ::testing::TestWithParam<ListFileCase>
{
};

TEST_P(ListFiles, FirstPassingCandidateWins)
{
    const ListFileCase &c = GetParam();
    FolderFixture folders;
    // The social-media category's file is named with a dash.
    if (!c.first.isEmpty())
        folders.write(u"bundle/social-media.json"_s, c.first);
    if (!c.second.isEmpty())
        folders.write(u"proxy/social-media.json"_s, c.second);
    // Written in every case and always valid, so gaming must load whatever happens to
    // social_media.
    folders.write(u"proxy/gaming.json"_s, R"({"domains":[{"domain":"games.example"}]})");

    // Folder order sets precedence: the bundle's file is tried before the proxy's.
    const auto lists = CategoryBlockLists::load({folders.path(u"bundle"_s), folders.path(u"proxy"_s)});

    if (c.expected) {
        ASSERT_TRUE(lists.contains(u"social_media"_s));
        EXPECT_EQ(lists.value(u"social_media"_s), *c.expected);
    } else {
        EXPECT_FALSE(lists.contains(u"social_media"_s));
    }
    EXPECT_EQ(lists.value(u"gaming"_s), QStringList{u"games.example"_s});
    // Two entries when social_media loads and one otherwise, so load adds nothing for categories
    // without a passing file.
    EXPECT_EQ(lists.size(), c.expected ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Candidates, ListFiles, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each listed category must load a non-empty list from the block-lists folder under QM_SOURCE_DIR.
TEST(CategoryBlockLists, ShippedListsAllLoad)
{
    const auto lists = CategoryBlockLists::load({QStringLiteral(QM_SOURCE_DIR "/resources/block-lists")});
    for (const char *category : {"social_media", "gambling", "gaming", "streaming", "shopping", "adult", "news"}) {
        EXPECT_FALSE(lists.value(QString::fromLatin1(category)).isEmpty()) << category;
    }
}

} // namespace
