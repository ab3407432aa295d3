/*
 * Checks the fixed content of three intro pages, each built from a text lookup. The streak page
 * has seven milestones. The tasks page has example tasks and reminders that follow the selection.
 * The invite and earn pages differ in symbol, tint, texts and main button. TextLookup::keys()
 * hands each key back unchanged, so most expected strings are the keys themselves.
 */
#include "ViewModels/Onboarding/InviteEarnContent.h"
#include "ViewModels/Onboarding/StreakIntroContent.h"
#include "ViewModels/Onboarding/TasksRoutinesContent.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(StreakIntroContent, SevenMilestonesInOrderWithTheirDays)
{
    // Every key except common.days comes back as itself, so the last milestone's day text joins
    // its count to the looked-up word: 365 and "days" give "365 days".
    const TextLookup text([](const QString &key) { return key == u"common.days"_s ? u"days"_s : key; });
    const StreakIntroContent c = StreakIntroContent::make(text);
    ASSERT_EQ(c.milestones.size(), 7);
    // Milestone thresholds, paired by index with the names below. Each name gives both the
    // illustration id and the name key.
    const int days[] = {7, 14, 30, 60, 90, 180, 365};
    const char *names[] = {"sprout", "sapling", "tree", "mountain", "star", "diamond", "champion"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c.milestones[i].illustration, u"ill-streak-"_s + QLatin1String(names[i]));
        EXPECT_EQ(c.milestones[i].name, u"streak.milestone."_s + QLatin1String(names[i]));
        EXPECT_EQ(c.milestones[i].days, days[i]);
    }
    EXPECT_EQ(c.milestones.last().daysText, u"365 days"_s);
    EXPECT_EQ(c.continueTitle, u"common.continue"_s);
}

TEST(TasksRoutinesContent, ExampleTasksAndRemindersFollowTheSelection)
{
    OnboardingSelection selection;
    // Only the evening reminder is chosen, so the morning reminder must come back off and the
    // evening one on.
    selection.eveningReminder = true;
    const TasksRoutinesContent c = TasksRoutinesContent::make(selection, TextLookup::keys());
    ASSERT_EQ(c.exampleTasks.size(), 3);
    EXPECT_EQ(c.exampleTasks[0].emoji, u"\U0001F4DA"_s);
    EXPECT_EQ(c.exampleTasks[1].emoji, u"\U0001F3C3"_s);
    EXPECT_EQ(c.exampleTasks[2].emoji, u"\U0001F9D8"_s);
    EXPECT_EQ(c.exampleTasks[2].reward, u"onboarding.tasks.meditateReward"_s);
    // The Reminder's last field carries whether the selection has that reminder switched on.
    EXPECT_EQ(c.morning,
              (TasksRoutinesContent::Reminder{u"sun.horizon.fill"_s, u"onboarding.tasks.morningReminder"_s, false}));
    EXPECT_EQ(c.evening,
              (TasksRoutinesContent::Reminder{u"moon.stars.fill"_s, u"onboarding.tasks.eveningReminder"_s, true}));
}

TEST(InviteEarnContent, PagesDifferInSymbolToneTextsAndMainButton)
{
    const InviteEarnContent invite = InviteEarnContent::invite(TextLookup::keys());
    const InviteEarnContent earn = InviteEarnContent::earn(TextLookup::keys());
    EXPECT_EQ(invite.symbol, u"person.2.fill"_s);
    EXPECT_EQ(invite.tint, Tint::accent);
    // The invite page has no commission line; only the earn page fills it.
    EXPECT_TRUE(invite.commission.isEmpty());
    EXPECT_EQ(invite.mainTitle, u"common.continue"_s);
    EXPECT_FALSE(invite.mainIsGradient);
    EXPECT_EQ(earn.symbol, u"dollarsign.circle.fill"_s);
    EXPECT_EQ(earn.tint, Tint::success);
    EXPECT_EQ(earn.commission, u"onboarding.earn.commission"_s);
    EXPECT_EQ(earn.mainTitle, u"onboarding.earn.join"_s);
    EXPECT_TRUE(earn.mainIsGradient);
    // Both pages share one skip button title.
    EXPECT_EQ(invite.skipTitle, earn.skipTitle);
}
