/*
 * Checks the rule sheet's pure content functions: domainList splits typed text into lines, body
 * builds the JSON sent for a new block rule, and make turns the sheet's input into what the view
 * shows. Each parameterised suite runs one test over a table of cases, and each case's name
 * becomes the name of its generated test. Body results are compared as parsed JSON objects, so key
 * order and layout in the expected strings do not matter. The last two tests build content from a
 * default input and from a filled one, using TextLookup::keys() so labels come back as their
 * lookup keys.
 */
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetContent.h"

#include "Models/Json.h"
#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the domain table: a readable case name, the text as typed in UTF-16 so Unicode
// separators can be written as escapes, and the exact list domainList must return.
struct DomainCase
{
    const char *name;
    const char16_t *typed;
    QStringList expected;
};

const DomainCase kDomainCases[] = {
    {"nothing", u"", {}},
    {"one line", u"a.example", {u"a.example"_s}},
    {"CR LF pairs", u"a.example\r\nb.example\r\n", {u"a.example"_s, u"b.example"_s}},
    {"line and paragraph separators",
     u"a.example\u2028b.example\u2029c.example",
     {u"a.example"_s, u"b.example"_s, u"c.example"_s}},
    {"next line, vertical tab, form feed", u"a\u0085b\u000Bc\u000Cd", {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
    {"no-break and other spaces trimmed",
     u"\u00A0 a.example\t\u2003\n\u3000b.example\u00A0",
     {u"a.example"_s, u"b.example"_s}},
    {"blank lines dropped", u"\n\n \t \n a.example \n\u00A0\n", {u"a.example"_s}},
    {"duplicates and case kept",
     u"Casino.EXAMPLE\ncasino.example\nCasino.EXAMPLE",
     {u"Casino.EXAMPLE"_s, u"casino.example"_s, u"Casino.EXAMPLE"_s}},
    {"inner blanks and anything else kept",
     u"not a domain\nhttps://x.example/p",
     {u"not a domain"_s, u"https://x.example/p"_s}},
};

class GuardianRuleSheetDomains : public testing::TestWithParam<DomainCase>
{
};

TEST_P(GuardianRuleSheetDomains, SplitsAtEveryLineBreakAndTrimsBlanksOnly)
{
    const DomainCase &c = GetParam();
    // The whole list is compared, so both the order and the count of lines matter.
    EXPECT_EQ(GuardianRuleSheetContent::domainList(QString::fromUtf16(c.typed)), c.expected);
}

// gtest needs each generated name to be unique and made of letters, digits and underscores, so the
// names are passed through test::caseName rather than used as written.
INSTANTIATE_TEST_SUITE_P(Cases, GuardianRuleSheetDomains, testing::ValuesIn(kDomainCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

// A catalogue in a fixed order; body lists chosen apps in this order, so the expectations below
// rely on Firefox coming before Files.
QList<InstalledApp> catalogue()
{
    return {
        InstalledApp{u"org.mozilla.firefox"_s, u"Firefox"_s, u"org.mozilla.firefox"_s, {}},
        InstalledApp{u"code"_s, u"Visual Studio Code"_s, u"code"_s, {}},
        InstalledApp{u"org.gnome.Nautilus"_s, u"Files"_s, u"org.gnome.Nautilus"_s, {}},
    };
}

struct BodyCase
{
    const char *name;
    GuardianRuleSheetInput input;
    // Parsed at run time, so the text may span lines and its key order is irrelevant.
    const char *expected; // JSON
};

// Builds an input already on step 2 with the fixed catalogue; only category and mode are required
// and the rest default to empty, so each case states just what it varies.
GuardianRuleSheetInput input(QString category, QString mode, QSet<QString> apps = {}, QString domains = {},
                             QString search = {}, QString customName = {})
{
    GuardianRuleSheetInput in;
    in.step = 2;
    in.selectedCategory = category;
    in.blockMode = mode;
    in.selectedApps = apps;
    in.customDomains = domains;
    in.appSearchText = search;
    in.customName = customName;
    in.installedApps = catalogue();
    return in;
}

// Only the mode shown is sent: in apps mode customDomains is an empty array and in domains mode
// customApps is an empty object, even when the other field holds choices or text. With no app
// chosen customApps is {} rather than an empty macos list. An app hidden by the search is still
// sent, an id missing from the catalogue is sent with its id as its name, and customName appears
// only for custom, even when empty, with markup kept as typed.
const BodyCase kBodyCases[] = {
    {"apps, none chosen", input(u"social_media"_s, u"apps"_s),
     R"({"category":"social_media","enabled":true,"customDomains":[],"customApps":{}})"},
    {"apps, one hidden by the search", input(u"gaming"_s, u"apps"_s, {u"org.mozilla.firefox"_s}, {}, u"code"_s),
     R"({"category":"gaming","enabled":true,"customDomains":[],
         "customApps":{"macos":[{"bundleId":"org.mozilla.firefox","name":"Firefox"}]}})"},
    {"apps, named from the catalogue in its order, an unknown id by itself",
     input(u"news"_s, u"apps"_s, {u"org.gnome.Nautilus"_s, u"zz.gone"_s, u"org.mozilla.firefox"_s}),
     R"({"category":"news","enabled":true,"customDomains":[],
         "customApps":{"macos":[{"bundleId":"org.mozilla.firefox","name":"Firefox"},
                                {"bundleId":"org.gnome.Nautilus","name":"Files"},
                                {"bundleId":"zz.gone","name":"zz.gone"}]}})"},
    {"domains", input(u"gambling"_s, u"domains"_s, {}, u" Casino.example \r\n\r\nbet.example"_s),
     R"({"category":"gambling","enabled":true,"customDomains":["Casino.example","bet.example"],"customApps":{}})"},
    {"domains after choosing apps", input(u"shopping"_s, u"domains"_s, {u"code"_s}, u"shop.example"_s),
     R"({"category":"shopping","enabled":true,"customDomains":["shop.example"],"customApps":{}})"},
    {"apps after typing domains", input(u"shopping"_s, u"apps"_s, {u"code"_s}, u"shop.example"_s),
     R"({"category":"shopping","enabled":true,"customDomains":[],
         "customApps":{"macos":[{"bundleId":"code","name":"Visual Studio Code"}]}})"},
    {"custom with an empty name", input(u"custom"_s, u"domains"_s),
     R"({"category":"custom","customName":"","enabled":true,"customDomains":[],"customApps":{}})"},
    {"custom with a name", input(u"custom"_s, u"domains"_s, {}, {}, {}, u"Late <b>nights</b>"_s),
     R"({"category":"custom","customName":"Late <b>nights</b>","enabled":true,"customDomains":[],"customApps":{}})"},
    {"a name typed for custom, then another category", input(u"adult"_s, u"apps"_s, {}, {}, {}, u"Kept"_s),
     R"({"category":"adult","enabled":true,"customDomains":[],"customApps":{}})"},
};

class GuardianRuleSheetBody : public testing::TestWithParam<BodyCase>
{
};

TEST_P(GuardianRuleSheetBody, SendsTheCategoryAndOnlyTheModeShown)
{
    const BodyCase &c = GetParam();
    // Both sides become QJsonValues holding objects, so the comparison ignores key order and
    // formatting.
    const QJsonValue sent = encodeJson(GuardianRuleSheetContent::body(c.input));
    const QJsonValue expected = QJsonDocument::fromJson(QByteArray(c.expected)).object();
    // A typo in the expected text makes fromJson fail and object() return an empty object; failing
    // here names the bad table row instead of reporting a confusing mismatch.
    ASSERT_FALSE(expected.toObject().isEmpty()) << c.expected;
    EXPECT_EQ(sent, expected) << QJsonDocument(sent.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianRuleSheetBody, testing::ValuesIn(kBodyCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(GuardianRuleSheetContent, OpensOnSocialMediaInTheEditorsOrderWithTheirSymbols)
{
    // A default input means step 1 with social_media chosen and nothing being created.
    const GuardianRuleSheetContent c = GuardianRuleSheetContent::make({}, TextLookup::keys());
    EXPECT_EQ(c.step, 1);
    EXPECT_EQ(c.filledSteps, 1);
    EXPECT_FALSE(c.showsCustomName);
    QStringList keys, symbols, labels, chosen;
    for (const auto &category : c.categories) {
        keys << category.key;
        symbols << category.symbol;
        labels << category.label;
        if (category.chosen)
            chosen << category.key;
    }
    // The category order is fixed by the content, with custom last.
    EXPECT_EQ(keys,
              (QStringList{u"social_media"_s, u"gaming"_s, u"streaming"_s, u"gambling"_s, u"shopping"_s, u"adult"_s,
                           u"news"_s, u"custom"_s}));
    EXPECT_EQ(
        symbols,
        (QStringList{u"bubble.left.and.bubble.right.fill"_s, u"gamecontroller.fill"_s, u"play.tv.fill"_s,
                     u"dice.fill"_s, u"bag.fill"_s, u"eye.slash.fill"_s, u"newspaper.fill"_s, u"lock.shield.fill"_s}));
    EXPECT_EQ(labels.first(), u"onboarding.categories.socialMedia"_s);
    // The third category, streaming, uses the entertainment label key rather than one named after
    // its own key.
    EXPECT_EQ(labels.at(2), u"onboarding.categories.entertainment"_s);
    EXPECT_EQ(chosen, QStringList{u"social_media"_s});
    EXPECT_EQ(c.createTitle, u"desktop.protection.addRule"_s);
    EXPECT_EQ(c.createSymbol, u"checkmark"_s);
    EXPECT_TRUE(c.createEnabled);
}

// A custom category on step 2 in domains mode, with an app still chosen and a create in flight.
TEST(GuardianRuleSheetContent, FollowsTheStepTheModeAndTheCreateInFlight)
{
    GuardianRuleSheetInput in;
    in.selectedCategory = u"custom"_s;
    in.step = 2;
    in.blockMode = u"domains"_s;
    in.selectedApps = {u"code"_s};
    in.isCreating = true;
    const GuardianRuleSheetContent c = GuardianRuleSheetContent::make(in, TextLookup::keys());
    // The name field shows only for custom, and filledSteps follows the step reached.
    EXPECT_TRUE(c.showsCustomName);
    EXPECT_EQ(c.filledSteps, 2);
    EXPECT_FALSE(c.showsApps);
    EXPECT_FALSE(c.modes.at(0).current);
    EXPECT_TRUE(c.modes.at(1).current);
    EXPECT_EQ(c.modes.at(1).symbol, u"globe"_s);
    // The picker's count still tells of an application the mode hides.
    EXPECT_TRUE(c.picker.count.has_value());
    // While isCreating, the button reads common.creating with no symbol and cannot be pressed
    // again.
    EXPECT_EQ(c.createTitle, u"common.creating"_s);
    EXPECT_TRUE(c.createSymbol.isEmpty());
    EXPECT_FALSE(c.createEnabled);
}

} // namespace
