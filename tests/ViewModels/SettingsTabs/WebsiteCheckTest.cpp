// Every sheet that takes websites one per line judges them alike: the same
// lines marked, the same words under the editor, and no going on past its
// main button while a line is no website (a rule with such a line looks in
// force and blocks nothing of it). The button itself stays pressable and
// leads back to the line.

#include "ViewModels/GuardianDashboardView/GuardianRuleSheetContent.h"
#include "ViewModels/SettingsTabs/CreateRuleContent.h"
#include "ViewModels/SettingsTabs/QuickBlockContent.h"

#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// What one sheet shows for the typed websites.
struct Judged
{
    QList<int> marked;
    std::optional<QString> message;
    // Whether the main button takes the user on.
    bool goesOn = false;
};

struct Sheet
{
    const char *name;
    std::function<Judged(const QString &typed)> judge;
};

const Sheet kSheets[] = {
    {"rule editor",
     [](const QString &typed) {
         CreateRuleInput in;
         in.step = 2;
         in.blockMode = CreateRuleInput::kModeDomains;
         in.customDomains = typed;
         const CreateRuleContent c = CreateRuleContent::make(in, TextLookup::keys());
         return Judged{c.invalidWebsiteLines, c.websitesError,
                       c.contentNextEnabled && CreateRuleContent::mayLeaveContentStep(in)};
     }},
    {"quick block",
     [](const QString &typed) {
         QuickBlockInput in;
         in.durations = QuickBlockContent::durations(TextLookup::keys());
         in.selectedTab = QuickBlockInput::kWebsitesTab;
         in.domainInput = typed;
         const QuickBlockContent c = QuickBlockContent::make(in, TextLookup::keys());
         return Judged{c.invalidWebsiteLines, c.websitesError, c.startEnabled && QuickBlockContent::mayStart(in)};
     }},
    {"guardian rule sheet",
     [](const QString &typed) {
         GuardianRuleSheetInput in;
         in.step = 2;
         in.blockMode = GuardianRuleSheetInput::kModeDomains;
         in.customDomains = typed;
         const GuardianRuleSheetContent c = GuardianRuleSheetContent::make(in, TextLookup::keys());
         return Judged{c.invalidWebsiteLines, c.websitesError,
                       c.createEnabled && GuardianRuleSheetContent::maySend(in)};
     }},
};

struct TypedCase
{
    const char *name;
    const char16_t *typed;
    QList<int> marked;
    // The lines named after the words, as typed; none: no message.
    const char16_t *named;
};

const TypedCase kTyped[] = {
    {"good lines", u"example.com\nhttps://Other.example/x", {}, nullptr},
    {"scheme alone", u"example.com\nhttp://", {1}, u"http://"},
    {"blank inside and a bad label", u"good.example\nbad site\n\n-x-.com", {1, 3}, u"bad site, -x-.com"},
    {"right-to-left and markup", u"\u05D0\u05D1 \u05D2\n<b>x</b>", {0, 1}, u"\u05D0\u05D1 \u05D2, <b>x</b>"},
};

struct CheckCase
{
    Sheet sheet;
    TypedCase typed;
};

std::vector<CheckCase> checkCases()
{
    std::vector<CheckCase> cases;
    for (const Sheet &sheet : kSheets) {
        for (const TypedCase &typed : kTyped)
            cases.push_back({sheet, typed});
    }
    return cases;
}

// A failing row names its sheet and lines, not the row's bytes.
void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.sheet.name << ", " << c.typed.name;
}

class WebsiteCheck : public testing::TestWithParam<CheckCase>
{
};

TEST_P(WebsiteCheck, MarksNamesAndHoldsTheMainButtonAlikeInEverySheet)
{
    const CheckCase &c = GetParam();
    const QString typed = QString::fromUtf16(c.typed.typed);
    const Judged judged = c.sheet.judge(typed);
    EXPECT_EQ(judged.marked, c.typed.marked);
    if (c.typed.named) {
        EXPECT_EQ(judged.message, u"desktop.createRule.invalidWebsites "_s + QString::fromUtf16(c.typed.named));
        // With quick block's Start a website typed is needed as well: the
        // good lines are there in every case with a bad one.
        EXPECT_FALSE(judged.goesOn);
    } else {
        EXPECT_EQ(judged.message, std::nullopt);
        EXPECT_TRUE(judged.goesOn);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebsiteCheck, testing::ValuesIn(checkCases()), [](const auto &info) {
    return test::caseName(std::string(info.param.sheet.name) + " " + info.param.typed.name);
});

// The guardian's sheet sends only the mode shown: lines typed in the other
// mode neither mark nor hold Create.
TEST(WebsiteCheck, TheGuardiansAppsModeIgnoresTheWebsitesTyped)
{
    GuardianRuleSheetInput in;
    in.step = 2;
    in.blockMode = GuardianRuleSheetInput::kModeApps;
    in.customDomains = u"http://"_s;
    const GuardianRuleSheetContent c = GuardianRuleSheetContent::make(in, TextLookup::keys());
    EXPECT_TRUE(c.invalidWebsiteLines.isEmpty());
    EXPECT_EQ(c.websitesError, std::nullopt);
    EXPECT_TRUE(c.createEnabled);
    EXPECT_TRUE(GuardianRuleSheetContent::maySend(in));
}

} // namespace
