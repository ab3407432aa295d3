/*
 * Tests the task sheet's pure content. make gates the Assign button on the title; maps the reward
 * to header text, slider position and quick choices; lists the rules a task may unlock; and shows
 * templates. body builds the task that is sent, and ruleName picks a rule's display name. Most
 * tests look up texts as their keys, so each text shows which key it came from. keysWithParams
 * also appends the parameters, and the last test loads the real English and Turkish translations
 * from the module's i18n resources.
 */
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetContent.h"

#include "Models/Json.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "support/CaseNames.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keys as texts, with their parameters, so a row shows what it looked up.
TextLookup keysWithParams()
{
    // Parameters are appended in the map's iteration order; with the single minutes parameter used
    // below, a reward of 15 reads "tasks.screenTimeReward minutes=15".
    return TextLookup([](const QString &key, const TextLookup::Params &params) {
        QString text = key;
        for (auto it = params.begin(); it != params.end(); ++it)
            text += u' ' + it.key() + u'=' + it.value();
        return text;
    });
}

struct TitleCase
{
    const char *name;
    const char16_t *typed;
    // nullptr: Assign stays disabled.
    const char16_t *sent;
};

// A title made only of spaces, tabs or Unicode space separators leaves Assign disabled. Text is
// sent with blanks trimmed from both ends, so " \tRead a chapter\t " becomes "Read a chapter". A
// lone line break counts as content and is sent unchanged.
const TitleCase kTitleCases[] = {
    {"empty", u"", nullptr},
    {"spaces", u"   ", nullptr},
    {"tab", u"\t", nullptr},
    {"no-break space", u"\u00A0", nullptr},
    {"other space separators", u"\u2003\u3000 ", nullptr},
    {"word", u"Read", u"Read"},
    {"blanks around", u" \tRead a chapter\t ", u"Read a chapter"},
    {"no-break spaces around", u"\u00A0Walk the dog\u00A0", u"Walk the dog"},
    {"a line break is content", u"\n", u"\n"},
};

class GuardianTaskSheetTitle : public testing::TestWithParam<TitleCase>
{
};

TEST_P(GuardianTaskSheetTitle, GatesAssignAndIsSentTrimmed)
{
    const TitleCase &c = GetParam();
    GuardianTaskSheetInput in;
    in.title = QString::fromUtf16(c.typed);
    const GuardianTaskSheetContent content = GuardianTaskSheetContent::make(in, TextLookup::keys());
    EXPECT_EQ(content.assignEnabled, c.sent != nullptr);
    if (c.sent) {
        // Only checked when Assign would be enabled, since a blank title is never sent.
        EXPECT_EQ(GuardianTaskSheetContent::body(in).title, QString::fromUtf16(c.sent));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianTaskSheetTitle, testing::ValuesIn(kTitleCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

struct BodyCase
{
    const char *name;
    const char16_t *description;
    const char16_t *emoji;
    qint64 reward;
    bool proof;
    const char *expected;
};

// title, rewardMinutes, repeatType "once" and requiresProof are always present. description and
// emoji are left out only when empty, and a description of blanks is sent untrimmed although the
// title is trimmed. A reward of 150, above the slider, goes through as is, and 0 is sent rather
// than dropped.
const BodyCase kBodyCases[] = {
    {"description and emoji absent", u"", u"", 15, false,
     R"({"title":"Read","rewardMinutes":15,"repeatType":"once","requiresProof":false})"},
    {"description of blanks kept as typed", u"  ", u"", 15, false,
     R"({"title":"Read","description":"  ","rewardMinutes":15,"repeatType":"once","requiresProof":false})"},
    {"emoji and proof", u"", u"\U0001F4DA", 30, true,
     R"({"title":"Read","emoji":"📚","rewardMinutes":30,"repeatType":"once","requiresProof":true})"},
    {"reward above the slider", u" Ch. 3 ", u"x", 150, false,
     R"({"title":"Read","description":" Ch. 3 ","emoji":"x","rewardMinutes":150,"repeatType":"once",
         "requiresProof":false})"},
    {"no reward", u"", u"", 0, false,
     R"({"title":"Read","rewardMinutes":0,"repeatType":"once","requiresProof":false})"},
};

class GuardianTaskSheetBody : public testing::TestWithParam<BodyCase>
{
};

TEST_P(GuardianTaskSheetBody, LeavesOutWhatIsEmpty)
{
    const BodyCase &c = GetParam();
    GuardianTaskSheetInput in;
    // Padded on purpose: every expected body carries the trimmed "Read".
    in.title = u" Read "_s;
    in.description = QString::fromUtf16(c.description);
    in.emoji = QString::fromUtf16(c.emoji);
    in.rewardMinutes = c.reward;
    in.requiresProof = c.proof;
    // The rule chosen to unlock is shown only: it changes nothing sent.
    in.unlocksRuleId = u"r1"_s;
    const QJsonValue expected = QJsonDocument::fromJson(QByteArray(c.expected)).object();
    ASSERT_FALSE(expected.toObject().isEmpty()) << c.expected;
    EXPECT_EQ(encodeJson(GuardianTaskSheetContent::body(in)), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianTaskSheetBody, testing::ValuesIn(kBodyCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

struct RewardCase
{
    const char *name;
    qint64 reward;
    int slider;
    // The quick choice shown selected; 0 for none.
    qint64 quick;
};

// The slider tops out at 120, so 150 shows there, and 7 shows it at 5. A quick choice is marked
// only when the reward equals one of its minutes exactly, so 120, 150, 0 and 7 select none. A new
// sheet starts at 15.
const RewardCase kRewardCases[] = {
    {"new sheet", 15, 15, 15},        {"slider at the end", 120, 120, 0}, {"template above the end", 150, 120, 0},
    {"template of nothing", 0, 0, 0}, {"quick choice", 45, 45, 45},       {"template off the steps", 7, 5, 0},
};

class GuardianTaskSheetReward : public testing::TestWithParam<RewardCase>
{
};

TEST_P(GuardianTaskSheetReward, HeaderSliderAndQuickChoices)
{
    const RewardCase &c = GetParam();
    GuardianTaskSheetInput in;
    in.rewardMinutes = c.reward;
    const GuardianTaskSheetContent content = GuardianTaskSheetContent::make(in, keysWithParams());
    // The header carries the exact reward, not the slider's value, so 150 still reads minutes=150.
    EXPECT_EQ(content.rewardText, u"tasks.screenTimeReward minutes="_s + QString::number(c.reward));
    EXPECT_EQ(content.sliderValue, c.slider);
    qint64 selected = 0;
    QStringList labels;
    for (const auto &choice : content.quickChoices) {
        labels << choice.label;
        if (choice.selected)
            selected = choice.minutes;
    }
    // The quick choices are fixed, whatever the reward.
    EXPECT_EQ(labels, (QStringList{u"5m"_s, u"15m"_s, u"30m"_s, u"45m"_s, u"60m"_s}));
    EXPECT_EQ(selected, c.quick);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianTaskSheetReward, testing::ValuesIn(kRewardCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

// Builds a rule with just the fields ruleName and the unlock list read; rules are enabled unless
// stated.
GuardianBlockRule rule(const char *id, std::optional<QString> category, std::optional<QString> name,
                       bool enabled = true)
{
    GuardianBlockRule r;
    r.id = QString::fromLatin1(id);
    r.category = std::move(category);
    r.customName = std::move(name);
    r.enabled = enabled;
    return r;
}

struct NameCase
{
    const char *name;
    GuardianBlockRule rule;
    QString expected;
};

// A non-empty custom name wins even over a category and keeps its markup. An empty or absent name
// falls back to the category, written as capitalised words whatever its case, so social_media
// gives "Social Media" and GAMBLING gives "Gambling". With neither, the generic key is used.
const NameCase kNameCases[] = {
    {"custom name", rule("a", u"custom"_s, u"Work"_s), u"Work"_s},
    {"custom name over the category", rule("b", u"gaming"_s, u"<i>Evenings</i>"_s), u"<i>Evenings</i>"_s},
    {"empty name with social_media", rule("c", u"social_media"_s, u""_s), u"Social Media"_s},
    {"category in capitals", rule("d", u"GAMBLING"_s, std::nullopt), u"Gambling"_s},
    {"neither", rule("e", std::nullopt, std::nullopt), u"controller.customRule"_s},
};

class GuardianTaskSheetRuleName : public testing::TestWithParam<NameCase>
{
};

TEST_P(GuardianTaskSheetRuleName, NameCategoryOrTheGenericName)
{
    EXPECT_EQ(GuardianTaskSheetContent::ruleName(GetParam().rule, TextLookup::keys()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianTaskSheetRuleName, testing::ValuesIn(kNameCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(GuardianTaskSheetContent, UnlockBlockAbsentCaptionOnlyOrListed)
{
    GuardianTaskSheetInput in;
    // With no rules at all, the unlock block is not shown.
    EXPECT_FALSE(GuardianTaskSheetContent::make(in, TextLookup::keys()).showsUnlockBlock);

    // Every rule switched off: the caption and the no-rule row.
    in.guardianRules = {rule("off", u"news"_s, std::nullopt, false)};
    // Disabled rules are left out of the list, so only the no-rule row remains, selected because
    // no rule is chosen.
    GuardianTaskSheetContent c = GuardianTaskSheetContent::make(in, TextLookup::keys());
    EXPECT_TRUE(c.showsUnlockBlock);
    EXPECT_EQ(c.unlockCaption, u"common.noRuleUnlocked"_s);
    ASSERT_EQ(c.unlockRows.size(), 1);
    EXPECT_EQ(c.unlockRows[0],
              (GuardianTaskSheetContent::UnlockRow{std::nullopt, QString(), u"common.noRuleUnlocked"_s, true}));

    // Three rules, one switched off, give three rows: the no-rule row first, then the two enabled
    // rules in input order.
    in.guardianRules = {rule("r1", u"social_media"_s, std::nullopt), rule("off", u"news"_s, std::nullopt, false),
                        rule("r2", std::nullopt, std::nullopt)};
    in.unlocksRuleId = u"r2"_s;
    c = GuardianTaskSheetContent::make(in, TextLookup::keys());
    ASSERT_EQ(c.unlockRows.size(), 3);
    EXPECT_FALSE(c.unlockRows[0].selected);
    EXPECT_EQ(c.unlockRows[1],
              (GuardianTaskSheetContent::UnlockRow{u"r1"_s, u"social_media"_s, u"Social Media"_s, false}));
    // A rule without a category is shown as custom and falls back to the generic name; its row is
    // selected because its id matches unlocksRuleId.
    EXPECT_EQ(c.unlockRows[2],
              (GuardianTaskSheetContent::UnlockRow{u"r2"_s, u"custom"_s, u"controller.customRule"_s, true}));
}

// Template rewards read +Nm; a reward of 0 shows none, 1 shows +1m, and 150 is shown as is though
// it lies beyond the slider.
TEST(GuardianTaskSheetContent, TemplatesShowARewardFromOneMinute)
{
    GuardianTaskSheetInput in;
    in.templates = {TaskTemplate{u"\U0001F4DA"_s, u"Read"_s, u"A chapter"_s, 150, u"learning"_s},
                    TaskTemplate{u"\U0001F9F9"_s, u"Tidy up"_s, u"Your room"_s, 0, u"home"_s},
                    TaskTemplate{u""_s, u"Stretch"_s, u""_s, 1, u"health"_s}};
    GuardianTaskSheetContent c = GuardianTaskSheetContent::make(in, TextLookup::keys());
    // Templates are built even while the list is closed.
    EXPECT_FALSE(c.showsTemplates);
    ASSERT_EQ(c.templates.size(), 3);
    EXPECT_EQ(c.templates[0], (GuardianTaskSheetContent::TemplateRow{u"\U0001F4DA"_s, u"Read"_s, u"+150m"_s}));
    EXPECT_EQ(c.templates[1].reward, std::nullopt);
    EXPECT_EQ(c.templates[2].reward, u"+1m"_s);

    in.showTemplates = true;
    in.title = u"Read"_s;
    in.isCreating = true;
    // Even with a usable title, a create in flight shows common.creating with no symbol and
    // disables Assign.
    c = GuardianTaskSheetContent::make(in, TextLookup::keys());
    EXPECT_TRUE(c.showsTemplates);
    EXPECT_EQ(c.assignTitle, u"common.creating"_s);
    EXPECT_TRUE(c.assignSymbol.isEmpty());
    EXPECT_FALSE(c.assignEnabled);
}

// The sheet is headed by what it does and its button says so, in its own
// words: not the tasks tab's list of tasks the guardian gave.
TEST(GuardianTaskSheetContent, TheHeadingAndTheButtonSayAssignATaskAndTheEmojiFieldHasAName)
{
    // The real translation files are read from the module's resources rather than from keys.
    const QString folder = ResourceBundle::module().resourcePath(u"i18n"_s);
    const struct
    {
        const char *language;
        QString heading, button, tabLabel, emojiName;
    } cases[] = {
        {"en", u"Assign a task"_s, u"Assign task"_s, u"Assigned by me"_s, u"Task emoji"_s},
        {"tr", u"Bir görev ver"_s, u"Görev ver"_s, u"Benim verdiklerim"_s, u"Görev emojisi"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // QLocale::c() is passed as the locale, so only the language varies between cases.
        const TextLookup text
            = TextLookup::of(LocalizationManager(folder, QString::fromLatin1(c.language), QLocale::c()));
        const GuardianTaskSheetContent content = GuardianTaskSheetContent::make(GuardianTaskSheetInput{}, text);
        EXPECT_EQ(content.heading, c.heading);
        EXPECT_EQ(content.assignTitle, c.button);
        // The tab's label is read straight from the same translations, to compare it against the
        // sheet's own wording.
        EXPECT_EQ(text(u"controller.assignTask"_s), c.tabLabel);
        EXPECT_EQ(content.emojiName, c.emojiName);
    }
}

} // namespace
