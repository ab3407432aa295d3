// The wizard on its real widgets: every page forward and back, each card and
// chip, both ways out, the page change itself and renders of every page.
#include "Views/Onboarding/OnboardingFlow.h"

#include "App/Screens/OnboardingPages.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "Platform/Defaults.h"
#include "Services/DNSProxyManager.h"
#include "State/AppState.h"
#include "ViewModels/Onboarding/OnboardingPageContents.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"
#include "Views/Onboarding/BlockModePage.h"
#include "Views/Onboarding/CategorySelectionPage.h"
#include "Views/Onboarding/CompletePage.h"
#include "Views/Onboarding/DailyRoutinePage.h"
#include "Views/Onboarding/InviteSomeonePage.h"
#include "Views/Onboarding/MotivationGraphPage.h"
#include "Views/Onboarding/OnboardingPageDots.h"
#include "Views/Onboarding/OnboardingPageKit.h"
#include "Views/Onboarding/OnboardingSelectableCard.h"
#include "Views/Onboarding/PermissionRow.h"
#include "Views/Onboarding/PermissionsPage.h"
#include "Views/Onboarding/ReminderToggle.h"
#include "Views/Onboarding/SchedulePage.h"
#include "Views/Onboarding/TasksRoutinesPage.h"
#include "Views/Onboarding/UserProfilePage.h"
#include "Views/Onboarding/WelcomePage.h"

#include "Views/LayoutFit.h"
#include "Views/SettingsWindow/ShellWorld.h"
#include "Views/TabRender.h"
#include "Views/TabStops.h"
#include "support/Eventually.h"
#include "support/FakeDnsBackend.h"
#include "support/FakePermissionChecks.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Fixture that builds a world, a fake DNS backend and fake permission checks, then the model and
// the wizard over them. Members are built in declaration order, so world, dnsBackend, dns and
// checks exist before model and flow use them.
class OnboardingFlowTest : public testing::Test
{
protected:
    // The model gets the app state, the defaults and a factory lambda for the permissions page's
    // model. The lambda captures this, so every call of it builds a new PermissionsPageModel over
    // the fixture's own dns, hosts, checks and text.
    OnboardingFlowTest()
        : model({world.state(), world.context().services.defaults,
                 [this] {
                     return std::make_unique<PermissionsPageModel>(
                         PermissionsPageModel::Deps{dns, world.context().services.hosts, checks, world.context().text});
                 }})
        , flow(model, standardOnboardingPages(world.context()), world.context().text)
    {
        // Shown at once, because click asserts that a control is visible and render grabs a
        // painted widget; neither works on a widget that was never shown.
        flow.show();
    }

    // Looked up afresh on each call, since the flow puts a new page widget in place on each change
    // and retires the one it leaves.
    QWidget *page() const { return flow.currentPageWidget(); }

    // Finds a named child of the current page, typed as T (a button unless given). A missing child
    // fails the test without stopping it and returns null, so callers that use the result
    // directly, as enabled does, need the name to exist.
    template <typename T = QAbstractButton>
    T *find(const QString &name) const
    {
        T *widget = page()->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Clicks a control of the page shown, then lets a page change arrive.
    void click(const QString &name)
    {
        QAbstractButton *button = find(name);
        // find has already reported the missing name; return rather than click a null button.
        if (!button)
            return;
        // A hidden control is one the user could not press, so it fails the test here; the ASSERT
        // only leaves this helper, and the calling test goes on.
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        // Clicked at the centre of the control's own rect, in its own coordinates.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // The arriving page stays hidden while the slide runs, as the slide test shows, so without
        // this the next click's visibility check on the new page would fail.
        flow.finishTransition();
    }
    // Saves a PNG of the whole flow as onboarding_<name>.png in the renders folder. With atRest it
    // first waits up to 5000 ms for the dots' spring and checks that everything fits; with atRest
    // false it grabs the flow as it is, mid-slide included.
    void render(const QString &name, bool atRest = true)
    {
        // The dots at rest, as the eye sees them once the spring is done.
        if (atRest) {
            QM_ASSERT_EVENTUALLY(!flow.dots()->isAnimating(), 5000);
        }
        // Lets pending layout and paint events run, so the grab shows the current state.
        QCoreApplication::processEvents();
        if (atRest)
            test::expectEverythingFits(&flow, name);
        // A failed save fails the test.
        ASSERT_TRUE(flow.grab().save(rendersFolder() + u"/onboarding_"_s + name + u".png"_s));
    }
    // Enabled state of the named button on the current page; the name must exist there.
    bool enabled(const QString &name) const { return find(name)->isEnabled(); }

    // Supplies the app state and the context services (defaults, hosts, text, scheduler, clock)
    // that the model and the pages are built from.
    ShellWorld world;
    // The permissions page's DNS proxy and checks: a run can be held.
    FakeDnsBackend dnsBackend;
    // The manager runs over the fake backend; a test reaches the backend's delegate to end an
    // activation by hand.
    DNSProxyManager dns{dnsBackend};
    // Counts reads and enables, which the tests check to tell showing, skipping and enabling
    // apart.
    FakePermissionChecks checks;
    // Holds the page index and the user's selection; tests drive it through clicks and also
    // directly with nextPage.
    OnboardingFlowModel model;
    // Declared last, so it is built after the model it refers to and destroyed before it.
    OnboardingFlow flow;
};

// Walks every page by clicks, checking each page's choice rules against the model's selection and
// rendering each state.
TEST_F(OnboardingFlowTest, EveryPageForwardAndBackToTheFinish)
{
    // A reference into the model, so it shows each choice as soon as a click makes it.
    const OnboardingSelection &s = model.selection();
    // The wizard's fixed size; the Turkish frames below use the same 520 by 680.
    EXPECT_EQ(flow.size(), QSize(520, 680));
    ASSERT_EQ(page()->objectName(), u"welcomePage"_s);
    render(u"00_welcome"_s);
    click(u"getStarted"_s);

    // The profile waits for a choice; a choice can be moved, not cleared.
    ASSERT_EQ(page()->objectName(), u"userProfilePage"_s);
    // Continue is off and ghost-styled until a profile is chosen; choosing one turns it primary.
    EXPECT_FALSE(enabled(u"onboardingContinue"_s));
    EXPECT_EQ(find<QMButton>(u"onboardingContinue"_s)->buttonStyle(), QMButton::Style::ghost);
    render(u"01_profile_empty"_s);
    // Parent and then student moves the choice; pressing student a second time leaves it chosen,
    // as the checks below show.
    click(u"profile_parent"_s);
    click(u"profile_student"_s);
    click(u"profile_student"_s);
    EXPECT_EQ(s.userType, u"student"_s);
    EXPECT_TRUE(find<OnboardingSelectableCard>(u"profile_student"_s)->isSelected());
    EXPECT_FALSE(find<OnboardingSelectableCard>(u"profile_parent"_s)->isSelected());
    EXPECT_EQ(find<QMButton>(u"onboardingContinue"_s)->buttonStyle(), QMButton::Style::primary);
    render(u"01_profile_chosen"_s);
    // Back returns to page 0, the welcome page, whose getStarted leads forward again to the same
    // choice.
    click(u"onboardingBack"_s);
    EXPECT_EQ(model.currentPage(), 0);
    click(u"getStarted"_s);
    EXPECT_TRUE(find<OnboardingSelectableCard>(u"profile_student"_s)->isSelected()) << "kept across pages";
    click(u"onboardingContinue"_s);

    // The routine: one chip per section; pressing the chosen one keeps it.
    ASSERT_EQ(page()->objectName(), u"dailyRoutinePage"_s);
    // One chip in each of the three sections; pressing the chosen 12h chip again keeps it rather
    // than clearing it.
    click(u"wake_10:00"_s);
    click(u"sleep_01:00"_s);
    click(u"screen_12h"_s);
    click(u"screen_12h"_s);
    EXPECT_EQ(s.wakeUpTime, u"10:00"_s);
    EXPECT_EQ(s.sleepTime, u"01:00"_s);
    // The 12h chip is stored as the int 12.
    EXPECT_EQ(s.screenHoursPerDay, 12);
    EXPECT_TRUE(find<QMCapsuleChip>(u"screen_12h"_s)->isChecked());
    EXPECT_FALSE(find<QMCapsuleChip>(u"screen_6h"_s)->isChecked());
    // Rounded rectangles of radius 10, not capsules.
    EXPECT_EQ(find<QMCapsuleChip>(u"wake_10:00"_s)->cornerRadius(), 10);
    render(u"02_routine"_s);
    click(u"onboardingContinue"_s);

    // Categories: Continue counts them and waits for one.
    ASSERT_EQ(page()->objectName(), u"categorySelectionPage"_s);
    EXPECT_FALSE(enabled(u"onboardingContinue"_s));
    render(u"03_categories_empty"_s);
    // news on, adult on, gaming on, then news off again: two remain, so the title carries " (2)".
    click(u"category_news"_s);
    click(u"category_adult"_s);
    click(u"category_gaming"_s);
    click(u"category_news"_s);
    EXPECT_EQ(s.selectedCategories, (QSet<QString>{u"adult"_s, u"gaming"_s}));
    EXPECT_EQ(find<QMButton>(u"onboardingContinue"_s)->title(), L.t(u"common.continue"_s) + u" (2)"_s);
    render(u"03_categories_two"_s);
    click(u"onboardingContinue"_s);

    // Block mode: the lengths of the chosen policy, kept across policies.
    ASSERT_EQ(page()->objectName(), u"blockModePage"_s);
    // At first the cooldown lengths are hidden; the picture is named for the permanent policy.
    EXPECT_FALSE(find<QWidget>(u"cooldown"_s)->isVisible());
    render(u"04_blockmode_permanent"_s);
    click(u"mode_cooldown"_s);
    EXPECT_TRUE(find<QWidget>(u"cooldown"_s)->isVisible());
    // 48h is the chip already chosen the first time cooldown is shown.
    EXPECT_TRUE(find<QMCapsuleChip>(u"cooldown_48h"_s)->isChecked());
    click(u"cooldown_72h"_s);
    render(u"04_blockmode_cooldown"_s);
    click(u"mode_timed"_s);
    EXPECT_FALSE(find<QWidget>(u"cooldown"_s)->isVisible());
    EXPECT_TRUE(find<QWidget>(u"timed"_s)->isVisible());
    // 2h and then 45m: the last one pressed is stored, as 45 minutes.
    click(u"timed_2h"_s);
    click(u"timed_45m"_s);
    render(u"04_blockmode_timed"_s);
    click(u"mode_group_approval"_s);
    EXPECT_FALSE(find<QWidget>(u"timed"_s)->isVisible());
    // Back to cooldown after timed and group approval: its 72h choice is still there, and the
    // selection keeps cooldown 72 and timed 45 side by side.
    click(u"mode_cooldown"_s);
    EXPECT_TRUE(find<QMCapsuleChip>(u"cooldown_72h"_s)->isChecked());
    EXPECT_EQ(s.unblockPolicy, u"cooldown"_s);
    EXPECT_EQ(s.cooldownHours, 72);
    EXPECT_EQ(s.timedBlockMinutes, 45);
    click(u"onboardingContinue"_s);

    // Schedule: the custom plan's days stay with the page.
    ASSERT_EQ(page()->objectName(), u"schedulePage"_s);
    EXPECT_FALSE(find<QWidget>(u"customSection"_s)->isVisible());
    render(u"05_schedule_always"_s);
    // Custom shows its section with start 09:00, end 18:00 and days 0 to 4.
    click(u"schedule_custom"_s);
    ASSERT_TRUE(find<QWidget>(u"customSection"_s)->isVisible());
    EXPECT_EQ(find<QLabel>(u"startTime"_s)->text(), u"09:00"_s);
    EXPECT_EQ(find<QLabel>(u"endTime"_s)->text(), u"18:00"_s);
    // Found by type, not by name.
    auto *days = page()->findChild<QMDaySelector *>();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->selectedDays(), (QSet<int>{0, 1, 2, 3, 4}));
    const QList<QAbstractButton *> dayButtons = days->findChildren<QAbstractButton *>();
    ASSERT_EQ(dayButtons.size(), 7);
    // Clicking the sixth of the seven day buttons adds day 5 to the set.
    QTest::mouseClick(dayButtons[5], Qt::LeftButton, {}, dayButtons[5]->rect().center());
    // The static_cast relies on the current page being the SchedulePage, which the object-name
    // check above asserts.
    EXPECT_EQ(static_cast<SchedulePage *>(page())->selectedDays(), (QSet<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.scheduleType, u"custom"_s);
    render(u"05_schedule_custom"_s);
    // Night hides the custom section; Back then Continue brings a new schedule page that still
    // marks night as chosen.
    click(u"schedule_night"_s);
    EXPECT_FALSE(find<QWidget>(u"customSection"_s)->isVisible());
    click(u"onboardingBack"_s);
    click(u"onboardingContinue"_s);
    EXPECT_TRUE(find<OnboardingSelectableCard>(u"schedule_night"_s)->isSelected());
    click(u"onboardingContinue"_s);

    // Protection on this computer: read when shown, left for later.
    ASSERT_EQ(page()->objectName(), u"permissionsPage"_s);
    // Showing the page read the checks at least once.
    EXPECT_GT(checks.reads, 0);
    render(u"06_permissions"_s);
    // Back from page 6 lands on 5, the schedule page; Continue returns, and skipForNow then moves
    // on.
    click(u"onboardingBack"_s);
    ASSERT_EQ(model.currentPage(), 5);
    click(u"onboardingContinue"_s);
    click(u"skipForNow"_s);
    EXPECT_EQ(checks.enables, 0) << "skipping sets nothing up";

    // The streak introduction.
    ASSERT_EQ(page()->objectName(), u"streakIntroPage"_s);
    render(u"07_streak"_s);
    click(u"onboardingContinue"_s);

    // Tasks: the reminder switches write the answers and are shown again.
    ASSERT_EQ(page()->objectName(), u"tasksRoutinesPage"_s);
    // Clicks the evening switch itself: evening turns on and morning is left off.
    QTest::mouseClick(static_cast<TasksRoutinesPage *>(page())->evening()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(s.eveningReminder);
    EXPECT_FALSE(s.morningReminder);
    render(u"08_tasks"_s);
    click(u"onboardingContinue"_s);
    // Forward then Back builds a new tasks page, whose evening switch shows the stored answer as
    // checked.
    click(u"onboardingBack"_s);
    EXPECT_TRUE(static_cast<TasksRoutinesPage *>(page())->evening()->toggle()->isChecked());
    click(u"onboardingContinue"_s);

    // The motivation graph, drawn whole for the picture.
    ASSERT_EQ(page()->objectName(), u"motivationGraphPage"_s);
    // Progress 1 draws the graph complete instead of part-way through its animation.
    static_cast<MotivationGraphPage *>(page())->chart()->setProgress(1);
    render(u"09_graph"_s);
    click(u"onboardingContinue"_s);

    // Invite goes on; earn: skip keeps nothing, join keeps the interest.
    ASSERT_EQ(page()->objectName(), u"inviteSomeonePage"_s);
    render(u"10_invite"_s);
    // On the invite page, mainButton goes on to the earn page.
    click(u"mainButton"_s);
    ASSERT_EQ(page()->objectName(), u"earnProgramPage"_s);
    render(u"11_earn"_s);
    // Skip on earn leaves wantsAffiliate false; after Back, the main button sets it true and moves
    // on.
    click(u"skipForNow"_s);
    EXPECT_FALSE(s.wantsAffiliate);
    click(u"onboardingBack"_s);
    click(u"mainButton"_s);
    EXPECT_TRUE(s.wantsAffiliate);

    // Notifications left for later: no wish stored.
    ASSERT_EQ(page()->objectName(), u"notificationPermissionPage"_s);
    render(u"12_notifications"_s);
    click(u"skipForNow"_s);
    // Skipping stores no kWantsNotifications key at all, not even false.
    EXPECT_FALSE(world.context().services.defaults.contains(keys::kWantsNotifications));

    ASSERT_EQ(page()->objectName(), u"completePage"_s);
    // The summary counts the two categories chosen above.
    EXPECT_EQ(find<QLabel>(u"summary"_s)->text(), u"2 "_s + L.t(u"onboarding.complete.categoriesBlocked"_s));
    EXPECT_EQ(page()->findChild<QAbstractButton *>(u"onboardingBack"_s), nullptr) << "no way back";
    auto *complete = static_cast<CompletePage *>(page());
    // Waits until the check shows and its spring has stopped, so the picture is the settled badge.
    QM_ASSERT_EVENTUALLY(complete->showsCheck() && !complete->checkSpring()->state(), 5000);
    render(u"13_complete"_s);
    // Finish ends onboarding, sets the completion flag and stores the setup data.
    click(u"finish"_s);
    EXPECT_FALSE(world.state().isOnboarding());
    Defaults &defaults = world.context().services.defaults;
    EXPECT_TRUE(defaults.boolValue(keys::kOnboardingComplete));
    EXPECT_TRUE(defaults.data(keys::kOnboardingSetup).has_value());
}

// Return presses the page's main button while it is enabled, as a dialog's
// default button does; a page still waiting for a choice stays.
TEST_F(OnboardingFlowTest, ReturnPressesThePagesMainButton)
{
    // Sends Return to the flow's focused widget, or to the flow itself when none has focus, then
    // ends the slide.
    const auto pressReturn = [this] {
        QWidget *target = flow.focusWidget() ? flow.focusWidget() : &flow;
        QTest::keyClick(target, Qt::Key_Return);
        flow.finishTransition();
    };
    // Each row gives the expected page, an optional choice and the page Return must reach.
    const struct
    {
        const char *page;
        // Clicked first when Return alone must not go on yet; "" when it may.
        const char *choice;
        const char *next;
    } pages[] = {
        {"welcomePage", "", "userProfilePage"},
        {"userProfilePage", "profile_student", "dailyRoutinePage"},
        {"dailyRoutinePage", "", "categorySelectionPage"},
        {"categorySelectionPage", "category_news", "blockModePage"},
        {"blockModePage", "", "schedulePage"},
        {"schedulePage", "", "permissionsPage"},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_EQ(page()->objectName(), QLatin1String(p.page));
        // With a choice given, Return is pressed first and must be refused; the choice then
        // enables the main button.
        if (*p.choice) {
            pressReturn();
            EXPECT_EQ(page()->objectName(), QLatin1String(p.page)) << "its main button is off";
            click(QLatin1String(p.choice));
        }
        pressReturn();
        EXPECT_EQ(page()->objectName(), QLatin1String(p.next));
    }
    // The permissions page is left by its skip button.
    click(u"skipForNow"_s);
    // On each of these four pages Return goes straight on.
    for (const char *next : {"tasksRoutinesPage", "motivationGraphPage", "inviteSomeonePage", "earnProgramPage"}) {
        pressReturn();
        ASSERT_EQ(page()->objectName(), QLatin1String(next));
    }
    // On earn, Return presses join, so wantsAffiliate becomes true, unlike the skip in the click
    // walk.
    pressReturn();
    EXPECT_TRUE(model.selection().wantsAffiliate) << "the earn page's main button is joining";
    ASSERT_EQ(page()->objectName(), u"notificationPermissionPage"_s);
    click(u"skipForNow"_s);
    ASSERT_EQ(page()->objectName(), u"completePage"_s);
    // Return on the complete page presses Finish.
    pressReturn();
    EXPECT_FALSE(world.state().isOnboarding());
}

// The keys as the program routes them, in the window the wizard lives in:
// whatever page a change brought, by Return, by a click or after a card was
// chosen, Return presses its main button; on a focused Back it goes back.
TEST_F(OnboardingFlowTest, ReturnAfterEveryKindOfPageChangePressesTheNewPagesButton)
{
    // A window of its own around the wizard, as the shell's gate window is:
    // keys nobody holds go to it, not to the wizard.
    struct Host
    {
        // Puts the flow into a plain window's layout, with no margins, so the flow fills it and
        // keys reach the wizard through that window.
        explicit Host(OnboardingFlow &flow)
            : flow(flow)
        {
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(&flow);
        }
        // Unparents the flow before the window dies; otherwise the window's destructor would
        // delete the flow, which the fixture owns as a member.
        ~Host() { flow.setParent(nullptr); }
        QWidget window;
        OnboardingFlow &flow;
    } host(flow);
    QWidget &window = host.window;
    // Pages slide, as they do for the user.
    QMMotionOverride moving(false);
    window.show();
    window.activateWindow();
    // Keys go to the active window, so this waits until the window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Sends keys to the window's QWindow, so Qt routes them to the focus widget as it does real
    // input, not to a widget picked by the test.
    const auto key = [&window](Qt::Key k) { QTest::keyClick(window.windowHandle(), k); };

    // How each step leaves its page.
    enum class Way {
        Return,
        // Tab to the first card, Space to choose it, then Return.
        KeysOnACard,
        // A click on the control named, then Return when it is a card.
        ClickCard,
        // Click: the named control changes the page by itself; no Return follows.
        Click,
        // Focus is set on Back, and Return then goes back.
        ReturnOnBack,
        // Tab to "Skip for now", then Return: it skips.
        ReturnOnSkip,
    };
    const struct
    {
        const char *page;
        Way way;
        const char *control;
        const char *next;
    } steps[] = {
        {"welcomePage", Way::Return, "", "userProfilePage"},
        {"userProfilePage", Way::KeysOnACard, "", "dailyRoutinePage"},
        {"dailyRoutinePage", Way::Return, "", "categorySelectionPage"},
        {"categorySelectionPage", Way::ClickCard, "category_news", "blockModePage"},
        {"blockModePage", Way::ClickCard, "mode_timed", "schedulePage"},
        {"schedulePage", Way::ReturnOnBack, "", "blockModePage"},
        {"blockModePage", Way::Return, "", "schedulePage"},
        {"schedulePage", Way::Click, "onboardingContinue", "permissionsPage"},
        {"permissionsPage", Way::ReturnOnSkip, "", "streakIntroPage"},
        {"streakIntroPage", Way::Return, "", "tasksRoutinesPage"},
        {"tasksRoutinesPage", Way::Click, "onboardingContinue", "motivationGraphPage"},
        {"motivationGraphPage", Way::Click, "onboardingContinue", "inviteSomeonePage"},
        {"inviteSomeonePage", Way::ReturnOnBack, "", "motivationGraphPage"},
        {"motivationGraphPage", Way::Return, "", "inviteSomeonePage"},
        {"inviteSomeonePage", Way::Return, "", "earnProgramPage"},
        {"earnProgramPage", Way::ReturnOnSkip, "", "notificationPermissionPage"},
        {"notificationPermissionPage", Way::ReturnOnSkip, "", "completePage"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.page);
        ASSERT_EQ(page()->objectName(), QLatin1String(step.page));
        QPointer<QWidget> leaving = page();
        switch (step.way) {
        case Way::Return:
            break;
        case Way::KeysOnACard:
            // Tabs at most 8 times until a card holds the focus; the cap ends the loop on a page
            // where no card is reached.
            for (int tabs = 0; tabs < 8 && !qobject_cast<OnboardingSelectableCard *>(QApplication::focusWidget());
                 ++tabs)
                key(Qt::Key_Tab);
            ASSERT_TRUE(qobject_cast<OnboardingSelectableCard *>(QApplication::focusWidget()));
            // Space chooses the focused card, which enables the main button.
            key(Qt::Key_Space);
            break;
        case Way::ClickCard:
        case Way::Click:
            // The same child is looked up twice, once for the widget and once for its centre.
            QTest::mouseClick(find(QLatin1String(step.control)), Qt::LeftButton, {},
                              find(QLatin1String(step.control))->rect().center());
            break;
        case Way::ReturnOnBack:
            // Focus set from code with a tab reason, as if tabbed to.
            find(u"onboardingBack"_s)->setFocus(Qt::TabFocusReason);
            break;
        case Way::ReturnOnSkip:
            // As for cards, at most 8 tabs to reach skipForNow.
            for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != find(u"skipForNow"_s); ++tabs)
                key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), find(u"skipForNow"_s));
            // The permissions page is also pictured with its skip button focused.
            if (page()->objectName() == u"permissionsPage"_s)
                ASSERT_TRUE(window.grab().save(rendersFolder() + u"/onboarding_06_permissions_skip_focused.png"_s));
            break;
        }
        // Every way except Click ends with Return.
        if (step.way != Way::Click)
            key(Qt::Key_Return);
        // Motion is on here, so the slide is ended at once before the next check.
        flow.finishTransition();
        ASSERT_EQ(page()->objectName(), QLatin1String(step.next));
        // The page left is retired: whatever it held goes with it.
        QM_ASSERT_EVENTUALLY(leaving.isNull(), 5000);
    }
    // After the whole walk: both skip steps skipped, and nothing was set up or joined.
    EXPECT_EQ(checks.enables, 0) << "skipped, protection was not set up";
    EXPECT_FALSE(model.selection().wantsAffiliate) << "skipped, the earn program was not joined";
    // The steps end on the complete page; Return there presses Finish.
    key(Qt::Key_Return);
    EXPECT_FALSE(world.state().isOnboarding()) << "the last page's Finish";
}

// Tab round every page: each stop shows that it holds the focus, whatever
// kind of control it is (a card, a chip, a switch, a link, a scroll area
// would be one too).
TEST_F(OnboardingFlowTest, EveryTabStopOfEveryPageShowsTheFocus)
{
    // The flow is its own top-level here; keyboard focus, and so the focus shown, needs it active.
    flow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
    // Moves page by page with nextPage up to the complete page, checking every tab stop on each;
    // the ASSERT_NE stops the loop if a change leaves the page the same.
    for (;;) {
        const QString name = page()->objectName();
        SCOPED_TRACE(name.toStdString());
        // The custom plan shows its days too.
        if (name == u"schedulePage"_s)
            click(u"schedule_custom"_s);
        // The names of tab stops that do not show the focus; none may be listed.
        EXPECT_EQ(tabStopsWithoutVisibleFocus(&flow), QStringList());
        if (name == u"completePage"_s)
            break;
        model.nextPage();
        flow.finishTransition();
        ASSERT_NE(page()->objectName(), name);
    }
}

TEST_F(OnboardingFlowTest, PermissionsRunGoesOnAfterBackAndThePageShownAgainShowsIt)
{
    // Six changes from the welcome page reach index 6, the permissions page; one finishTransition
    // settles them.
    for (int i = 0; i < 6; ++i)
        model.nextPage();
    flow.finishTransition();
    QPointer<QWidget> first = page();
    ASSERT_EQ(first->objectName(), u"permissionsPage"_s);
    // Starts the setup; the fake backend gets a delegate once activation is asked for, which the
    // wait below observes.
    click(u"enableProtection"_s);
    QM_ASSERT_EVENTUALLY(dnsBackend.delegate != nullptr, 2000);
    // The run is held by the model's permissions model, not by the page.
    ASSERT_TRUE(model.permissions()->isSettingUp());

    // Back during the run: the page goes, the run does not.
    click(u"onboardingBack"_s);
    ASSERT_EQ(model.currentPage(), 5);
    // The old page is destroyed while the run goes on.
    QM_ASSERT_EVENTUALLY(first.isNull(), 5000);
    EXPECT_TRUE(model.permissions()->isSettingUp());

    // A new page over the same run: running, and no second run offered.
    click(u"onboardingContinue"_s);
    // qobject_cast checks the type and gives null otherwise, which the next line asserts.
    auto *again = qobject_cast<PermissionsPage *>(page());
    ASSERT_NE(again, nullptr);
    // The first row shows loading, and enableProtection is off, since a run is under way.
    EXPECT_EQ(again->rows().first()->row().status, PermissionStatus::loading);
    EXPECT_FALSE(find(u"enableProtection"_s)->isEnabled());
    render(u"06_permissions_running"_s);

    // Ends the activation as completed through the fake backend's delegate; the model then stops
    // setting up, counts one enable, and the page shown marks the row granted.
    dnsBackend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    QM_ASSERT_EVENTUALLY(!model.permissions()->isSettingUp(), 2000);
    EXPECT_EQ(checks.enables, 1);
    EXPECT_EQ(again->rows().first()->row().status, PermissionStatus::granted);
    EXPECT_TRUE(find(u"onboardingContinue"_s)->isVisible());
    render(u"06_permissions_granted"_s);
    click(u"onboardingContinue"_s);
    // Continue goes from 6 to 7, the streak page.
    EXPECT_EQ(model.currentPage(), 7);
}

// Sign-in on the welcome page ends onboarding with the completion flag only; no setup data is
// stored.
TEST_F(OnboardingFlowTest, SignInFromTheWelcomePageStoresOnlyTheDoneMark)
{
    click(u"signIn"_s);
    EXPECT_FALSE(world.state().isOnboarding());
    EXPECT_TRUE(world.context().services.defaults.boolValue(keys::kOnboardingComplete));
    EXPECT_FALSE(world.context().services.defaults.contains(keys::kOnboardingSetup));
}

TEST_F(OnboardingFlowTest, FinishingAtOnceBeforeTheBadge)
{
    // kLastPage changes from the start reach the complete page.
    for (int i = 0; i < OnboardingFlowModel::kLastPage; ++i)
        model.nextPage();
    flow.finishTransition();
    auto *complete = qobject_cast<CompletePage *>(page());
    ASSERT_NE(complete, nullptr);
    EXPECT_FALSE(complete->showsCheck()) << "the check comes 0.2 s later";
    click(u"finish"_s);
    EXPECT_FALSE(world.state().isOnboarding());
    // Finishing before the check appears still stores the setup.
    EXPECT_TRUE(world.context().services.defaults.data(keys::kOnboardingSetup).has_value());
}

TEST_F(OnboardingFlowTest, MinimiseAndRestoreOnTheLastPageStartNothingAgain)
{
    for (int i = 0; i < OnboardingFlowModel::kLastPage; ++i)
        model.nextPage();
    flow.finishTransition();
    auto *complete = qobject_cast<CompletePage *>(page());
    ASSERT_NE(complete, nullptr);
    // Counts each time the check spring enters Running.
    int springStarts = 0;
    // The connection's context object is the page, so it goes with the page.
    QObject::connect(complete->checkSpring(), &QAbstractAnimation::stateChanged, complete,
                     [&](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Running)
                             ++springStarts;
                     });
    QM_ASSERT_EVENTUALLY(complete->showsCheck() && complete->checkSpring()->state() == QAbstractAnimation::Stopped,
                         5000);
    // One run so far, before minimising.
    EXPECT_EQ(springStarts, 1);
    flow.showMinimized();
    QCoreApplication::processEvents();
    flow.showNormal();
    QCoreApplication::processEvents();
    // Waits past the check's delay plus 50 ms, long enough for a delayed check started again by
    // the restore to begin.
    QTest::qWait(CompletePage::kCheckDelayMilliseconds + 50);
    EXPECT_EQ(springStarts, 1);
    EXPECT_EQ(complete->checkSpring()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(page(), complete) << "the page itself stays";
}

TEST_F(OnboardingFlowTest, APageChangeSlidesPicturesThenHandsOver)
{
    QMMotionOverride moving(false);
    QPointer<QWidget> welcome = page();
    // nextPage starts the slide; page() is already the arriving page, but hidden.
    model.nextPage();
    ASSERT_TRUE(flow.isTransitioning());
    EXPECT_FALSE(page()->isVisible()) << "the arriving page takes input once it is there";
    EXPECT_FALSE(welcome->isVisible());
    // Held half-way through.
    flow.transition()->pause();
    flow.transition()->setCurrentTime(OnboardingFlow::kTransitionMilliseconds / 2);
    render(u"transition_middle"_s, false);
    // Resumed, the slide ends by itself.
    flow.transition()->resume();
    QM_ASSERT_EVENTUALLY(!flow.isTransitioning(), 5000);
    EXPECT_TRUE(page()->isVisible());
    QM_ASSERT_EVENTUALLY(welcome.isNull(), 5000);

    // The dots: fourteen, one wide; the spring arrives at the new page.
    OnboardingPageDots *dots = flow.dots();
    // One dot per page; once its spring stops only index 1, the page now shown, has full emphasis.
    EXPECT_EQ(dots->count(), 14);
    QM_ASSERT_EVENTUALLY(!dots->isAnimating(), 5000);
    for (int i = 0; i < dots->count(); ++i)
        EXPECT_DOUBLE_EQ(dots->emphasis(i), i == 1 ? 1.0 : 0.0) << i;
    // Two changes at once: the first arrives at once, the second runs.
    model.nextPage();
    model.nextPage();
    EXPECT_TRUE(flow.isTransitioning());
    flow.finishTransition();
    EXPECT_EQ(page()->objectName(), u"categorySelectionPage"_s);
    // The profile and routine pages are still children right after the change and are retired
    // later.
    EXPECT_EQ(flow.findChildren<DailyRoutinePage *>().size() + flow.findChildren<UserProfilePage *>().size(), 2)
        << "retired later, not in the middle of the change";
    QM_ASSERT_EVENTUALLY(
        flow.findChildren<DailyRoutinePage *>().isEmpty() && flow.findChildren<UserProfilePage *>().isEmpty(), 5000);
}

TEST(OnboardingPages, WelcomeWithoutItsIconOrSignIn)
{
    // Empty sign-in callback and a path with no file: no icon, the shieldIcon widget in its place,
    // and a sign-in button that still has text.
    WelcomePage welcome([] {}, {}, TextLookup::translated(), u"/nonexistent/appicon.png"_s);
    EXPECT_FALSE(welcome.showsIcon());
    EXPECT_NE(welcome.findChild<QWidget *>(u"shieldIcon"_s), nullptr);
    auto *signIn = welcome.findChild<QAbstractButton *>(u"signIn"_s);
    ASSERT_NE(signIn, nullptr);
    EXPECT_FALSE(signIn->text().isEmpty());
    signIn->click(); // does nothing, and nothing breaks
    // Without the path argument the icon shows.
    WelcomePage withIcon([] {}, [] {}, TextLookup::translated());
    EXPECT_TRUE(withIcon.showsIcon());
}

TEST(OnboardingPages, SkipForNowOnlyMovesOn)
{
    int moved = 0;
    // The button is owned by the unique_ptr here.
    std::unique_ptr<QAbstractButton> skip(onboarding::skipForNow(u"Skip for now"_s, [&moved] { ++moved; }));
    EXPECT_EQ(skip->objectName(), u"skipForNow"_s);
    EXPECT_EQ(skip->text(), u"Skip for now"_s);
    skip->click();
    EXPECT_EQ(moved, 1);
}

TEST(QMEasing, SpringRisesPastItsEndAndSettles)
{
    // Time is given in seconds; the value starts at 0 and is within 0.001 of 1 at
    // settleMilliseconds.
    const QMEasing::Spring dots = QMEasing::spring(0.3, 0.825);
    const QMEasing::Spring badge = QMEasing::spring(0.6, 0.6);
    EXPECT_EQ(dots.value(0), 0);
    EXPECT_NEAR(dots.value(dots.settleMilliseconds() / 1000.0), 1, 0.001);
    EXPECT_NEAR(badge.value(badge.settleMilliseconds() / 1000.0), 1, 0.001);
    // Under-damped: it overshoots once on the way.
    qreal peak = 0;
    // Sampled every 5 ms up to settling; the peak must lie between 1.05 and 1.3.
    for (int ms = 0; ms < badge.settleMilliseconds(); ms += 5)
        peak = std::max(peak, badge.value(ms / 1000.0));
    EXPECT_GT(peak, 1.05);
    EXPECT_LT(peak, 1.3);
    // Critically damped: never past the end.
    const QMEasing::Spring still = QMEasing::spring(0.5, 1);
    // Sampled every 10 ms over 2 s.
    for (int ms = 0; ms < 2000; ms += 10)
        EXPECT_LE(still.value(ms / 1000.0), 1.0);
    // The dots' spring settles sooner than the badge's.
    EXPECT_LT(dots.settleMilliseconds(), badge.settleMilliseconds());
}

// The pages in Turkish, each in the wizard's frame over its background.
class TurkishPage : public QWidget
{
public:
    // Sized to the wizard's 520 by 680, with an AuroraBackground and then the page over the whole
    // area. The page is reparented, so the frame deletes it with itself, and as the later sibling
    // it is drawn above the background.
    explicit TurkishPage(QWidget *page)
    {
        resize(520, 680);
        auto *background = new AuroraBackground(this);
        background->setGeometry(rect());
        page->setParent(this);
        page->setGeometry(rect());
        show();
    }
    // Checks fit under the tr_ prefix and saves onboarding_tr_<name>.png.
    void render(const char *name)
    {
        QCoreApplication::processEvents();
        test::expectEverythingFits(this, u"tr_"_s + QLatin1String(name));
        ASSERT_TRUE(grab().save(rendersFolder() + u"/onboarding_tr_"_s + QLatin1String(name) + u".png"_s));
    }
};

// Builds single pages straight on a model with a few choices set, each with the Turkish texts,
// outside the wizard.
TEST(OnboardingPages, TurkishRenders)
{
    ShellWorld world;
    // A model without the permissions factory.
    OnboardingFlowModel flow({world.state(), world.context().services.defaults});
    flow.setUserType(u"addict"_s);
    flow.toggleCategory(u"gambling"_s);
    flow.setUnblockPolicy(u"timed"_s);
    flow.setScheduleType(u"custom"_s);
    const TextLookup tr = turkishTexts();
    {
        // Each block destroys its frame and page before the next one is built.
        TurkishPage frame(new WelcomePage([] {}, [] {}, tr, WelcomePage::defaultIconPath()));
        frame.render("00_welcome");
    }
    {
        UserProfileModel model(flow, tr);
        TurkishPage frame(new UserProfilePage(model, {}, {}));
        frame.render("01_profile");
    }
    {
        DailyRoutineModel model(flow, tr);
        TurkishPage frame(new DailyRoutinePage(model, {}, {}));
        frame.render("02_routine");
    }
    {
        CategorySelectionModel model(flow, tr);
        TurkishPage frame(new CategorySelectionPage(model, {}, {}));
        frame.render("03_categories");
    }
    {
        BlockModeModel model(flow, tr);
        TurkishPage frame(new BlockModePage(model, {}, {}));
        frame.render("04_blockmode");
    }
    {
        ScheduleModel model(flow, tr);
        TurkishPage frame(new SchedulePage(model, {}, {}));
        frame.render("05_schedule");
    }
    // Contents for the later pages, from the same selection and texts.
    const OnboardingPageContents contents(flow, tr);
    {
        TurkishPage frame(new TasksRoutinesPage(contents.tasksRoutines(), {}, {}, {}, {}));
        frame.render("08_tasks");
    }
    {
        // The graph page also takes the scheduler and clock; progress is set once it is in its
        // frame.
        auto *page = new MotivationGraphPage(contents.motivationGraph(), {}, {}, world.context().services.scheduler,
                                             world.context().services.clock);
        TurkishPage frame(page);
        page->chart()->setProgress(1);
        frame.render("09_graph");
    }
    {
        TurkishPage frame(new InviteSomeonePage(contents.inviteSomeone(), {}, {}));
        frame.render("10_invite");
    }
    {
        // Content made from the selection as it stands, with its one category.
        TurkishPage frame(new CompletePage(CompleteContent::make(flow.selection(), tr), {}));
        frame.render("13_complete");
    }
}

} // namespace
} // namespace qm::test
