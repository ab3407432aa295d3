/*
 * Checks WebsiteList. normalized turns one typed entry into a lower-case host or into nothing.
 * parse splits text at every line break, keeps the good hosts in line order with duplicates, and
 * collects the bad pieces with the indexes of the lines that hold them.
 */
#include "ViewModels/SettingsTabs/WebsiteList.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct NormalCase
{
    const char *name;
    const char *typed;
    const char *expected; // nullptr: no website
};

// Good entries lose blanks, capitals, scheme, port, path, query, fragment, a leading "*." and a
// trailing dot, and an international name comes back in its ASCII form. Anything left that is not
// a plain host gives nothing.
const NormalCase kNormalCases[] = {
    {"bare", "example.com", "example.com"},
    {"blanks and capitals", " \tExample.COM  ", "example.com"},
    {"scheme path query fragment", "https://www.Reddit.com/r/x?y=1#z", "www.reddit.com"},
    {"scheme in capitals", "HTTP://site.example", "site.example"},
    {"port and path", "site.example:8080/a", "site.example"},
    {"query right after the host", "site.example?q", "site.example"},
    {"wildcard", "*.site.example", "site.example"},
    {"trailing dot", "site.example.", "site.example"},
    {"international", "M\u00fcnchen.de", "xn--mnchen-3ya.de"},
    {"single label", "localhost", "localhost"},
    {"inner blank", "exa mple.com", nullptr},
    {"scheme only", "https://", nullptr},
    {"port only", ":443", nullptr},
    {"hyphen at a label's edge", "-bad-.com", nullptr},
    {"empty label", "site..example", nullptr},
    {"underscore", "my_site.example", nullptr},
    {"user before the host", "me@site.example", nullptr},
    {"dot only", ".", nullptr},
    {"too long",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com",
     nullptr},
};

class WebsiteListNormalized : public testing::TestWithParam<NormalCase>
{
};

TEST_P(WebsiteListNormalized, GivesTheHostOrNothing)
{
    const NormalCase &c = GetParam();
    const std::optional<QString> host = WebsiteList::normalized(QString::fromUtf8(c.typed));
    if (c.expected) {
        ASSERT_TRUE(host.has_value()) << c.typed;
        EXPECT_EQ(*host, QString::fromUtf8(c.expected));
    } else {
        // The streamed message runs only when the check fails, that is when host has a value, so
        // the dereference is reached only then.
        EXPECT_FALSE(host.has_value()) << host->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebsiteListNormalized, testing::ValuesIn(kNormalCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(WebsiteList, KeepsLineOrderAndDuplicatesAndSkipsBlankLines)
{
    // Blank and whitespace-only lines are dropped, a CRLF ends a line just like a bare newline,
    // and the repeated a.example stays.
    const WebsiteList list = WebsiteList::parse(QStringLiteral("a.example\n\n   \n\tB.example \r\na.example\r\n"));
    EXPECT_EQ(list.domains, (QStringList{"a.example", "b.example", "a.example"}));
    EXPECT_TRUE(list.isValid());
    EXPECT_FALSE(list.isEmpty());
}

TEST(WebsiteList, EveryLineBreakSeparates)
{
    // A lone carriage return and the Unicode line, paragraph and next-line separators each split
    // as well.
    const WebsiteList list
        = WebsiteList::parse(QStringLiteral("a.example\rb.example\u2028c.example\u0085d.example\u2029e.example"));
    EXPECT_EQ(list.domains, (QStringList{"a.example", "b.example", "c.example", "d.example", "e.example"}));
}

TEST(WebsiteList, MarksTheLinesThatAreNoWebsiteByTheEditorsCount)
{
    // Line 1 is blank; line 2 holds two pieces (a carriage return inside it),
    // both wrong; line 4 is wrong.
    const WebsiteList list
        = WebsiteList::parse(QStringLiteral("good.example\n\nbad one\rworse one\nok.example\nhttps://\n"));
    EXPECT_EQ(list.domains, (QStringList{"good.example", "ok.example"}));
    EXPECT_EQ(list.invalid, (QStringList{"bad one", "worse one", "https://"}));
    // Indexes count from 0 and follow the editor's lines. The blank line still counts, and the two
    // pieces split by the lone carriage return share index 2.
    EXPECT_EQ(list.invalidLines, (QList<int>{2, 4}));
    EXPECT_FALSE(list.isValid());
}

TEST(WebsiteList, BlankTextIsEmpty)
{
    // A null string and whitespace-only text both give an empty list that is still valid.
    for (const QString &text : {QString(), QStringLiteral("  \n\r\n\t\n")}) {
        const WebsiteList list = WebsiteList::parse(text);
        EXPECT_TRUE(list.isEmpty()) << text.toStdString();
        EXPECT_TRUE(list.isValid());
    }
}

} // namespace
