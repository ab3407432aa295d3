/*
 * Tests for the tasks tab, its create sheet and its rows, driven through real widgets against the
 * fixture's development backend, which records requests and can be scripted to fail or hold a
 * reply. The end-to-end flow signs in a second account as the kid, links it to the fixture's
 * account, and follows one task from creation through completion and approval to the earned
 * reward. The other tests each cover one case: a failed load with retry, empty and Turkish
 * renders, field heights, wheel and key handling, a long list that makes only nearby rows, and
 * create failures and cancels. Screen builds a tab over its own model, and saveRender checks fit
 * and writes a PNG for every named state.
 */
#include "App/Screens/Sheets.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"
#include "ViewModels/SettingsTabs/TasksFixture.h"
#include "Views/LayoutFit.h"
#include "Views/SettingsTabs/CreateTaskSheet.h"
#include "Views/SettingsTabs/TaskRow.h"
#include "Views/SettingsTabs/TasksTab.h"
#include "Views/WheelTurn.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "support/RendersFolder.h"
#include "support/RunTask.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

namespace {

// Flushes pending layouts, checks that the widget's contents fit, then writes a grab of it. Its
// ASSERT only returns from this helper, so a failed save is reported but the test goes on.
void saveRender(QWidget &view, const QString &name)
{
    // Layouts that a change asked for are done by the event loop.
    QCoreApplication::processEvents();
    // The render's name is passed so that any fit failure names the render it belongs to.
    expectEverythingFits(&view, name);
    // For example, the name "sheet" gives <rendersFolder>/tasks_sheet.png.
    const QString file = rendersFolder() + u"/tasks_"_s + name + u".png"_s;
    ASSERT_TRUE(view.grab().save(file)) << file.toStdString();
}

LocalizationManager table(const char *language)
{
    // Loads the string tables from the module's i18n resources for one language code, with
    // QLocale::c() as the locale argument.
    return LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s), QString::fromLatin1(language),
                               QLocale::c());
}

// Clicks the centre of a widget, as a user would, after asserting that it exists and is visible. A
// failed assertion ends only this helper, not the calling test.
void click(QWidget *widget)
{
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A tab over its own model, the way the window's maker builds it.
struct Screen
{
    // The model is created before the tab because it is declared first, and the tab takes a
    // reference to it. The lambda opens the create sheet over whatever widget the tab passes in.
    Screen(APIService &api, const TextLookup &text)
        : model(new TasksTabModel({api, text}))
        , tab(*model, [this](QWidget *over) { return Sheets::presentCreateTask(*model, over); })
    {
        // Parenting hands ownership to the tab, so the model is deleted with it when the Screen
        // member is destroyed. The raw pointer must not be used after that.
        model->setParent(&tab);
        // The main window's content area lies behind a tab: here, its colour.
        QPalette palette = tab.palette();
        // Auto-filling with the Window colour makes grabs show the real background instead of
        // transparency.
        palette.setColor(QPalette::Window, Color::qmBgPrimary());
        tab.setPalette(palette);
        tab.setAutoFillBackground(true);
        // A fixed size keeps every render the same shape, so they can be compared.
        tab.resize(760, 640);
        tab.show();
    }
    // True whenever no load is running. A caller that starts a reload must first see isLoading(),
    // or this passes on the old state.
    bool loaded() const { return !model->isLoading(); }
    // Searches only the rows the tab has made. In a long list, a task whose row is far from the
    // viewport is not found and gives nullptr.
    TaskRow *rowTitled(const QString &title) const
    {
        for (TaskRow *row : tab.rows()) {
            if (row->content().title == title)
                return row;
        }
        return nullptr;
    }
    TasksTabModel *model;
    TasksTab tab;
};

// Adds a kid account with its own API service, linked to the fixture's account, which acts as the
// parent.
class TasksFlow : public TasksTest
{
protected:
    void SetUp() override
    {
        TasksTest::SetUp();
        // Built from the same options as the fixture's service, so both talk to the same backend.
        kidApi = std::make_unique<APIService>(options());
        const auto kidTokens = backend.signIn(
            QJsonObject{{u"id"_s, u"kid-1"_s}, {u"email"_s, u"kid@example.com"_s}, {u"displayName"_s, u"Robin"_s}});
        kidApi->setTokens(kidTokens.accessToken, kidTokens.refreshToken);
        // The parent links with the kid's code: tasks go only within a group.
        auto generated = kidApi->generateSharingCode();
        // run drives the pending call to completion and returns its result, here the code the
        // parent needs.
        const SharingCode code = run(std::move(generated));
        auto linked = api->linkWithCode(code.code);
        // Only after this link can the parent assign tasks to kid-1.
        run(std::move(linked));
    }
    std::unique_ptr<APIService> kidApi;
    LocalizationManager english = table("en");
    // The lookup captures this and calls english, which is declared earlier and so is built first.
    TextLookup text{[this](const QString &key, const TextLookup::Params &params) { return english.t(key, params); }};
};

} // namespace

TEST_F(TasksFlow, KidCreatesAndCompletesParentApprovesAndTheKidSeesTheReward)
{
    Screen kid(*kidApi, text);
    // A new kid has no tasks, so after the first load only the empty view is expected.
    QM_ASSERT_EVENTUALLY(kid.loaded(), 20000);
    EXPECT_TRUE(kid.tab.findChild<QWidget *>(u"tasksEmpty"_s)->isVisible());

    // The kid writes a task through the sheet.
    click(kid.tab.findChild<QAbstractButton *>(u"createTaskButton"_s));
    QPointer<CreateTaskSheet> sheet = kid.tab.findChild<CreateTaskSheet *>();
    ASSERT_TRUE(sheet);
    QM_ASSERT_EVENTUALLY(sheet->isVisible(), 5000);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // 440 wide and at least 500 high: as high as its rows need.
    EXPECT_EQ(sheet->width(), 440);
    EXPECT_GE(sheet->height(), 500);
    // An empty list means no field on the sheet is shorter than it asks to be.
    EXPECT_EQ(test::squeezedFields(sheet), QStringList());
    auto *create = sheet->findChild<QAbstractButton *>(u"createButton"_s);
    EXPECT_FALSE(create->isEnabled());
    const QList<QAbstractButton *> emojis = sheet->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : emojis) {
        if (button->text() == u"\U0001F4DA"_s)
            click(button);
    }
    auto *title = sheet->findChild<QLineEdit *>(u"taskTitleField"_s);
    title->setFocus();
    QTest::keyClicks(title, u"Read a chapter"_s);
    // Typing the title must not send anything; only Create posts.
    EXPECT_EQ(backend.requestCount("POST", u"/tasks"_s), 0);
    ASSERT_TRUE(sheet && sheet->isVisible());
    auto *slider = sheet->findChild<QSlider *>(u"taskRewardSlider"_s);
    slider->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(sheet->findChild<QLabel *>(u"taskRewardValue"_s)->text(), u"50m"_s);
    // With a title typed, Create must be on.
    EXPECT_TRUE(create->isEnabled());
    saveRender(*sheet, u"sheet"_s);
    click(create);
    // A successful create closes and deletes the sheet.
    QM_ASSERT_EVENTUALLY(!sheet, 20000);
    QM_ASSERT_EVENTUALLY(kid.loaded() && kid.rowTitled(u"Read a chapter"_s), 20000);
    bool found = false;
    // Scans every recorded request for POST /tasks and checks the body the sheet sent. found
    // guards against there being no such request at all.
    for (const dev::DevRequest &request : backend.requests()) {
        if (request.method == "POST" && request.path == u"/tasks"_s) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            EXPECT_EQ(body.value(u"emoji"_s).toString(), u"\U0001F4DA"_s);
            EXPECT_EQ(body.value(u"rewardMinutes"_s).toInt(), 50);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // The parent gives the kid a task of thirty minutes.
    CreateTaskBody body;
    body.assigneeId = u"kid-1"_s;
    body.title = u"Tidy the room"_s;
    body.rewardMinutes = 30;
    body.repeatType = u"once"_s;
    auto given = api->createTask(body);
    run(std::move(given));
    // The kid's tab is told to reload, since the test relies on no other way for it to learn of
    // the new task.
    kid.model->loadTasks();
    QM_ASSERT_EVENTUALLY(kid.loaded() && kid.rowTitled(u"Tidy the room"_s), 20000);
    saveRender(kid.tab, u"mine"_s);

    // Completing changes the row at once, in place.
    QPointer<TaskRow> row = kid.rowTitled(u"Tidy the room"_s);
    click(row->findChild<QAbstractButton *>(u"taskComplete"_s));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->content().statusText, u"Waiting for review"_s);
    EXPECT_FALSE(row->findChild<QWidget *>(u"taskComplete"_s)->isVisible());
    // Exactly one complete request, with the row's id in the path.
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks/"_s + row->content().id + u"/complete"_s) == 1, 20000);

    // On the parent's tab, under "tasks I assigned", the review buttons.
    Screen parent(*api, text);
    QM_ASSERT_EVENTUALLY(parent.loaded(), 20000);
    auto *segments = parent.tab.findChild<QMPillPicker *>(u"taskSegments"_s);
    const QList<QAbstractButton *> options = segments->findChildren<QAbstractButton *>();
    // The picker has two segments, and the second holds the tasks this account assigned.
    ASSERT_EQ(options.size(), 2);
    click(options.at(1));
    EXPECT_EQ(parent.model->selectedSegment(), 1);
    TaskRow *review = parent.rowTitled(u"Tidy the room"_s);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->content().action, TaskRowContent::Action::review);
    EXPECT_TRUE(review->findChild<QWidget *>(u"taskReview"_s)->isVisible());
    EXPECT_EQ(segments->selected(), 1);
    // Hiding ends the picker's highlight animation at its end state.
    parent.tab.hide();
    parent.tab.show();
    saveRender(parent.tab, u"assigned"_s);
    click(review->findChild<QAbstractButton *>(u"taskApprove"_s));
    QM_ASSERT_EVENTUALLY(parent.model->isLoading(), 20000);
    QM_ASSERT_EVENTUALLY(parent.loaded(), 20000);
    EXPECT_EQ(parent.rowTitled(u"Tidy the room"_s)->content().statusText, u"Approved"_s);

    // The kid's row then shows what was earned.
    kid.model->loadTasks();
    QM_ASSERT_EVENTUALLY(kid.loaded(), 20000);
    ASSERT_TRUE(kid.rowTitled(u"Tidy the room"_s));
    EXPECT_EQ(kid.rowTitled(u"Tidy the room"_s)->content().earned, std::optional(u"+30m"_s));
    EXPECT_TRUE(kid.rowTitled(u"Tidy the room"_s)->findChild<QWidget *>(u"taskEarned"_s)->isVisible());
    saveRender(kid.tab, u"earned"_s);
}

TEST_F(TasksTest, TasksTabShowsAFailedLoadWithARetry)
{
    const TextLookup text = TextLookup::of(table("en"));
    // Two failing replies are queued for GET /tasks before the tab exists, so its loads meet them
    // before any real reply.
    backend.script("GET", u"/tasks"_s, DevReply::error(500, u"The task store is down"_s));
    backend.script("GET", u"/tasks"_s, DevReply::error(500, u"The task store is down"_s));
    Screen screen(*api, text);
    QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);
    auto *error = screen.tab.findChild<QWidget *>(u"taskLoadError"_s);
    EXPECT_TRUE(error->isVisible());
    auto *message = screen.tab.findChild<QLabel *>(u"taskLoadErrorText"_s);
    // Plain text means the server's message is never read as markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(message->text().contains(u"The task store is down"_s)) << message->text().toStdString();
    // The empty view shows along with the error, since no tasks were loaded.
    EXPECT_TRUE(screen.tab.findChild<QWidget *>(u"tasksEmpty"_s)->isVisible());
    saveRender(screen.tab, u"error"_s);

    // A task is added only after the failure. Finding it after Retry proves that Retry ran a new
    // load.
    addTask(u"Feed the cat"_s, me, me);
    click(screen.tab.findChild<QAbstractButton *>(u"taskRetry"_s));
    QM_ASSERT_EVENTUALLY(screen.loaded() && screen.rowTitled(u"Feed the cat"_s), 20000);
    EXPECT_FALSE(error->isVisible());
}

TEST_F(TasksTest, TasksTabRendersEmptyAndInTurkish)
{
    // The tables' own lookups, which fill in the names a text holds.
    const TextLookup english = TextLookup::of(table("en"));
    const TextLookup turkish = TextLookup::of(table("tr"));
    {
        // Scoped, so the English screen is destroyed before the Turkish one is built.
        Screen screen(*api, english);
        QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);
        EXPECT_EQ(screen.tab.findChild<QLabel *>(u"tasksEmptySymbol"_s)->property("symbol").toString(),
                  u"checkmark.circle"_s);
        saveRender(screen.tab, u"empty"_s);
    }
    // A title holding tags shows whether titles are rendered as markup.
    QMTask &given = addTask(u"<b>Water</b> the plants"_s, u"user-2"_s, me, 30);
    given.requiresProof = true;
    // Approved and rejected tasks, with the given task, make three rows of differing status for
    // the render.
    addTask(u"Read"_s, u"user-2"_s, me, 0, vocab::kTaskStatusApproved);
    addTask(u"Run"_s, u"user-2"_s, me, 20, vocab::kTaskStatusRejected);
    Screen screen(*api, turkish);
    QM_ASSERT_EVENTUALLY(screen.loaded() && screen.tab.rows().size() == 3, 20000);
    // Other people's titles are shown as they stand.
    TaskRow *row = screen.rowTitled(u"<b>Water</b> the plants"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel *>(u"taskTitle"_s)->textFormat(), Qt::PlainText);
    // The status label must show the Turkish table's text, not the English.
    EXPECT_EQ(row->findChild<QLabel *>(u"taskStatus"_s)->text(), u"Bekliyor"_s);
    saveRender(screen.tab, u"mine_tr"_s);

    // The sheet is built straight over the tab's model, without going through the tab, just to
    // render it in Turkish.
    CreateTaskSheetModel sheetModel(*screen.model);
    auto sheet = std::make_unique<CreateTaskSheet>(sheetModel);
    sheet->show();
    saveRender(*sheet, u"sheet_tr"_s);
}

// The create sheet in both languages: every row keeps the height it asks
// for, so a title's descenders (g, p, q, y) are never cut off at the bottom.
TEST_F(TasksTest, CreateTaskSheetKeepsEveryFieldWhole)
{
    // Each language gets a new screen and sheet, both destroyed at the end of the pass.
    for (const char *language : {"en", "tr"}) {
        const TextLookup text = TextLookup::of(table(language));
        Screen screen(*api, text);
        QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);
        CreateTaskSheetModel sheetModel(*screen.model);
        CreateTaskSheet sheet(sheetModel);
        sheet.show();
        // The letters g, j, p, q and y have descenders, so a row that is too short would clip
        // them.
        QTest::keyClicks(sheet.findChild<QLineEdit *>(u"taskTitleField"_s), u"Typing gjpqy"_s);
        saveRender(sheet, u"sheet_title_"_s + QLatin1String(language));
        EXPECT_EQ(test::squeezedFields(&sheet), QStringList()) << language;
    }
}

// The sheet does not scroll: a wheel turn over the reward, clicked or not,
// changes nothing; the arrow keys step it.
TEST_F(TasksTest, TheRewardSliderTakesNoWheel)
{
    Screen screen(*api, TextLookup::of(table("en")));
    QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);
    CreateTaskSheetModel sheetModel(*screen.model);
    CreateTaskSheet sheet(sheetModel);
    sheet.show();
    auto *slider = sheet.findChild<QSlider *>(u"taskRewardSlider"_s);
    // The value before any wheel turn, which neither pass may change.
    const int value = slider->value();
    // The first pass leaves the slider unfocused; the second gives it focus as a click would.
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        if (focused)
            slider->setFocus(Qt::MouseFocusReason);
        for (int notch = 0; notch < 3; ++notch)
            test::turnWheel(slider, 120);
        EXPECT_EQ(slider->value(), value);
    }
    // One key step raises the value by exactly one.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), value + 1);
}

// Return in the title presses Create once it is on, as a dialog's default
// button does.
TEST_F(TasksTest, ReturnInTheTitleCreatesTheTask)
{
    Screen screen(*api, TextLookup::of(table("en")));
    QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);
    CreateTaskSheetModel sheetModel(*screen.model);
    QSignalSpy created(&sheetModel, &CreateTaskSheetModel::created);
    CreateTaskSheet sheet(sheetModel);
    sheet.show();
    auto *title = sheet.findChild<QLineEdit *>(u"taskTitleField"_s);
    // Return with an empty title; processing events lets any press it caused be delivered before
    // counting.
    QTest::keyClick(title, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(created.count(), 0) << "without a title Create is off";
    QTest::keyClicks(title, u"Water the plants"_s);
    QTest::keyClick(title, Qt::Key_Return);
    // The signal must be emitted exactly once for one Return.
    QM_ASSERT_EVENTUALLY(created.count() == 1, 20000);
}

TEST_F(TasksTest, ALongListMakesRowsNearTheViewportOnlyWithEveryTaskInReach)
{
    constexpr int kTasks = 300;
    for (int i = 0; i < kTasks; ++i)
        addTask(u"Task %1"_s.arg(i, 3, 10, QLatin1Char('0')), u"user-2"_s, me, 5);
    Screen screen(*api, TextLookup::of(table("en")));
    // An active window is needed for the Tab navigation at the end of the test.
    screen.tab.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.tab));
    QM_ASSERT_EVENTUALLY(screen.loaded() && !screen.tab.rows().isEmpty(), 20000);
    QCoreApplication::processEvents();
    // The model holds all 300 rows, while tab.rows() holds only the rows that have been made.
    const QList<TaskRowContent> rows = screen.model->content().rows;
    ASSERT_EQ(rows.size(), kTasks);
    // Gives a task's position in the model's order, or rows.size() if no row has that id.
    const auto indexOf = [&](const QString &id) {
        return std::find_if(rows.begin(), rows.end(), [&](const TaskRowContent &r) { return r.id == id; })
            - rows.begin();
    };
    const auto *list = screen.tab.findChild<QWidget *>(u"tasksList"_s);
    QScrollBar *bar = screen.tab.verticalScrollBar();

    // The rows made stand where they would with every row made, the list is
    // as tall as all of them, and every task on screen has its row.
    const auto checkPlaces = [&](const char *where) {
        SCOPED_TRACE(where);
        const QList<TaskRow *> made = screen.tab.rows();
        ASSERT_FALSE(made.isEmpty());
        // Fewer than 60 rows made out of 300 shows that rows far from the viewport are not made.
        EXPECT_LT(made.size(), 60);
        const int height = made.first()->height();
        const int stride = height + TabPage::kSpacing;
        EXPECT_EQ(list->height(), kTasks * stride - TabPage::kSpacing);
        for (const TaskRow *row : made) {
            EXPECT_EQ(row->geometry(), QRect(0, int(indexOf(row->content().id)) * stride, list->width(), height))
                << row->content().title.toStdString();
        }
        // Converts the scroll position into the list's own coordinates; bottom is the last visible
        // pixel, inclusive.
        const int top = bar->value() - list->y();
        const int bottom = top + screen.tab.viewport()->height() - 1;
        // Samples every half stride, clamped to the list, so every visible row is hit at least
        // once. y / stride is that row's index.
        for (int y = std::max(top, 0); y <= std::min(bottom, list->height() - 1); y += stride / 2)
            EXPECT_TRUE(screen.tab.row(rows[y / stride].id)) << y;
    };
    checkPlaces("at the top");
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    checkPlaces("halfway");
    saveRender(screen.tab, u"long_halfway"_s);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    checkPlaces("at the end");
    EXPECT_TRUE(screen.tab.row(rows.last().id));
    // At the end of the list, the first row's widget must no longer exist.
    EXPECT_FALSE(screen.tab.row(rows.first().id));

    // From the top, Tab goes through the rows' buttons in the list's order,
    // well past the rows first made, and Shift+Tab comes back the same way.
    bar->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen.tab.row(rows.first().id));
    // Starts from the first row's complete button, as if it had been reached with Tab.
    screen.tab.row(rows.first().id)->findChild<QWidget *>(u"taskComplete"_s)->setFocus(Qt::TabFocusReason);
    // Walks up from the focus widget to its TaskRow and returns that row's index, or -1 when focus
    // is outside every row.
    const auto focusedRow = [&]() -> qsizetype {
        for (QWidget *at = QApplication::focusWidget(); at; at = at->parentWidget()) {
            if (const auto *row = qobject_cast<TaskRow *>(at))
                return indexOf(row->content().id);
        }
        return -1;
    };
    // 80 steps goes past the fewer than 60 rows first made. Each Tab has to land in the next row,
    // so each row here offers one tab stop.
    constexpr int kSteps = 80;
    for (int step = 1; step <= kSteps; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedRow(), step);
        const QWidget *focused = QApplication::focusWidget();
        const QRect onScreen(focused->mapTo(screen.tab.viewport(), QPoint()), focused->size());
        // The focused button must lie fully inside the viewport, so moving focus has to scroll it
        // into view.
        ASSERT_TRUE(screen.tab.viewport()->rect().contains(onScreen)) << step;
    }
    for (int step = kSteps - 1; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(focusedRow(), step);
    }
}

TEST_F(TasksTest, CreateTaskSheetKeepsItsInputOnFailureAndEndsQuietlyWhenClosed)
{
    Screen screen(*api, TextLookup::keys());
    QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);

    // A refused create keeps the sheet, its input and the reason.
    QPointer<CreateTaskSheet> sheet = screen.tab.openCreateSheet();
    // A title of three spaces turns Create on, but the backend refuses it.
    QTest::keyClicks(sheet->findChild<QLineEdit *>(u"taskTitleField"_s), u"   "_s);
    // Turning proof on checks that the refusal leaves this choice in place along with the title.
    click(sheet->findChild<QMSwitch *>(u"taskProofSwitch"_s));
    EXPECT_TRUE(sheet->model().requiresProof());
    click(sheet->findChild<QAbstractButton *>(u"createButton"_s));
    auto *error = sheet->findChild<QLabel *>(u"taskCreateError"_s);
    QM_ASSERT_EVENTUALLY(error->isVisible(), 20000);
    EXPECT_TRUE(error->text().contains(u"title must not be empty"_s)) << error->text().toStdString();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->findChild<QLineEdit *>(u"taskTitleField"_s)->text(), u"   "_s);
    EXPECT_TRUE(sheet->findChild<QAbstractButton *>(u"createButton"_s)->isEnabled());
    // Waits for the tab to settle before the counts below are taken.
    QM_ASSERT_EVENTUALLY(screen.loaded(), 20000);

    // Cancel sends nothing and reloads nothing.
    const int posts = backend.requestCount("POST", u"/tasks"_s);
    const int loadsBefore = taskLoads();
    click(sheet->findChild<QAbstractButton *>(u"cancelButton"_s));
    QM_ASSERT_EVENTUALLY(!sheet, 5000);
    EXPECT_EQ(backend.requestCount("POST", u"/tasks"_s), posts);
    EXPECT_EQ(taskLoads(), loadsBefore);
    EXPECT_TRUE(screen.loaded());

    // Cancel while a create is in flight: the create ends without the sheet
    // and the tab reloads.
    sheet = screen.tab.openCreateSheet();
    QTest::keyClicks(sheet->findChild<QLineEdit *>(u"taskTitleField"_s), u"Stretch"_s);
    // This reply is held back until releaseHeld(), so the create is still in flight when the sheet
    // is cancelled.
    backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
    click(sheet->findChild<QAbstractButton *>(u"createButton"_s));
    // Create turns off at once while the request is pending.
    EXPECT_FALSE(sheet->findChild<QAbstractButton *>(u"createButton"_s)->isEnabled());
    // Waits until the backend has the request, so Cancel really lands mid-flight.
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == posts + 1, 20000);
    click(sheet->findChild<QAbstractButton *>(u"cancelButton"_s));
    QM_ASSERT_EVENTUALLY(!sheet, 5000);
    const int loads = taskLoads();
    backend.releaseHeld();
    // After the held reply is released, exactly two more loads are expected, with the tab settled
    // at the end.
    QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && screen.loaded(), 20000);
}

TEST(TasksSymbols, EverySymbolTheTasksScreensDrawIsMapped)
{
    // The name of each symbol the tasks screens draw; every one must be mapped by SystemSymbol.
    for (const char *symbol : {"plus", "tray.full", "clock", "checkmark.circle", "person.badge.plus",
                               "checkmark.circle.fill", "clock.badge.checkmark", "xmark.circle", "circle.dashed",
                               "gift", "camera.fill", "checkmark", "xmark", "arrow.clockwise"})
        EXPECT_TRUE(SystemSymbol::isMapped(QString::fromLatin1(symbol))) << symbol;
}

namespace {

// Counts the layout requests delivered to the objects it watches.
class LayoutRequests : public QObject
{
public:
    // The number of LayoutRequest events seen across every object this filter is installed on.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Returning false lets each event through, so counting leaves layout itself unchanged.
        return false;
    }
};

} // namespace

// A row leaves no layout request waiting in the event queue: with thousands
// of rows made at once, Qt would look through every waiting event for each
// one. The row is still laid out once it is shown.
TEST(TaskRows, AskNoLayoutPassWhenMadeAndAreLaidOutWhenShown)
{
    TaskRowContent content;
    content.id = u"t1"_s;
    content.title = u"Read a chapter"_s;
    content.statusText = u"Pending"_s;
    content.action = TaskRowContent::Action::review;
    QWidget list;
    // The parent widget is never shown here, so nothing but the row's own construction could have
    // asked for a layout.
    auto *row = new TaskRow(content, &list);
    LayoutRequests requests;
    // The filter goes on the row and every child after construction. Requests the row already
    // posted are still caught, because delivering them passes through the filter.
    row->installEventFilter(&requests);
    for (QWidget *child : row->findChildren<QWidget *>())
        child->installEventFilter(&requests);
    // Delivers only the layout requests that are queued. A count of 0 means none were posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(requests.count, 0);

    // Gives the row its hinted height at a width of 600 before it is shown.
    row->setGeometry(0, 0, 600, row->sizeHint().height());
    list.show();
    QCoreApplication::processEvents();
    const auto *title = row->findChild<QLabel *>(u"taskTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->width(), 0);
    EXPECT_GT(title->x(), 40); // right of the status tile
    const auto *review = row->findChild<QWidget *>(u"taskReview"_s);
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->isVisible());
    EXPECT_GT(review->x(), title->x());
    const auto *approve = review->findChild<QWidget *>(u"taskApprove"_s);
    ASSERT_NE(approve, nullptr);
    // Each review circle keeps a fixed 28×28 size.
    EXPECT_EQ(approve->size(), QSize(28, 28));
}

namespace {

// Builds row content with fixed texts and a title made from the id. For example, "above" gives
// "Task above".
TaskRowContent rowContent(const QString &id, TaskRowContent::Action action, std::optional<QString> earned = {})
{
    TaskRowContent content;
    content.id = id;
    content.title = u"Task "_s + id;
    content.statusText = u"Pending"_s;
    content.earned = std::move(earned);
    content.action = action;
    content.completeText = u"Complete"_s;
    content.approveText = u"Approve"_s;
    content.rejectText = u"Reject"_s;
    return content;
}

// The names of the row's shown action widgets, left to right.
QStringList shownActions(const TaskRow &row)
{
    // isVisibleTo(&row) judges each widget relative to its row, so the result does not depend on
    // whether the row is on screen. The widgets are sorted by x, which gives their left-to-right
    // order.
    QList<QWidget *> shown;
    for (const char *name : {"taskEarned", "taskComplete", "taskReview"}) {
        auto *widget = row.findChild<QWidget *>(QString::fromLatin1(name));
        if (widget && widget->isVisibleTo(&row))
            shown << widget;
    }
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget *widget : shown)
        names << widget->objectName();
    return names;
}

} // namespace

// A row changed in place shows the actions of its new content where a row
// made with that content shows them: the earned chip before the complete
// button, the review circles last, all right of the texts; and Tab reaches
// its buttons after those of the row above and before those of the row
// below, whatever the row first showed.
TEST(TaskRows, ShowTheActionsOfNewContentInPlaceAndInKeyboardOrder)
{
    using Action = TaskRowContent::Action;
    // Each case changes one row from its first content to a new one and lists the action widgets
    // it should then show, left to right, and the buttons Tab should reach in it.
    const struct
    {
        const char *name;
        TaskRowContent from;
        TaskRowContent to;
        QStringList actions;
        QStringList tabbed; // the row's buttons Tab reaches, in order
    } cases[] = {
        {"complete to review",
         rowContent(u"t"_s, Action::complete),
         rowContent(u"t"_s, Action::review),
         {u"taskReview"_s},
         {u"taskApprove"_s, u"taskReject"_s}},
        {"none to review",
         rowContent(u"t"_s, Action::none),
         rowContent(u"t"_s, Action::review),
         {u"taskReview"_s},
         {u"taskApprove"_s, u"taskReject"_s}},
        {"none to complete",
         rowContent(u"t"_s, Action::none),
         rowContent(u"t"_s, Action::complete),
         {u"taskComplete"_s},
         {u"taskComplete"_s}},
        {"review to complete",
         rowContent(u"t"_s, Action::review),
         rowContent(u"t"_s, Action::complete),
         {u"taskComplete"_s},
         {u"taskComplete"_s}},
        {"complete to earned",
         rowContent(u"t"_s, Action::complete),
         rowContent(u"t"_s, Action::none, u"+30m"_s),
         {u"taskEarned"_s},
         {}},
        {"earned with complete",
         rowContent(u"t"_s, Action::none),
         rowContent(u"t"_s, Action::complete, u"+30m"_s),
         {u"taskEarned"_s, u"taskComplete"_s},
         {u"taskComplete"_s}},
        {"earned to review",
         rowContent(u"t"_s, Action::none, u"+30m"_s),
         rowContent(u"t"_s, Action::review),
         {u"taskReview"_s},
         {u"taskApprove"_s, u"taskReject"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, with complete rows above and below the one under test.
        QWidget list;
        list.resize(700, 300);
        auto *column = new QVBoxLayout(&list);
        auto *above = new TaskRow(rowContent(u"above"_s, Action::complete), &list);
        auto *row = new TaskRow(c.from, &list);
        auto *below = new TaskRow(rowContent(u"below"_s, Action::complete), &list);
        for (TaskRow *each : {above, row, below})
            column->addWidget(each);
        list.show();
        QCoreApplication::processEvents();

        // Changes the row's content in place; the row's widget itself stays.
        row->setContent(c.to);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownActions(*row), c.actions);
        const auto *title = row->findChild<QWidget *>(u"taskTitle"_s);
        for (const QString &name : c.actions) {
            const auto *action = row->findChild<QWidget *>(name);
            // Each action must lie right of the title and within the row's width.
            EXPECT_GT(action->x(), title->geometry().right()) << name.toStdString();
            EXPECT_LE(action->geometry().right(), row->width()) << name.toStdString();
        }

        // Tab from the button of the row above to the button of the row below.
        QStringList tabbed;
        QWidget *next = above->findChild<QWidget *>(u"taskComplete"_s);
        const QWidget *last = below->findChild<QWidget *>(u"taskComplete"_s);
        // Follows the focus chain from the row above's button to the row below's, with a cap of
        // 100 steps. It collects only visible widgets that take Tab focus.
        for (int steps = 0; steps < 100 && next != last; ++steps) {
            next = next->nextInFocusChain();
            if (next != last && next->isVisibleTo(&list) && (next->focusPolicy() & Qt::TabFocus))
                tabbed << next->objectName();
        }
        // Reaching the row below's button shows the chain passes from the row above to the row
        // below.
        EXPECT_EQ(next, last);
        EXPECT_EQ(tabbed, c.tabbed);
    }
}
