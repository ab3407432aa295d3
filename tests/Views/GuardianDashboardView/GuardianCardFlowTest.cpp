// The card's sections driven on the real widgets by a controller, checked
// from the controlled user's side of the development backend.

#include "App/Screens/GuardianDialogs.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/GuardianDashboardView/GuardianCardSections.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/GuardianDashboardView/GuardianTaskSheet.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"

#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "Models/Vocabulary.h"

#include "Views/TabRender.h"
#include "Views/WheelTurn.h"
#include "support/FakeDesktopActions.h"
#include "support/TwoUserFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Clicks the centre of the widget with the left button. The two asserts make a missing or hidden
// widget fail the test, with its object name, instead of sending a click that lands nowhere. A
// fatal assert in a void helper only returns from the helper, so the calling test goes on after
// the failure is recorded.
void click(QWidget *widget)
{
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The first shown child of that name: retired rows linger until deleted.
template <typename T>
T *shown(QWidget *parent, const QString &name)
{
    // findChildren searches the whole subtree by object name, so a row that was hidden but not yet
    // deleted is skipped here and the visible one wins. When no match is visible the result is
    // null, which callers check or pass to click() to fail.
    for (T *child : parent->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Checks are made through kidSide(), the connection as the controlled user reads it from the
// backend, so a passing step means the change reached the backend and not only the parent's
// widgets.
class GuardianCardFlow : public TwoUserTest
{
protected:
    // Takes first(), so it needs at least one connection; every test here calls link() before
    // reading it.
    SharingConnection kidSide() { return run(kid->api().getSharingConnections()).first(); }
    // Passed to every GuardianDashboardModel built in these tests.
    FakeDesktopActions desktop;
};

} // namespace

// A name longer than the card's row leaves it is cut short, with the whole
// name in the row's tooltip; a name that fits has none.
TEST(GuardianCardHeader, ANameCutShortIsWholeInItsTooltip)
{
    const QString longName = u"Bartholomew Fitzgerald-Worthington of Lower Wallop"_s;
    // Each case gives the name to show, the header's width and the tooltip expected: only the long
    // name at 420 pixels overflows, so only that case expects a tooltip, holding the whole name.
    const struct
    {
        const char *name;
        QString shown;
        int width;
        QString tooltip;
    } cases[] = {
        {"a short name in a narrow row", u"Kim"_s, 420, QString()},
        {"a long name in a wide row", longName, 900, QString()},
        {"a long name in a narrow row", longName, 420, longName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GuardianUserCardContent content;
        // The initial is the name's first character, "K" for the short case.
        content.initial = c.shown.left(1);
        content.name = c.shown;
        content.badgeText = u"Flexible"_s;
        content.statusLine = u"Online now"_s;
        content.miniStats = {{u"clock"_s, u"1h 20m"_s}, {u"flame.fill"_s, u"12d"_s}, {u"checkmark.circle"_s, u"2"_s}};
        GuardianCardHeader header;
        header.setContent(content);
        // The height comes from the size hint, so only the width decides whether the name fits.
        header.resize(c.width, header.sizeHint().height());
        header.grab(); // drawn: the row measures the name as it draws it
        // A name that fits expects an empty tooltip, not a copy of the name.
        EXPECT_EQ(header.toolTip(), c.tooltip);
    }
}

TEST_F(GuardianCardFlow, TheControllerManagesTheKidFromTheCard)
{
    // The backend is set up before the card is built: a gaming rule, a one-off task the kid has
    // already completed so it waits for approval, and a 60-minute daily limit.
    const QString connection = link(*parent, *kid);
    CreateGuardianRuleBody games;
    games.category = u"gaming"_s;
    const GuardianBlockRule rule = run(parent->api().createGuardianRule(connection, games));
    CreateTaskBody task;
    task.title = u"Read"_s;
    task.rewardMinutes = 15;
    task.repeatType = vocab::kRepeatOnce;
    const QMTask given = run(parent->api().assignGuardianTask(connection, task));
    run(kid->api().completeTask(given.id));
    run(parent->api().setDailyLimit(connection, 60));

    // The model is parented to the view once the view exists, so the view's deletion takes the
    // model with it.
    auto *model = new GuardianDashboardModel({parent->state(), parent->api(), parent->store.clock,
                                              parent->store.scheduler, desktop, TextLookup::translated()});
    auto *view = new GuardianDashboardView(*model);
    model->setParent(view);
    TabFrame frame(view, {760, 1600});
    // One link makes one card; loading must also have ended so the card holds what the backend
    // had.
    QM_ASSERT_EVENTUALLY(!model->isLoading() && view->cards().size() == 1, 20000);
    GuardianUserCard *card = view->cards().first();
    // The sections are asked for only after the header is clicked to open the card.
    click(card->header());
    GuardianCardSections *sections = card->sections();
    ASSERT_TRUE(sections);
    // The approve button shows up once the task list has loaded the completed task.
    QM_ASSERT_EVENTUALLY(shown<QAbstractButton>(sections->tasksList(), u"guardianTaskApprove"_s), 20000);

    // The limit: a preset.
    click(shown<QMCapsuleChip>(sections, u"guardianPreset_120"_s));
    // The preset moves the limit from 60 to 120 minutes.
    QM_ASSERT_EVENTUALLY(kidSide().dailyLimitMinutes == 120, 20000);

    // Permanent, confirmed.
    click(sections->modeButtons().at(1));
    // Choosing the second mode button does not save at once; a confirmation is shown first and
    // must be accepted.
    QM_ASSERT_EVENTUALLY(sections->modeConfirmation() && sections->modeConfirmation()->isVisible(), 5000);
    click(sections->modeConfirmation()->findChild<QPushButton *>(u"confirm"_s));
    QM_ASSERT_EVENTUALLY(kidSide().flexibilityMode == u"permanent"_s, 20000);
    // The parent's own state must also show the permanent mode, so both sides agree before the
    // next step.
    QM_ASSERT_EVENTUALLY(run(kid->api().getSharingConnections()).size() == 1
                             && parent->state().sharingConnections().first().flexibilityMode == u"permanent"_s,
                         20000);

    // A message sent with Return, then cleared with Return.
    QLineEdit *message = sections->messageField();
    message->setFocus();
    QTest::keyClicks(message, u"Homework first"_s);
    // Return submits the field; no button is pressed.
    QTest::keyClick(message, Qt::Key_Return);
    QM_ASSERT_EVENTUALLY(kidSide().customBlockMessage == u"Homework first"_s, 20000);
    message->selectAll();
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClick(message, Qt::Key_Return);
    // Cleared with select-all and Backspace, then sent: the kid may see no message or an empty
    // one, and value_or accepts both.
    QM_ASSERT_EVENTUALLY(kidSide().customBlockMessage.value_or(QString()).isEmpty(), 20000);

    // No more than the backend keeps, counted as it is typed; a refusal is
    // said beside the field in the user's words, not over the card.
    QTest::keyClicks(message, QString(520, u'a'));
    // 520 characters are typed but the field holds 500, and the counter shows it full.
    EXPECT_EQ(message->text().size(), 500);
    auto *counter = sections->findChild<QLabel *>(u"guardianMessageCounter"_s);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), u"500/500"_s);
    // The backend is made to refuse the next settings PUT with 400 and its raw wording; the card
    // must turn that into the user's words, mentioning 500 but not the field's name, beside the
    // field rather than in the card's save error label.
    backend.script("PUT", u"/guardian/connections/%1/settings"_s.arg(connection),
                   dev::DevReply::error(400, u"customBlockMessage must be at most 500 characters"_s));
    QTest::keyClick(message, Qt::Key_Return);
    auto *problem = sections->findChild<QLabel *>(u"guardianMessageProblem"_s);
    ASSERT_NE(problem, nullptr);
    QM_ASSERT_EVENTUALLY(problem->isVisible(), 20000);
    EXPECT_TRUE(problem->text().contains(u"500"_s)) << problem->text().toStdString();
    EXPECT_FALSE(problem->text().contains(u"customBlockMessage"_s));
    EXPECT_FALSE(sections->saveErrorLabel()->isVisible());
    message->selectAll();
    QTest::keyClick(message, Qt::Key_Backspace);
    // Editing the field hides the problem at once, before anything is sent.
    EXPECT_FALSE(problem->isVisible());
    QTest::keyClick(message, Qt::Key_Return);
    // Sending the cleared field leaves the kid with no message.
    QM_ASSERT_EVENTUALLY(kidSide().customBlockMessage.value_or(QString()).isEmpty(), 20000);

    // The rule switched in the card.
    QMSwitch *toggle = shown<QMSwitch>(sections->rulesList(), u"guardianRuleSwitch"_s);
    // The one rule's switch, found among the rows shown.
    ASSERT_TRUE(toggle);
    const bool wasOn = toggle->isChecked();
    click(toggle);
    // Returns nullopt when the rule is missing from the kid's effective rules, so a vanished rule
    // fails the comparison below instead of passing.
    const auto ruleState = [&]() -> std::optional<bool> {
        for (const EffectiveRule &r : run(kid->api().getEffectiveRules()).rules) {
            if (r.id == rule.id)
                return r.enabled;
        }
        return std::nullopt;
    };
    // Compared with the opposite of the starting state, so the check holds whether the rule began
    // on or off.
    QM_ASSERT_EVENTUALLY(ruleState() == std::optional<bool>(!wasOn), 20000);

    // The completed task approved in the card.
    click(shown<QAbstractButton>(sections->tasksList(), u"guardianTaskApprove"_s));
    // Returns an empty status when the task is not among the kid's assigned tasks.
    const auto kidTaskStatus = [&] {
        for (const QMTask &t : run(kid->api().getTasks(std::nullopt, u"assignee"_s))) {
            if (t.id == given.id)
                return t.status;
        }
        return QString();
    };
    QM_ASSERT_EVENTUALLY(kidTaskStatus() == vocab::kTaskStatusApproved, 20000);

    // The feed, reloaded after the approval, lists what happened.
    const auto logged = [&](QLatin1StringView type) {
        // The card's model may be absent while the dashboard reloads; false then lets the eventual
        // check poll again.
        GuardianUserCardModel *cardModel = model->card(connection);
        if (!cardModel)
            return false;
        const QList<GuardianActivityEvent> &events = cardModel->activityEvents();
        return std::any_of(events.begin(), events.end(),
                           [&](const GuardianActivityEvent &e) { return e.eventType == type; });
    };
    QM_ASSERT_EVENTUALLY(logged(vocab::kEventTaskApproved), 20000);
    // Counts limit changes in the feed: the 60 set up before the card and the 120 preset make two.
    // It uses the card's model without a null check, after logged() has found it.
    const auto limitsLogged = [&] {
        int n = 0;
        for (const GuardianActivityEvent &e : model->card(connection)->activityEvents())
            n += e.eventType == vocab::kEventLimitChanged ? 1 : 0;
        return n;
    };
    EXPECT_EQ(limitsLogged(), 2);
    EXPECT_TRUE(logged(vocab::kEventModeChanged));
    // The activity list has child widgets, so the feed is drawn and not only loaded.
    EXPECT_FALSE(sections->activityList()->findChildren<QWidget *>().isEmpty());
}

// The tab's own factory: each entry of the card opens its sheet, window-modal
// over the tab, and a closed sheet leaves the card as it was.
TEST_F(GuardianCardFlow, TheCardsEntriesOpenTheirSheets)
{
    const QString connection = link(*parent, *kid);
    auto *model = new GuardianDashboardModel({parent->state(), parent->api(), parent->store.clock,
                                              parent->store.scheduler, desktop, TextLookup::translated()});
    // This view gets the dialogs factory, so the card's entries open real sheets over the tab.
    auto *view = new GuardianDashboardView(
        *model, GuardianDialogs::forCard(model, parent->api(), parent->store.catalogue, TextLookup::translated()));
    model->setParent(view);
    TabFrame frame(view, {760, 1600});
    QM_ASSERT_EVENTUALLY(!model->isLoading() && view->cards().size() == 1, 20000);
    GuardianUserCard *card = view->cards().first();
    click(card->header());
    GuardianCardSections *sections = card->sections();
    ASSERT_TRUE(sections);

    // For one entry: finds the shown, enabled button by name, clicks it, waits for a dialog to
    // become the active modal widget, checks its class and window modality, rejects it and waits
    // until the guarded pointer goes null, meaning the dialog was deleted.
    const auto opens = [&](const char *entry, const char *sheetClass) {
        SCOPED_TRACE(entry);
        QWidget *button = shown<QWidget>(sections, QLatin1String(entry));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        click(button);
        QDialog *sheet = nullptr;
        // The assignment inside the condition keeps the dialog found for the checks after the
        // wait.
        QM_ASSERT_EVENTUALLY((sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget())) != nullptr, 5000);
        EXPECT_STREQ(sheet->metaObject()->className(), sheetClass);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        QPointer<QDialog> closing(sheet);
        sheet->reject();
        QM_ASSERT_EVENTUALLY(!closing, 5000);
    };
    // Class names carry the qm namespace, as the meta-object reports them.
    opens("guardianAddRule", "qm::GuardianRuleSheet");
    opens("guardianAssignTask", "qm::GuardianTaskSheet");
    opens("guardianIllustration", "qm::GuardianIllustrationPicker");
    // After three sheets were closed the tab still has its one card, with its model for the
    // connection.
    EXPECT_EQ(view->cards().size(), 1);
    EXPECT_TRUE(model->card(connection));
}

// The keyboard user who switches a rule stays on its switch: the reload that
// answers brings the new state into the same row, rather than building the
// list anew and dropping the focus with the old switch.
TEST_F(GuardianCardFlow, ARulesSwitchKeepsTheFocusThroughTheReload)
{
    const QString connection = link(*parent, *kid);
    CreateGuardianRuleBody games;
    games.category = u"gaming"_s;
    const GuardianBlockRule rule = run(parent->api().createGuardianRule(connection, games));
    CreateGuardianRuleBody social;
    social.category = u"social"_s;
    // A second rule puts more than one row in the list, so the Tab walk must pass other switches
    // before reaching the gaming rule's.
    run(parent->api().createGuardianRule(connection, social));

    auto *model = new GuardianDashboardModel({parent->state(), parent->api(), parent->store.clock,
                                              parent->store.scheduler, desktop, TextLookup::translated()});
    auto *view = new GuardianDashboardView(*model);
    model->setParent(view);
    TabFrame frame(view, {760, 1600});
    // The frame must be the active window for keyboard focus and Tab presses to take effect.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QM_ASSERT_EVENTUALLY(!model->isLoading() && view->cards().size() == 1, 20000);
    GuardianUserCard *card = view->cards().first();
    click(card->header());
    GuardianCardSections *sections = card->sections();
    ASSERT_TRUE(sections);
    QWidget *ruleRow = nullptr;
    // Each rule's row is named guardianRule_ followed by the rule's id.
    QM_ASSERT_EVENTUALLY((ruleRow = shown<QWidget>(sections->rulesList(), u"guardianRule_"_s + rule.id)), 20000);
    QMSwitch *toggle = ruleRow->findChild<QMSwitch *>(u"guardianRuleSwitch"_s);
    ASSERT_TRUE(toggle);
    const bool wasOn = toggle->isChecked();

    // Tab from the card's header on until the rule's switch has the focus.
    card->header()->setFocus(Qt::TabFocusReason);
    // Each press goes to whatever holds the focus now; the cap of 40 presses makes a focus chain
    // that never reaches the switch fail at the check below instead of looping on.
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != toggle; ++presses) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at) << "nothing has the focus";
        QTest::keyClick(at, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), toggle);
    // Space toggles the focused switch, as a keyboard user would.
    QTest::keyClick(toggle, Qt::Key_Space);

    const auto kidSees = [&]() -> std::optional<bool> {
        for (const EffectiveRule &r : run(kid->api().getEffectiveRules()).rules) {
            if (r.id == rule.id)
                return r.enabled;
        }
        return std::nullopt;
    };
    QM_ASSERT_EVENTUALLY(kidSees() == std::optional<bool>(!wasOn), 20000);
    // The reload has answered once the card shows the new state.
    QM_ASSERT_EVENTUALLY(
        [&] {
            // The row and switch are looked up anew on each poll, since a rebuilt list would hold
            // new widgets.
            QWidget *row = shown<QWidget>(sections->rulesList(), u"guardianRule_"_s + rule.id);
            QMSwitch *now = row ? row->findChild<QMSwitch *>(u"guardianRuleSwitch"_s) : nullptr;
            return now && now->isChecked() == !wasOn;
        }(),
        20000);
    // The focus must sit on a visible switch of that name inside the row now shown for the rule,
    // with the new state; a list built anew would have left the focus elsewhere.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), u"guardianRuleSwitch"_s);
    EXPECT_TRUE(focused->isVisible());
    EXPECT_EQ(focused->parentWidget(), shown<QWidget>(sections->rulesList(), u"guardianRule_"_s + rule.id));
    EXPECT_EQ(static_cast<QMSwitch *>(focused)->isChecked(), !wasOn);

    // Space again, from where the focus stayed: the rule goes back.
    QTest::keyClick(focused, Qt::Key_Space);
    // The second press flips the rule back to where it started.
    QM_ASSERT_EVENTUALLY(kidSees() == std::optional<bool>(wasOn), 20000);
}

// A switch pressed for a change the backend refuses stands, knob and state
// alike, where the rule still stands once the reload has answered.
TEST_F(GuardianCardFlow, ARefusedSwitchStandsWhereTheRuleDoes)
{
    const QString connection = link(*parent, *kid);
    CreateGuardianRuleBody games;
    games.category = u"gaming"_s;
    const GuardianBlockRule rule = run(parent->api().createGuardianRule(connection, games));

    auto *model = new GuardianDashboardModel({parent->state(), parent->api(), parent->store.clock,
                                              parent->store.scheduler, desktop, TextLookup::translated()});
    auto *view = new GuardianDashboardView(*model);
    model->setParent(view);
    TabFrame frame(view, {760, 1600});
    QM_ASSERT_EVENTUALLY(!model->isLoading() && view->cards().size() == 1, 20000);
    GuardianUserCard *card = view->cards().first();
    click(card->header());
    GuardianCardSections *sections = card->sections();
    ASSERT_TRUE(sections);
    QMSwitch *toggle = nullptr;
    QM_ASSERT_EVENTUALLY((toggle = shown<QMSwitch>(sections->rulesList(), u"guardianRuleSwitch"_s)), 20000);
    const bool wasOn = toggle->isChecked();

    // The backend fails the rule's PUT with 500, and request recording starts so the count below
    // sees only requests made after the click.
    backend.script("PUT", u"/guardian/rules/"_s + rule.id, dev::DevReply::error(500, u"The rules store is down"_s));
    backend.recordRequests();
    click(toggle);
    // The refusal is answered with a reload of the card.
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/sharing/controlled-users"_s) >= 1, 20000);
    QM_EXPECT_EVENTUALLY(
        [&] {
            QMSwitch *now = shown<QMSwitch>(sections->rulesList(), u"guardianRuleSwitch"_s);
            // Both the state and the knob must be back where they were: knob position 1.0 for on,
            // 0.0 for off, not left on the pressed side.
            return now && now->isChecked() == wasOn && now->knobPosition() == (wasOn ? 1.0 : 0.0);
        }(),
        5000);
}

// Scrolling a page through its sliders: a slider under the pointer lets the
// page scroll on and keeps its value (the card's daily limit is sent when it
// changes), also once the user has clicked it or tabbed to it; the arrow
// keys still step it.
TEST_F(GuardianCardFlow, TheWheelScrollsThePagePastASlider)
{
    const QString connection = link(*parent, *kid);
    // The limit is set to 120 before the card loads, so the slider starts from that value.
    run(parent->api().setDailyLimit(connection, 120));
    // What each control's setup leaves behind: the owned window, the scroll area that pages, and
    // the slider inside it.
    struct Shown
    {
        std::unique_ptr<QWidget> window;
        QScrollArea *page = nullptr;
        QSlider *slider = nullptr;
    };
    // Passed as the task sheet's owner; it lives through the whole loop.
    QObject owner;
    const struct
    {
        const char *control;
        std::function<void(Shown &)> show;
    } controls[] = {
        {"the card's daily limit in the guardian tab",
         [&](Shown &s) {
             auto *model = new GuardianDashboardModel({parent->state(), parent->api(), parent->store.clock,
                                                       parent->store.scheduler, desktop, TextLookup::translated()});
             auto *view = new GuardianDashboardView(*model);
             model->setParent(view);
             // 700 by 500 is small enough that the opened card scrolls in the tab.
             s.window = std::make_unique<TabFrame>(view, QSize(700, 500));
             QM_ASSERT_EVENTUALLY(!model->isLoading() && view->cards().size() == 1, 20000);
             click(view->cards().first()->header());
             ASSERT_TRUE(view->cards().first()->sections());
             s.page = view;
             s.slider = view->cards().first()->sections()->limitSlider();
         }},
        {"the task sheet's reward",
         [&](Shown &s) {
             // A plain shown window serves as the task sheet's parent.
             s.window = std::make_unique<QWidget>();
             s.window->show();
             GuardianTaskSheet *sheet = GuardianDialogs::openTaskSheet(
                 s.window.get(), &owner, parent->api(), connection, {}, [] {}, TextLookup::translated());
             s.page = sheet->findChild<QScrollArea *>(u"taskScroll"_s);
             s.slider = sheet->findChild<QSlider *>(u"rewardSlider"_s);
             // The templates open above the slider: the sheet scrolls.
             QM_ASSERT_EVENTUALLY(sheet->findChild<QAbstractButton *>(u"template_0"_s), 10000);
             click(sheet->findChild<QWidget *>(u"templatesButton"_s));
             QM_ASSERT_EVENTUALLY(sheet->findChild<QAbstractButton *>(u"template_0"_s)->isVisible(), 2000);
         }},
    };
    // Both controls go through the same wheel, click and arrow-key checks.
    for (const auto &c : controls) {
        SCOPED_TRACE(c.control);
        Shown s;
        c.show(s);
        ASSERT_TRUE(s.page && s.slider);
        QWidget *window = s.slider->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QScrollBar *bar = s.page->verticalScrollBar();
        // The card's lists and the sheet's templates come over a moment, and
        // the page is laid out again after each.
        const auto inView = [&] {
            // Flushes pending layout requests, scrolls the slider into view and checks that its
            // whole rectangle lies inside the viewport; polled because late content lays the page
            // out again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            s.page->ensureWidgetVisible(s.slider);
            const QRect at(s.slider->mapTo(s.page->viewport(), QPoint()), s.slider->size());
            return s.page->viewport()->rect().contains(at);
        };
        // A maximum above zero means the page can scroll at all.
        QM_ASSERT_EVENTUALLY(bar->maximum() > 0 && inView(), 5000);
        // The first wheel turn goes to a slider that has not got the focus.
        ASSERT_FALSE(s.slider->hasFocus());
        const int value = s.slider->value();
        const int scrolled = bar->value();
        // One notch of -120 scrolls down; when the bar is already at its maximum, +120 scrolls up,
        // so the bar can always move.
        turnWheel(s.slider, scrolled < bar->maximum() ? -120 : 120);
        EXPECT_NE(bar->value(), scrolled) << "the page scrolls";
        EXPECT_EQ(s.slider->value(), value) << "the slider keeps its value";

        // Clicked on its handle: the press moves nothing.
        QStyleOptionSlider handle;
        // The option is filled as the slider draws itself, so the style gives the handle's
        // rectangle; a press on the handle's centre picks it up and does not page the value.
        handle.initFrom(s.slider);
        handle.orientation = s.slider->orientation();
        handle.minimum = s.slider->minimum();
        handle.maximum = s.slider->maximum();
        handle.sliderPosition = handle.sliderValue = value;
        const QRect knob
            = s.slider->style()->subControlRect(QStyle::CC_Slider, &handle, QStyle::SC_SliderHandle, s.slider);
        QTest::mouseClick(s.slider, Qt::LeftButton, {}, knob.center());
        ASSERT_TRUE(s.slider->hasFocus());
        ASSERT_EQ(s.slider->value(), value);
        // The click may have moved the page, so the slider is brought back into view before the
        // next turn.
        QM_ASSERT_EVENTUALLY(inView(), 5000);
        const int focusedAt = bar->value();
        turnWheel(s.slider, focusedAt < bar->maximum() ? -120 : 120);
        EXPECT_EQ(s.slider->value(), value) << "the focused slider keeps its value";
        EXPECT_NE(bar->value(), focusedAt) << "and the page scrolls";
        // Left when the value is above the minimum, Right otherwise, so the key always changes the
        // value.
        QTest::keyClick(s.slider, value > s.slider->minimum() ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_NE(s.slider->value(), value) << "the arrow keys step it";
    }
}
