/*
 * Widget tests for the onboarding pages that ask for permissions or introduce streaks, tasks, the
 * earn and invite programmes, notifications and the motivation chart. Each test builds one page
 * over fakes and wraps it in OnboardingFrame so that it is shown at the wizard's size over the
 * animated background. The test then drives the page with real mouse clicks and a manual
 * scheduler. Moves counts the continue and back callbacks a page fires, and PermissionsWorld wires
 * the permissions model to fake DNS, hosts and permission doubles that it owns. render checks that
 * nothing overflows and saves one PNG per state into the renders folder.
 */
#include "Platform/Defaults.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "ViewModels/Onboarding/NotificationPermissionModel.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"
#include "Views/Onboarding/EarnProgramPage.h"
#include "Views/Onboarding/InviteSomeonePage.h"
#include "Views/Onboarding/MotivationGraphPage.h"
#include "Views/Onboarding/NotificationPermissionPage.h"
#include "Views/Onboarding/PermissionRow.h"
#include "Views/Onboarding/PermissionsPage.h"
#include "Views/Onboarding/ReminderToggle.h"
#include "Views/Onboarding/StreakIntroPage.h"
#include "Views/Onboarding/TasksRoutinesPage.h"
#include "Views/Shell/ScreenHost.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "Views/TabRender.h"

#include "Views/LayoutFit.h"
#include "support/Eventually.h"
#include "support/FakeDnsBackend.h"
#include "support/FakeHostsRunner.h"
#include "support/FakePermissionChecks.h"
#include "support/FolderFixture.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/RendersFolder.h"
#include "support/TempEnv.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The wizard's fixed 520 x 680 frame: the animated background behind the
// page, as the onboarding window shows it.
class OnboardingFrame : public QWidget
{
public:
    // The layout reparents the page to the frame, so destroying the frame destroys the page; tests
    // hand it a freshly made page and never delete that page themselves.
    explicit OnboardingFrame(QWidget *page)
        : m_page(page)
    {
        // A fixed size gives every render and fit check the same geometry, and the palette paints
        // the primary background colour beneath the aurora.
        setFixedSize(520, 680);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Color::qmBgPrimary());
        setPalette(p);
        auto *stack = new QStackedLayout(this);
        // StackAll keeps both children visible at once. The background is added last and would sit
        // above the page, so making the page current raises it to the top.
        stack->setStackingMode(QStackedLayout::StackAll);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(page);
        stack->addWidget(new AuroraBackground);
        stack->setCurrentWidget(page);
        // Showing happens in the constructor, so a page's show-time work, such as the permission
        // probe, has already run by the test's next line.
        show();
    }

    void render(const QString &name)
    {
        // Pending events are flushed and a short wait lets deferred layouts and paints finish
        // before the fit check and the grab.
        QCoreApplication::processEvents();
        QTest::qWait(30);
        test::expectEverythingFits(this, name);
        const QString file = rendersFolder() + u"/onboarding_"_s + name + u".png"_s;
        // grab() paints the whole frame, background included; a failed save fails the test and
        // reports the target path.
        ASSERT_TRUE(grab().save(file)) << file.toStdString();
    }

    template <typename T>
    T *child(const QString &name) const
    {
        // Searches the page recursively by object name and returns nullptr when nothing matches,
        // which click then reports.
        return m_page->findChild<T *>(name);
    }

private:
    QWidget *m_page;
};

void click(QAbstractButton *button)
{
    // An ASSERT_ here returns only from this helper; the calling test goes on but is already
    // marked failed.
    ASSERT_TRUE(button);
    // Checking visibility keeps tests from pressing a button that a user could not see.
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Counts how often a page moved forward or back. The returned callbacks capture this, so a Moves
// must outlive every page built with its callbacks.
struct Moves
{
    int next = 0;
    int back = 0;
    std::function<void()> onContinue()
    {
        return [this] { ++next; };
    }
    std::function<void()> onBack()
    {
        return [this] { ++back; };
    }
};

// A hosts file with only the loopback entry, written into the fixture folder so the hosts service
// starts from a plain file.
const QByteArray kPlainHosts = "127.0.0.1 localhost\n";

// The permissions page's model over its doubles; the page is built on it.
class PermissionsWorld
{
public:
    // Fields are built in declaration order, so folder, hostsFile, defaults and runner are ready
    // before hostsService takes them, and backend is ready before dns. Reordering the fields would
    // pass unbuilt members.
    PermissionsWorld()
        : hostsFile(folder.write(u"hosts"_s, kPlainHosts))
        , defaults(folder.path(u"settings.ini"_s))
        , hostsService(runner, defaults, hostsFile)
    {
    }
    // Each call makes a new model over this world's doubles; tests keep the world in scope for the
    // model's whole life.
    std::unique_ptr<PermissionsPageModel> makeModel(TextLookup text = TextLookup::translated())
    {
        return std::make_unique<PermissionsPageModel>(PermissionsPageModel::Deps{dns, hostsService, checks, text});
    }
    FolderFixture folder;
    QString hostsFile;
    Defaults defaults;
    FakeHostsRunner runner;
    HostsFileService hostsService;
    FakeDnsBackend backend;
    DNSProxyManager dns{backend};
    FakePermissionChecks checks;
};

// The rows of what this computer grants (the browser row after them is
// about the browser and has tests of its own).
QList<PermissionStatus> shownStatuses(const PermissionsPage &page)
{
    QList<PermissionStatus> out;
    // first(4) expects at least four rows; the fifth row is left out.
    for (const PermissionRow *row : page.rows().first(4))
        out.append(row->row().status);
    return out;
}

} // namespace

TEST(PermissionsPage, ProbesWhenShownNotOnRestoreAndRunsFromTheButton)
{
    using S = PermissionStatus;
    // The double is reported unavailable and the helper check is false, so a run ends with some
    // rows denied rather than all granted.
    PermissionsWorld world;
    world.backend.unavailable = u"No DNS proxy here"_s;
    world.checks.helper = false;
    auto model = world.makeModel();
    Moves moves;
    auto *page = new PermissionsPage(*model, moves.onContinue(), moves.onBack());
    OnboardingFrame frame(page);
    // Showing the frame has already probed; the count is kept to prove that the restore below adds
    // no reads.
    const int reads = world.checks.reads;
    EXPECT_GT(reads, 0);
    // Before any run, only the third row is granted.
    EXPECT_EQ(shownStatuses(*page), (QList<S>{S::notSet, S::notSet, S::granted, S::notSet}));
    frame.render(u"permissions"_s);

    // A window minimised and restored shows the page again without a probe.
    frame.hide();
    frame.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(world.checks.reads, reads);

    auto *enable = frame.child<QAbstractButton>(u"enableProtection"_s);
    auto *next = frame.child<QAbstractButton>(u"onboardingContinue"_s);
    // Continue stays hidden until protection has been set up.
    EXPECT_FALSE(next->isVisible());
    click(enable);
    // The run is asynchronous, so this polls for up to 2000 ms until the model leaves set-up and
    // Continue appears.
    QM_ASSERT_EVENTUALLY(!model->isSettingUp() && next->isVisible(), 2000);
    EXPECT_FALSE(enable->isVisible());
    // After the run, the fourth row turns granted and the first two turn denied under this world's
    // failing doubles.
    EXPECT_EQ(shownStatuses(*page), (QList<S>{S::denied, S::denied, S::granted, S::granted}));
    frame.render(u"permissions_after_run_linux"_s);

    // Continue and Skip for now both call onContinue, hence two forward moves. enables stays 1
    // because leaving the page starts no second run.
    click(next);
    click(frame.child<QAbstractButton>(u"skipForNow"_s));
    click(frame.child<QAbstractButton>(u"onboardingBack"_s));
    EXPECT_EQ(moves.next, 2);
    EXPECT_EQ(moves.back, 1);
    EXPECT_EQ(world.checks.enables, 1);
}

TEST(PermissionsPage, RunGoesOnAfterThePageLeavesAndANewPageShowsIt)
{
    PermissionsWorld world;
    auto model = world.makeModel();
    Moves moves;
    auto page = std::make_unique<OnboardingFrame>(new PermissionsPage(*model, moves.onContinue(), moves.onBack()));
    click(page->child<QAbstractButton>(u"enableProtection"_s));
    // The run reaches the fake backend and waits there; it stays open until the test finishes the
    // activation.
    QM_ASSERT_EVENTUALLY(world.backend.delegate != nullptr, 2000);
    // While the run is going, the enable button is disabled rather than hidden.
    EXPECT_FALSE(page->child<QAbstractButton>(u"enableProtection"_s)->isEnabled());
    page->render(u"permissions_running"_s);
    click(page->child<QAbstractButton>(u"onboardingBack"_s));
    // Destroys the frame and the page with it, while the model, which the test holds, keeps the
    // run going.
    page.reset();

    // The wizard shows the page again mid-run: still running, no second run.
    auto *again = new PermissionsPage(*model, moves.onContinue(), moves.onBack());
    OnboardingFrame frame(again);
    // A page built mid-run takes the loading row and the disabled button from the model's state
    // without starting anything.
    EXPECT_EQ(again->rows().first()->row().status, PermissionStatus::loading);
    EXPECT_FALSE(frame.child<QAbstractButton>(u"enableProtection"_s)->isEnabled());

    // Finishing the activation by hand ends the run that the first page started.
    world.backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    QM_ASSERT_EVENTUALLY(!model->isSettingUp(), 2000);
    // There is one enable across both pages, because the second page reused the running set-up.
    EXPECT_EQ(world.checks.enables, 1);
    EXPECT_EQ(shownStatuses(*again), QList<PermissionStatus>(4, PermissionStatus::granted));
    frame.render(u"permissions_granted"_s);
}

TEST(PermissionsPage, TurkishAfterARunOnLinux)
{
    PermissionsWorld world;
    world.backend.unavailable = u"No DNS proxy here"_s;
    // The unavailable proxy and the false monitoring check give a finished run with failed rows
    // for the Turkish render.
    world.checks.monitoring = false;
    auto model = world.makeModel(turkishTexts());
    // The callbacks are empty because this page is never moved.
    auto *page = new PermissionsPage(*model, {}, {});
    OnboardingFrame frame(page);
    // Set-up runs through the model directly, and the page redraws from it.
    model->enableProtection();
    QM_ASSERT_EVENTUALLY(!model->isSettingUp(), 2000);
    frame.render(u"permissions_tr"_s);
}

TEST(StreakIntroPage, MilestoneColours)
{
    struct Case
    {
        int position;
        QColor colour;
    };
    // Positions 0 and 1 share a colour. Position 7 and position 100 both give the accent, so
    // positions past the listed ones fall back to it.
    const Case cases[] = {
        {0, Color::hex(u"34D399")}, {1, Color::hex(u"34D399")}, {2, Color::hex(u"22C55E")},
        {3, Color::hex(u"A78BFA")}, {4, Color::qmWarning()},    {5, Color::hex(u"60A5FA")},
        {6, Color::qmStreakFire()}, {7, Color::qmAccent()},     {100, Color::qmAccent()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StreakIntroPage::milestoneColor(c.position), c.colour) << c.position;
}

TEST(StreakIntroPage, MissingPictureGivesTheTileAndButtonsMoveOnce)
{
    int asked = 0;
    // Counts every picture request and returns a null image for one name, which is what a missing
    // picture looks like to the page; other names go to the bundled set.
    const StreakIntroPage::Pictures pictures = [&asked](const QString &name, const QSize &pixels, qreal dpr) {
        ++asked;
        return name == u"ill-streak-star"_s ? QImage() : StreakIntroPage::bundledPictures()(name, pixels, dpr);
    };
    Moves moves;
    auto *page = new StreakIntroPage(StreakIntroContent::make(TextLookup::translated()), moves.onContinue(),
                                     moves.onBack(), pictures);
    OnboardingFrame frame(page);
    const QList<QWidget *> rows = page->findChildren<QWidget *>(u"milestoneRow"_s);
    ASSERT_EQ(rows.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows[i]->property("showsPicture").toBool(), i != 4) << i;
    // Row 4 is the milestone whose day label starts with "90 ".
    EXPECT_EQ(rows[4]->findChild<QLabel *>(u"milestoneDays"_s)->text().left(3), u"90 "_s);
    frame.render(u"streak"_s);
    // Drawn once: showing and repainting asks for no picture again.
    frame.repaint();
    // Seven requests, one per row: the first layout asked for each picture, and the repaint reused
    // them.
    EXPECT_EQ(asked, 7);

    click(frame.child<QAbstractButton>(u"onboardingContinue"_s));
    click(frame.child<QAbstractButton>(u"onboardingBack"_s));
    // Each button fired its callback exactly once.
    EXPECT_EQ(moves.next, 1);
    EXPECT_EQ(moves.back, 1);
}

TEST(StreakIntroPage, Turkish)
{
    // The callbacks are null because the page is only rendered.
    OnboardingFrame frame(new StreakIntroPage(StreakIntroContent::make(turkishTexts()), {}, {}));
    frame.render(u"streak_tr"_s);
}

TEST(TasksRoutinesPage, SwitchesWriteTheSelectionAndSurviveBackAndForward)
{
    // Both reminders start off, and the setters write straight into this selection as the wizard's
    // shared choices.
    OnboardingSelection selection;
    const auto setMorning = [&selection](bool on) { selection.morningReminder = on; };
    const auto setEvening = [&selection](bool on) { selection.eveningReminder = on; };
    Moves moves;
    {
        // This first page lives in the block, so leaving the block destroys the frame and the
        // page, as going back does.
        auto *page = new TasksRoutinesPage(TasksRoutinesContent::make(selection, TextLookup::translated()), setMorning,
                                           setEvening, moves.onContinue(), moves.onBack());
        OnboardingFrame frame(page);
        EXPECT_FALSE(page->morning()->toggle()->isChecked());
        EXPECT_FALSE(page->evening()->toggle()->isChecked());
        frame.render(u"tasks"_s);
        click(page->evening()->toggle());
        // Only the evening switch was clicked, so only eveningReminder changed.
        EXPECT_TRUE(selection.eveningReminder);
        EXPECT_FALSE(selection.morningReminder);
        click(frame.child<QAbstractButton>(u"onboardingBack"_s));
        EXPECT_EQ(moves.back, 1);
    }
    // The wizard builds the page anew on the way forward.
    auto *page = new TasksRoutinesPage(TasksRoutinesContent::make(selection, TextLookup::translated()), setMorning,
                                       setEvening, moves.onContinue(), moves.onBack());
    OnboardingFrame frame(page);
    EXPECT_FALSE(page->morning()->toggle()->isChecked());
    // The rebuilt page reads its switches from the selection, so the evening choice survived.
    EXPECT_TRUE(page->evening()->toggle()->isChecked());
    // Both switches flip, turning morning on and evening off.
    click(page->morning()->toggle());
    click(page->evening()->toggle());
    EXPECT_TRUE(selection.morningReminder);
    EXPECT_FALSE(selection.eveningReminder);
    click(frame.child<QAbstractButton>(u"onboardingContinue"_s));
    EXPECT_EQ(moves.next, 1);
    // Nothing but the two reminders changed.
    OnboardingSelection expected;
    expected.morningReminder = true;
    // Equality with a default selection plus morningReminder proves that the page touched no other
    // field.
    EXPECT_EQ(selection, expected);
}

TEST(EarnProgramPage, JoinSkipAndBackSequences)
{
    enum Action { join, skip, back };
    struct Case
    {
        const char *what;
        QList<Action> actions;
        bool wantsAffiliate;
        int next;
        int back;
    };
    // Trace of "join, back, skip": join writes true and moves on (next 1), back adds back 1, and
    // skip moves on (next 2) without clearing the earlier true. Back never writes, so "back" alone
    // leaves the default false.
    const Case cases[] = {
        {"join", {join}, true, 1, 0},
        {"skip without join", {skip}, false, 1, 0},
        {"join, back, skip", {join, back, skip}, true, 2, 1},
        {"join twice", {join, back, join}, true, 2, 1},
        {"back", {back}, false, 0, 1},
    };
    for (const Case &c : cases) {
        OnboardingSelection selection;
        Moves moves;
        for (const Action action : c.actions) {
            // A fresh page for every visit, as the wizard builds it.
            auto *page = new EarnProgramPage(
                InviteEarnContent::earn(TextLookup::translated()),
                [&selection](bool wants) { selection.wantsAffiliate = wants; }, moves.onContinue(), moves.onBack());
            // The frame dies at the end of each action, so every visit gets a new page while
            // selection and moves carry over.
            OnboardingFrame frame(page);
            // join presses the main button, skip presses the skip link, and back presses the back
            // button.
            const char *name = action == join ? "mainButton" : action == skip ? "skipForNow" : "onboardingBack";
            click(frame.child<QAbstractButton>(QString::fromLatin1(name)));
        }
        EXPECT_EQ(selection.wantsAffiliate, c.wantsAffiliate) << c.what;
        EXPECT_EQ(moves.next, c.next) << c.what;
        EXPECT_EQ(moves.back, c.back) << c.what;
    }
}

TEST(InviteSomeonePage, ContinueAndSkipGoOnBackGoesBack)
{
    Moves moves;
    auto *page = new InviteSomeonePage(InviteEarnContent::invite(TextLookup::translated()), moves.onContinue(),
                                       moves.onBack());
    OnboardingFrame frame(page);
    frame.render(u"invite"_s);
    // The main button and Skip for now both move on, hence two forward moves.
    click(frame.child<QAbstractButton>(u"mainButton"_s));
    click(frame.child<QAbstractButton>(u"skipForNow"_s));
    click(frame.child<QAbstractButton>(u"onboardingBack"_s));
    EXPECT_EQ(moves.next, 2);
    EXPECT_EQ(moves.back, 1);
}

TEST(EarnProgramPage, Renders)
{
    // The callbacks are null because the page is only rendered, once in English and once in
    // Turkish.
    OnboardingFrame english(new EarnProgramPage(InviteEarnContent::earn(TextLookup::translated()), {}, {}, {}));
    english.render(u"earn"_s);
    OnboardingFrame turkish(new EarnProgramPage(InviteEarnContent::earn(turkishTexts()), {}, {}, {}));
    turkish.render(u"earn_tr"_s);
}

namespace {

// The page over its own model, as the wizard's maker puts them together.
NotificationPermissionPage *notificationPage(Defaults &defaults, Scheduler &scheduler, Moves &moves,
                                             TextLookup text = TextLookup::translated())
{
    // The model takes the defaults, the scheduler and the Moves callbacks, and hostScreen builds
    // the page over it; moves must outlive the page.
    return hostScreen<NotificationPermissionPage>(
        new NotificationPermissionModel({defaults, scheduler, moves.onContinue(), moves.onBack(), std::move(text)}));
}

} // namespace

TEST(NotificationPermissionPage, EnableConfirmsAtOnceAndMovesOnAfterHalfASecond)
{
    TempEnv env;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Moves moves;
    // TempEnv gives a fresh defaults store, and the manual scheduler fires timers only when it is
    // advanced.
    auto *page = notificationPage(env.defaults(), scheduler, moves);
    OnboardingFrame frame(page);
    auto *confirmation = frame.child<QWidget>(u"confirmation"_s);
    EXPECT_FALSE(confirmation->isVisible());
    frame.render(u"notifications"_s);

    auto *enable = frame.child<QAbstractButton>(u"enableNotifications"_s);
    // The first press writes the wish to the defaults and shows the confirmation at once, with the
    // button still enabled.
    click(enable);
    EXPECT_TRUE(env.defaults().boolValue(keys::kWantsNotifications));
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_TRUE(enable->isEnabled());
    frame.render(u"notifications_granted"_s);
    // Both presses happen at clock time 0, since the clock has not moved.
    click(enable);
    // At 499 ms nothing has moved. At 500 ms the page moves on once, and 2000 ms more bring no
    // second move, so the second press added none.
    scheduler.advance(499);
    EXPECT_EQ(moves.next, 0);
    scheduler.advance(1);
    EXPECT_EQ(moves.next, 1);
    scheduler.advance(2000);
    EXPECT_EQ(moves.next, 1);
}

TEST(NotificationPermissionPage, BackWithinHalfASecondAndSkip)
{
    TempEnv env;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Moves moves;
    {
        auto *page = notificationPage(env.defaults(), scheduler, moves);
        OnboardingFrame frame(page);
        click(frame.child<QAbstractButton>(u"enableNotifications"_s));
        // Enable at 0 and back at 200, while the move is still due at 500.
        scheduler.advance(200);
        click(frame.child<QAbstractButton>(u"onboardingBack"_s));
        // The wizard is still sliding the page out when the half second ends.
        scheduler.advance(1000);
        // Back cancelled the pending move, so at 1200 ms only the back move counted.
        EXPECT_EQ(moves.back, 1);
        EXPECT_EQ(moves.next, 0);
    }
    // A fresh environment lets the skip be checked against a key that was never set.
    TempEnv fresh;
    auto *page = notificationPage(fresh.defaults(), scheduler, moves, turkishTexts());
    OnboardingFrame frame(page);
    frame.render(u"notifications_tr"_s);
    // Skip moves on, taking next from 0 to 1, but writes nothing: the key is absent, not false.
    click(frame.child<QAbstractButton>(u"skipForNow"_s));
    EXPECT_EQ(moves.next, 1);
    EXPECT_FALSE(fresh.defaults().contains(keys::kWantsNotifications));
}

TEST(MotivationGraphPage, ChartWaitsThenGrowsOnceAndARestoreStartsNothing)
{
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Moves moves;
    auto *page = new MotivationGraphPage(MotivationGraphContent::make(TextLookup::translated()), moves.onContinue(),
                                         moves.onBack(), scheduler, clock);
    OnboardingFrame frame(page);
    // At 290 ms the chart is still waiting at 0.
    scheduler.advance(290);
    EXPECT_EQ(page->chart()->progress(), 0);
    // At 1290 ms the chart is partway grown.
    scheduler.advance(1000);
    const qreal halfway = page->chart()->progress();
    EXPECT_GT(halfway, 0.3);
    EXPECT_LT(halfway, 1);
    // By 2390 ms the chart is full and its timer has stopped, leaving no active timer.
    scheduler.advance(1100);
    EXPECT_EQ(page->chart()->progress(), 1);
    EXPECT_EQ(scheduler.activeTimers(), 0);
    frame.render(u"motivation"_s);

    // Hiding and showing again, as a restore does, starts no new timer and leaves the chart full.
    frame.hide();
    frame.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(scheduler.activeTimers(), 0);
    EXPECT_EQ(page->chart()->progress(), 1);

    // Set by hand to render the half-grown state.
    page->chart()->setProgress(0.5);
    frame.render(u"motivation_half"_s);
    click(frame.child<QAbstractButton>(u"onboardingContinue"_s));
    click(frame.child<QAbstractButton>(u"onboardingBack"_s));
    EXPECT_EQ(moves.next, 1);
    EXPECT_EQ(moves.back, 1);
}
