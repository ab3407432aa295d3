/*
 * Tests the create-task sheet in two layers: the content built purely from a CreateTaskSheetInput,
 * and the CreateTaskSheetModel that owns that input, sends the create through a loaded tasks tab
 * and reports the outcome. The table-driven content tests check the title counter, reward text and
 * slider steps, the repeat choices, whether Create is enabled, and where a server refusal is
 * shown. The model tests run against the TasksTest fixture's development backend. They script
 * held-back replies to catch the in-flight state, then wait with QM_ASSERT_EVENTUALLY for the
 * tab's reloads. The last test checks that a create started through the tab finishes after its
 * sheet is gone, and that a dropped tab still lets the answer reach the sheet.
 */
#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"

#include "Platform/Async.h"
#include "Services/APIError.h"
#include "ViewModels/UserErrorText.h"

#include "TasksFixture.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

namespace {

// Encodes a request body as it is sent, so the cases compare plain JSON objects instead of struct
// fields one by one.
QJsonObject jsonOf(const CreateTaskBody &body)
{
    return encodeJson(body).toObject();
}

using Choice = CreateTaskSheetContent::Choice;

// Builds the expected repeat choices in the fixed order once, daily, weekly. Each choice gets a
// "tasks."-prefixed label key and is marked chosen only where it matches the argument, so "weekly"
// gives only the third entry chosen.
QList<Choice> repeats(const char *chosen)
{
    QList<Choice> list;
    // qstrcmp compares the characters, not the pointers, so the literal passed by a test matches
    // the one in this list.
    for (const char *value : {"once", "daily", "weekly"})
        list.append(
            {QString::fromLatin1(value), u"tasks."_s + QString::fromLatin1(value), qstrcmp(value, chosen) == 0});
    return list;
}

} // namespace

TEST(CreateTaskSheetContent, ShowsTheInputWithItsLimitsAndWhyTheLastCreateFailed)
{
    // Both refusals carry status 400 and differ only in their message. The cases below show that
    // the title-length message goes under the field while the other goes to the general failure.
    const auto titleTooLong = std::make_exception_ptr(APIError::server(400, u"title must be at most 200 characters"_s));
    const auto refused = std::make_exception_ptr(APIError::server(400, u"title must not be empty"_s));
    // Each row gives an input and then the expected counter, reward text, slider steps, chosen
    // repeat, whether Create is enabled, the text under the title field and whether a general
    // failure shows.
    const struct
    {
        const char *name;
        CreateTaskSheetInput input;
        QString counter;
        QString rewardText;
        int rewardSteps;
        const char *repeat;
        bool createEnabled;
        std::optional<QString> titleProblem;
        bool failureShown;
    } cases[] = {
        {"a fresh sheet", CreateTaskSheetInput::fresh(), u"0/200"_s, u"30m"_s, 6, "once", false, std::nullopt, false},
        {"blanks count as a title",
         [] {
             auto in = CreateTaskSheetInput::fresh();
             // Two spaces count as two characters (2/200) and enable Create, so the content does
             // not trim the title.
             in.title = u"  "_s;
             return in;
         }(),
         u"2/200"_s, u"30m"_s, 6, "once", true, std::nullopt, false},
        {"no reward, weekly",
         [] {
             auto in = CreateTaskSheetInput::fresh();
             in.title = u"Read"_s;
             // Zero minutes gives "0m" and 0 steps. Across the rows the steps are the minutes
             // divided by five: 30 gives 6, 120 gives 24.
             in.rewardMinutes = 0;
             in.repeatType = u"weekly"_s;
             return in;
         }(),
         u"4/200"_s, u"0m"_s, 0, "weekly", true, std::nullopt, false},
        {"two hours while creating",
         [] {
             auto in = CreateTaskSheetInput::fresh();
             in.title = u"Read"_s;
             in.rewardMinutes = 120;
             // While a create is out, Create is disabled even though a title is present.
             in.isCreating = true;
             return in;
         }(),
         u"4/200"_s, u"120m"_s, 24, "once", false, std::nullopt, false},
        {"a title refused for its length is said under the field",
         [&] {
             auto in = CreateTaskSheetInput::fresh();
             in.title = u"Read"_s;
             in.failure = titleTooLong;
             return in;
         }(),
         u"4/200"_s, u"30m"_s, 6, "once", true, u"tasks.titleRefused"_s, false},
        {"any other refusal above the buttons",
         [&] {
             auto in = CreateTaskSheetInput::fresh();
             // Blanks with the other refusal keep Create enabled for another try, and the message
             // goes to the general failure rather than under the title.
             in.title = u"  "_s;
             in.failure = refused;
             return in;
         }(),
         u"2/200"_s, u"30m"_s, 6, "once", true, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // TextLookup::keys() makes the expected texts the keys themselves, such as
        // tasks.createTask.
        const CreateTaskSheetContent content = CreateTaskSheetContent::make(c.input, TextLookup::keys());
        EXPECT_EQ(content.title, u"tasks.createTask"_s);
        ASSERT_EQ(content.emojis.size(), 10);
        // The first offered emoji has no label and is the default choice; the next check makes
        // sure no second emoji is also marked chosen.
        EXPECT_EQ(content.emojis.first(), (Choice{u"\U0001F4CB"_s, {}, true}));
        EXPECT_EQ(
            std::count_if(content.emojis.cbegin(), content.emojis.cend(), [](const Choice &e) { return e.chosen; }), 1);
        EXPECT_EQ(content.titleCounter, c.counter);
        EXPECT_EQ(content.rewardText, c.rewardText);
        EXPECT_EQ(content.rewardSteps, c.rewardSteps);
        EXPECT_EQ(content.repeats, repeats(c.repeat));
        EXPECT_EQ(content.createEnabled, c.createEnabled);
        EXPECT_EQ(content.titleProblem, c.titleProblem);
        EXPECT_EQ(bool(content.failure), c.failureShown);
        EXPECT_EQ(content.createTitle, u"schedule.create"_s);
        EXPECT_EQ(content.cancelTitle, u"common.cancel"_s);
    }
}

TEST(CreateTaskSheetContent, SendsTheFieldsAsTyped)
{
    // The expected bodies show that an empty description is left out of the JSON, while blank text
    // is sent untrimmed.
    const struct
    {
        const char *name;
        QString title;
        QString description;
        QJsonObject sent;
    } cases[] = {
        {"the defaults with a title",
         u"Read"_s,
         {},
         QJsonObject{{u"title"_s, u"Read"_s},
                     {u"emoji"_s, u"\U0001F4CB"_s},
                     {u"rewardMinutes"_s, 30},
                     {u"repeatType"_s, u"once"_s},
                     {u"requiresProof"_s, false}}},
        {"blanks are sent as typed", u"  "_s, u" "_s,
         QJsonObject{{u"title"_s, u"  "_s},
                     {u"description"_s, u" "_s},
                     {u"emoji"_s, u"\U0001F4CB"_s},
                     {u"rewardMinutes"_s, 30},
                     {u"repeatType"_s, u"once"_s},
                     {u"requiresProof"_s, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CreateTaskSheetInput input = CreateTaskSheetInput::fresh();
        input.title = c.title;
        input.description = c.description;
        // body() reads only the input. fresh() supplies the emoji, the 30 reward minutes, "once"
        // and no proof seen in the expected JSON.
        EXPECT_EQ(jsonOf(CreateTaskSheetContent::body(input)), c.sent);
    }
}

TEST_F(TasksTest, CreateTaskSheetModelKeepsToItsChoicesAndSteps)
{
    auto tab = loadedModel();
    CreateTaskSheetModel model(*tab);
    // Counts contentChanged emissions across the six setter calls below.
    QSignalSpy changes(&model, &CreateTaskSheetModel::contentChanged);
    model.setTitle(u"Practise"_s);
    model.setEmoji(u"\U0001F3A8"_s);
    // A value the sheet does not offer is dropped without a signal. That is why six setter calls
    // give only four changes.
    model.setEmoji(u"x"_s); // not offered: ignored
    model.setRepeatType(u"weekly"_s);
    model.setRepeatType(u"hourly"_s); // not offered: ignored
    model.setRequiresProof(true);
    EXPECT_EQ(changes.size(), 4);
    const QJsonObject sent = jsonOf(model.body());
    EXPECT_EQ(sent.value(u"emoji"_s).toString(), u"\U0001F3A8"_s);
    EXPECT_EQ(sent.value(u"repeatType"_s).toString(), u"weekly"_s);
    EXPECT_EQ(sent.value(u"requiresProof"_s).toBool(), true);
    EXPECT_EQ(model.content().repeats, repeats("weekly"));

    const struct
    {
        int asked;
        int kept;
        const char *text;
    } cases[] = {{0, 0, "0m"}, {5, 5, "5m"}, {7, 5, "5m"}, {120, 120, "120m"}, {125, 120, "120m"}, {-5, 0, "0m"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        model.setRewardMinutes(c.asked);
        EXPECT_EQ(model.rewardMinutes(), c.kept);
        EXPECT_EQ(model.content().rewardText, QString::fromLatin1(c.text));
        // The kept value, not the asked one, is what goes into the request body.
        EXPECT_EQ(model.body().rewardMinutes, c.kept);
    }
}

TEST_F(TasksTest, CreateTaskSheetModelCreatesThroughTheTabAndReloadsAfterEveryAttempt)
{
    auto tab = loadedModel();
    const struct
    {
        const char *name;
        QString title;
        bool works;
    } cases[] = {
        {"a title", u"Water the plants"_s, true},
        {"blanks, refused by the backend", u"   "_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each case so the two extra loads expected below count only this attempt,
        // whether it worked or not.
        const int loads = taskLoads();
        CreateTaskSheetModel sheet(*tab);
        QSignalSpy created(&sheet, &CreateTaskSheetModel::created);
        sheet.setTitle(c.title);
        sheet.setRewardMinutes(60);
        // Starts the POST. It is checked at once as in flight, with Create disabled, before the
        // reply comes.
        sheet.createTask();
        EXPECT_TRUE(sheet.isCreating());
        EXPECT_FALSE(sheet.content().createEnabled);
        // A second press while the first is out sends nothing.
        sheet.createTask();
        QM_ASSERT_EVENTUALLY(!sheet.isCreating(), 20000);
        QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !tab->isLoading(), 20000);
        // Created is emitted only for the title the backend accepted; the blank title leaves an
        // error instead.
        EXPECT_EQ(created.size(), c.works ? 1 : 0);
        EXPECT_EQ(bool(sheet.error()), !c.works);
        if (!c.works) {
            // What was typed stays, with the reason, and Create can be
            // pressed again; the next press clears the reason.
            EXPECT_TRUE(userFacingDescription(sheet.error()).contains(u"title must not be empty"_s))
                << userFacingDescription(sheet.error()).toStdString();
            EXPECT_TRUE(sheet.content().failure);
            EXPECT_EQ(sheet.title(), c.title);
            EXPECT_EQ(sheet.rewardMinutes(), 60);
            EXPECT_TRUE(sheet.canCreate());
            // The retry's reply is held back, so the request stays out while the test checks that
            // pressing Create cleared the earlier error and failure.
            backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
            sheet.createTask();
            EXPECT_FALSE(sheet.error());
            EXPECT_FALSE(sheet.content().failure);
            // Three POSTs by now: one per case and the retry. The presses made while a request was
            // out added none.
            QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == 3, 20000);
            backend.releaseHeld();
            QM_ASSERT_EVENTUALLY(!sheet.isCreating() && !tab->isLoading(), 20000);
        }
    }
    EXPECT_EQ(backend.requestCount("POST", u"/tasks"_s), 3);
    // After both cases and their reloads, the tab lists only the title from the case that worked.
    EXPECT_EQ(titles(tab->myTasks()), QStringList{u"Water the plants"_s});
}

TEST_F(TasksTest, TasksTabModelFinishesACreateWhoseSheetWentAndDropsOneWhoseTabWent)
{
    auto tab = loadedModel();
    const int loads = taskLoads();
    // Holds the answer so the sheet can be destroyed while the create is still out.
    backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
    bool heard = false;
    CreateTaskBody body;
    body.title = u"Walk"_s;
    body.repeatType = u"once"_s;
    {
        // This QObject stands in as the sheet and dies at the end of the block. The callbacks
        // launched against it must then stay silent when the answer arrives.
        QObject sheet;
        auto walk = tab->createTask(body);
        launch(
            &sheet, std::move(walk), [&](const QMTask &) { heard = true; },
            [&](const std::exception_ptr &) { heard = true; });
    }
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == 1, 20000);
    backend.releaseHeld();
    // The sheet is gone: nobody hears, the tab reloads all the same.
    QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !tab->isLoading(), 20000);
    EXPECT_FALSE(heard);

    // With the tab gone, the answer changes nothing and still reaches the
    // sheet.
    backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
    // This sheet outlives the request, unlike the first, so its callbacks are expected to run.
    QObject sheet;
    bool answered = false;
    body.title = u"Swim"_s;
    auto swim = tab->createTask(body);
    launch(
        &sheet, std::move(swim), [&](const QMTask &) { answered = true; },
        [&](const std::exception_ptr &) { answered = true; });
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == 2, 20000);
    const int before = taskLoads();
    // Drops the tab while the POST is held, so the answer arrives with no tab to reload.
    tab.reset();
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(answered, 20000);
    // A later request of the same client ends after the held answer came.
    auto later = api->getTasks();
    run(std::move(later));
    // Exactly one more load, the getTasks just run, so the dropped tab started no reload of its
    // own.
    EXPECT_EQ(taskLoads(), before + 1);
}
