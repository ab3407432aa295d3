// What the wizard's answer pages show for a selection.
#include "ViewModels/Onboarding/BlockModeContent.h"
#include "ViewModels/Onboarding/CategorySelectionContent.h"
#include "ViewModels/Onboarding/CompleteContent.h"
#include "ViewModels/Onboarding/DailyRoutineContent.h"
#include "ViewModels/Onboarding/OnboardingPageModel.h"
#include "ViewModels/Onboarding/ScheduleContent.h"
#include "ViewModels/Onboarding/UserProfileContent.h"

#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Hands each key back unchanged, so expected texts below are keys, with counts or values added
// where the content builds them.
const TextLookup kKeys = TextLookup::keys();

// Collects name(item) for each item that chosen accepts, in list order. Used to read which rows,
// cells, chips or cards are marked.
template <typename Item, typename F>
QStringList where(const QList<Item> &items, F chosen, std::function<QString(const Item &)> name)
{
    QStringList out;
    for (const Item &item : items) {
        if (chosen(item))
            out << name(item);
    }
    return out;
}

// Returns a default OnboardingSelection with change applied, so each case states only what it
// alters.
OnboardingSelection selected(std::function<void(OnboardingSelection &)> change)
{
    OnboardingSelection selection;
    change(selection);
    return selection;
}

TEST(UserProfileContent, ContinueWaitsForAChoice)
{
    const struct
    {
        const char *userType;
        QStringList selected;
        bool usable;
    } cases[] = {
        {"", {}, false},
        {"parent", {u"parent"_s}, true},
        {"healthy", {u"healthy"_s}, true},
        // Not one of the rows: nothing is marked, but a choice was made.
        {"robot", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userType);
        const auto content
            = UserProfileContent::make(selected([&](auto &s) { s.userType = QString::fromUtf8(c.userType); }), kKeys);
        // The five profile rows come in a fixed order, with student first, whatever the selection.
        ASSERT_EQ(content.rows.size(), 5);
        EXPECT_EQ(content.rows.first().id, u"student"_s);
        EXPECT_EQ(content.rows.first().symbol, u"graduationcap.fill"_s);
        EXPECT_EQ(content.rows.first().label, u"onboarding.profile.student"_s);
        EXPECT_EQ(where<UserProfileContent::Row>(
                      content.rows, [](const auto &r) { return r.selected; }, [](const auto &r) { return r.id; }),
                  c.selected);
        // Both flags of the continue button follow whether any user type is set, even one with no
        // matching row. An empty type turns both off.
        EXPECT_EQ(content.continueButton, (OnboardingContinue{u"common.continue"_s, c.usable, c.usable}));
    }
}

TEST(DailyRoutineContent, OneChipPerSectionMatchesItsFieldExactly)
{
    const struct
    {
        const char *name;
        std::function<void(OnboardingSelection &)> change;
        QStringList chosen; // wake, sleep, screen
    } cases[] = {
        {"starting values", [](auto &) {}, {u"07:00"_s, u"23:00"_s, u"6h"_s}},
        {"past midnight beside an early rise",
         [](auto &s) {
             s.wakeUpTime = u"05:00"_s;
             s.sleepTime = u"01:00"_s;
         },
         {u"05:00"_s, u"01:00"_s, u"6h"_s}},
        {"values off the lists light nothing",
         [](auto &s) {
             s.wakeUpTime = u"07:30"_s;
             // 23:00:00 is not the text 23:00, and 07:30 is not in the wake list, so comparison is
             // exact and neither section lights a chip.
             s.sleepTime = u"23:00:00"_s;
             // 7 lies between listed hours, so no screen chip is chosen.
             s.screenHoursPerDay = 7;
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = DailyRoutineContent::make(selected(c.change), kKeys);
        ASSERT_EQ(content.sections.size(), 3);
        QStringList chosen;
        for (const auto &section : content.sections)
            chosen += where<DailyRoutineContent::Chip>(
                section.chips, [](const auto &chip) { return chip.chosen; },
                [](const auto &chip) { return chip.text; });
        EXPECT_EQ(chosen, c.chosen);
    }
    // With the default selection, the screen section marks its chosen chip as a danger while the
    // wake section does not.
    const auto content = DailyRoutineContent::make({}, kKeys);
    const auto &screen = content.sections[2];
    EXPECT_EQ(screen.field, DailyRoutineContent::Field::screenHoursPerDay);
    EXPECT_TRUE(screen.chosenInDanger);
    EXPECT_FALSE(content.sections[0].chosenInDanger);
    EXPECT_EQ(screen.minimumColumnWidth, 55);
    // The sleep chips end at 02:00 and the screen chips at 12 hours.
    EXPECT_EQ(content.sections[1].chips.last().time, u"02:00"_s);
    EXPECT_EQ(screen.chips.last().hours, 12);
    // Continue on this page is enabled for the default selection.
    EXPECT_TRUE(content.continueButton.enabled);
}

TEST(CategorySelectionContent, ContinueCountsTheSet)
{
    const struct
    {
        const char *name;
        QSet<QString> set;
        QStringList chosen;
        const char *title;
    } cases[] = {
        {"empty", {}, {}, "common.continue (0)"},
        {"one", {u"gaming"_s}, {u"gaming"_s}, "common.continue (1)"},
        {"all seven",
         {u"social_media"_s, u"gaming"_s, u"streaming"_s, u"gambling"_s, u"shopping"_s, u"adult"_s, u"news"_s},
         {u"social_media"_s, u"gaming"_s, u"streaming"_s, u"gambling"_s, u"shopping"_s, u"adult"_s, u"news"_s},
         "common.continue (7)"},
        {"an id the table lacks still counts", {u"custom"_s, u"news"_s}, {u"news"_s}, "common.continue (2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content
            = CategorySelectionContent::make(selected([&](auto &s) { s.selectedCategories = c.set; }), kKeys);
        ASSERT_EQ(content.cells.size(), 7);
        // Cell names need not match their ids: the gaming cell shows the games key and the
        // streaming cell the entertainment key.
        EXPECT_EQ(content.cells[1].name, u"onboarding.categories.games"_s);
        EXPECT_EQ(content.cells[2].name, u"onboarding.categories.entertainment"_s);
        EXPECT_EQ(where<CategorySelectionContent::Cell>(
                      content.cells, [](const auto &x) { return x.chosen; }, [](const auto &x) { return x.id; }),
                  c.chosen);
        // The title counts every id in the set, including ids with no cell, while only known ids
        // mark cells. For example, custom plus news gives 2 with one marked cell.
        const bool usable = !c.set.isEmpty();
        EXPECT_EQ(content.continueButton, (OnboardingContinue{QString::fromUtf8(c.title), usable, usable}));
    }
}

TEST(BlockModeContent, SectionsFollowThePolicyAndKeepTheLengths)
{
    const struct
    {
        const char *name;
        std::function<void(OnboardingSelection &)> change;
        QStringList selectedCards;
        bool cooldownShown;
        bool timedShown;
        QStringList selectedChips; // cooldown, then timed
    } cases[] = {
        {"starting values", [](auto &) {}, {u"permanent"_s}, false, false, {u"48h"_s, u"30m"_s}},
        {"cooldown",
         [](auto &s) { s.unblockPolicy = u"cooldown"_s; },
         {u"cooldown"_s},
         true,
         false,
         {u"48h"_s, u"30m"_s}},
        {"timed after a cooldown of 72",
         [](auto &s) {
             s.unblockPolicy = u"timed"_s;
             // Both lengths are kept whatever the policy, so after a switch to timed the cooldown
             // chips still mark 72h.
             s.cooldownHours = 72;
             // 120 minutes matches the chip labelled 2h.
             s.timedBlockMinutes = 120;
         },
         {u"timed"_s},
         false,
         true,
         {u"72h"_s, u"2h"_s}},
        {"group approval shows no lengths",
         [](auto &s) { s.unblockPolicy = u"group_approval"_s; },
         {u"group_approval"_s},
         false,
         false,
         {u"48h"_s, u"30m"_s}},
        {"lengths off the lists",
         [](auto &s) {
             s.unblockPolicy = u"cooldown"_s;
             // 12 hours and 90 minutes match no chip, so no length chip is marked.
             s.cooldownHours = 12;
             s.timedBlockMinutes = 90;
         },
         {u"cooldown"_s},
         true,
         false,
         {}},
        {"a policy the page does not offer",
         [](auto &s) { s.unblockPolicy = u"flexible"_s; },
         {},
         false,
         false,
         {u"48h"_s, u"30m"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = BlockModeContent::make(selected(c.change), kKeys);
        ASSERT_EQ(content.cards.size(), 4);
        EXPECT_EQ(where<BlockModeContent::Card>(
                      content.cards, [](const auto &x) { return x.selected; }, [](const auto &x) { return x.id; }),
                  c.selectedCards);
        EXPECT_EQ(content.cooldown.shown, c.cooldownShown);
        EXPECT_EQ(content.timed.shown, c.timedShown);
        const auto pick = [](const auto &x) { return x.selected; };
        const auto text = [](const auto &x) { return x.text; };
        EXPECT_EQ(where<BlockModeContent::Chip>(content.cooldown.chips, pick, text)
                      + where<BlockModeContent::Chip>(content.timed.chips, pick, text),
                  c.selectedChips);
        EXPECT_TRUE(content.continueButton.enabled);
    }
    // With the default selection, each chip is read as text=value and each card as its id when
    // recommended, to check the fixed lists.
    const auto content = BlockModeContent::make({}, kKeys);
    QStringList cooldown, timed, recommended;
    for (const auto &chip : content.cooldown.chips)
        cooldown << chip.text + u'=' + QString::number(chip.value);
    for (const auto &chip : content.timed.chips)
        timed << chip.text + u'=' + QString::number(chip.value);
    for (const auto &card : content.cards)
        recommended << (card.recommended ? card.id : QString());
    // Cooldown chips are valued in hours and timed chips in minutes; 60 and 120 minutes are
    // labelled 1h and 2h.
    EXPECT_EQ(cooldown, (QStringList{u"24h=24"_s, u"48h=48"_s, u"72h=72"_s}));
    EXPECT_EQ(timed, (QStringList{u"30m=30"_s, u"45m=45"_s, u"1h=60"_s, u"2h=120"_s}));
    // Only the permanent card, the first of four, is recommended.
    EXPECT_EQ(recommended, (QStringList{u"permanent"_s, {}, {}, {}}));
    EXPECT_EQ(content.cards[2].tint, Tint::success);
    EXPECT_EQ(content.timed.label, u"desktop.createRule.timedBlock"_s);
}

TEST(ScheduleContent, CustomSectionOnlyForCustom)
{
    const struct
    {
        const char *scheduleType;
        QStringList selected;
        bool custom;
    } cases[] = {
        {"always", {u"always"_s}, false},
        {"work", {u"work"_s}, false},
        {"custom", {u"custom"_s}, true},
        {"weekly", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheduleType);
        const auto content = ScheduleContent::make(
            selected([&](auto &s) { s.scheduleType = QString::fromUtf8(c.scheduleType); }), kKeys);
        EXPECT_EQ(where<ScheduleContent::Card>(
                      content.cards, [](const auto &x) { return x.selected; }, [](const auto &x) { return x.id; }),
                  c.selected);
        // The custom time section exists only for the custom schedule type, and then holds the
        // starting 09:00 and 18:00.
        EXPECT_EQ(content.custom.has_value(), c.custom);
        if (content.custom) {
            EXPECT_EQ(content.custom->startTime, u"09:00"_s);
            EXPECT_EQ(content.custom->endTime, u"18:00"_s);
        }
        EXPECT_EQ(content.howItWorks, u"onboarding.schedule.howItWorks"_s);
        EXPECT_TRUE(content.continueButton.enabled);
    }
    const auto content = ScheduleContent::make({}, kKeys);
    // A description is a day key followed by a comma and a fixed time span, so with key lookup it
    // reads as shown.
    EXPECT_EQ(content.cards[1].description, u"onboarding.schedule.weekdays, 9:00 - 17:00"_s);
    EXPECT_EQ(content.cards[2].description, u"onboarding.schedule.everyday, 22:00 - 07:00"_s);
    EXPECT_EQ(content.cards[3].emoji, u"\u2699\uFE0F"_s);
}

TEST(CompleteContent, SummaryIsTheBareCount)
{
    const struct
    {
        QSet<QString> set;
        const char *summary;
    } cases[] = {
        {{}, "0 onboarding.complete.categoriesBlocked"},
        {{u"news"_s}, "1 onboarding.complete.categoriesBlocked"},
        {{u"news"_s, u"adult"_s, u"gaming"_s}, "3 onboarding.complete.categoriesBlocked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        // The summary is the bare number of ids in the set, a space and the categoriesBlocked
        // text, with the same text for 1 as for 3.
        const auto content = CompleteContent::make(selected([&](auto &s) { s.selectedCategories = c.set; }), kKeys);
        EXPECT_EQ(content.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(content.finishTitle, u"onboarding.complete.goToDashboard"_s);
    }
}

TEST(OnboardingPageModel, FollowsTheWizardsAnswers)
{
    StoreFixture store;
    OnboardingFlowModel flow({store.state, store.env.defaults()});
    // The page model rebuilds its content from the flow's selection and sends one contentChanged
    // for each selection change.
    OnboardingPageContentModel<CategorySelectionContent> page(flow, kKeys);
    QSignalSpy changed(&page, &OnboardingPageModel::contentChanged);
    EXPECT_FALSE(page.content().continueButton.enabled);
    flow.toggleCategory(u"adult"_s);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(page.content().continueButton.title, u"common.continue (1)"_s);
    // adult is the sixth cell, index 5, in the category table.
    EXPECT_TRUE(page.content().cells[5].chosen);
}

} // namespace
} // namespace qm::test
