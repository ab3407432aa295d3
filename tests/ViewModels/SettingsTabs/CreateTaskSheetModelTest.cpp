#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"

#include "Services/APIError.h"

#include "TasksFixture.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

namespace {

// A create that only records what it was asked to send.
struct Recorder
{
    QList<CreateTaskBody> bodies;
    std::function<void(std::exception_ptr)> done;
    CreateTaskSheetModel::Create create()
    {
        return [this](CreateTaskBody body, QObject *, std::function<void(std::exception_ptr)> reply) {
            bodies.append(std::move(body));
            done = std::move(reply);
        };
    }
};

QJsonObject jsonOf(const CreateTaskBody &body)
{
    return encodeJson(body).toObject();
}

} // namespace

TEST(CreateTaskSheetModel, StartsFromTheDefaultsAndSendsTheFieldsAsTyped)
{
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
        Recorder recorder;
        CreateTaskSheetModel model(recorder.create());
        EXPECT_EQ(model.emoji(), u"\U0001F4CB"_s);
        EXPECT_EQ(model.rewardText(), u"30m"_s);
        EXPECT_EQ(model.repeatType(), u"once"_s);
        EXPECT_FALSE(model.requiresProof());
        model.setTitle(c.title);
        model.setDescription(c.description);
        model.createTask();
        ASSERT_EQ(recorder.bodies.size(), 1);
        EXPECT_EQ(jsonOf(recorder.bodies.first()), c.sent);
    }

    Recorder recorder;
    CreateTaskSheetModel model(recorder.create());
    model.setTitle(u"Practise"_s);
    model.setEmoji(u"\U0001F3A8"_s);
    model.setEmoji(u"x"_s); // not offered: ignored
    model.setRewardMinutes(45);
    model.setRepeatType(u"weekly"_s);
    model.setRepeatType(u"hourly"_s);
    model.setRequiresProof(true);
    const QJsonObject sent = jsonOf(model.body());
    EXPECT_EQ(sent.value(u"emoji"_s).toString(), u"\U0001F3A8"_s);
    EXPECT_EQ(sent.value(u"rewardMinutes"_s).toInt(), 45);
    EXPECT_EQ(sent.value(u"repeatType"_s).toString(), u"weekly"_s);
    EXPECT_EQ(sent.value(u"requiresProof"_s).toBool(), true);
}

TEST(CreateTaskSheetModel, EnablesCreateForAnyTitleWhileNoCreateIsInFlight)
{
    const struct
    {
        const char *name;
        QString title;
        bool creating;
        bool enabled;
    } cases[] = {
        {"empty", {}, false, false},
        {"blanks", u"   "_s, false, true},
        {"a title", u"Read"_s, false, true},
        {"creating", u"Read"_s, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        CreateTaskSheetModel model(recorder.create());
        model.setTitle(c.title);
        if (c.creating)
            model.createTask();
        EXPECT_EQ(model.canCreate(), c.enabled);
        // A press while disabled sends nothing (more).
        model.createTask();
        EXPECT_EQ(recorder.bodies.size(), (c.creating || c.enabled) ? 1 : 0);
    }
}

TEST(CreateTaskSheetModel, MovesTheRewardInStepsOfFiveFromZeroToTwoHours)
{
    const struct
    {
        int asked;
        int kept;
        const char *text;
    } cases[] = {{0, 0, "0m"}, {5, 5, "5m"}, {7, 5, "5m"}, {120, 120, "120m"}, {125, 120, "120m"}, {-5, 0, "0m"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        CreateTaskSheetModel model({});
        model.setRewardMinutes(c.asked);
        EXPECT_EQ(model.rewardMinutes(), c.kept);
        EXPECT_EQ(model.rewardText(), QString::fromLatin1(c.text));
        EXPECT_EQ(model.body().rewardMinutes, c.kept);
    }
}

TEST(CreateTaskSheetModel, KeepsTheSheetAndItsInputWhenTheCreateFails)
{
    Recorder recorder;
    CreateTaskSheetModel model(recorder.create());
    QSignalSpy created(&model, &CreateTaskSheetModel::created);
    model.setTitle(u"Read"_s);
    model.setRewardMinutes(60);
    model.createTask();
    EXPECT_TRUE(model.isCreating());
    recorder.done(std::make_exception_ptr(std::runtime_error("refused")));
    EXPECT_EQ(created.size(), 0);
    EXPECT_FALSE(model.isCreating());
    EXPECT_TRUE(model.canCreate());
    EXPECT_TRUE(model.error());
    EXPECT_EQ(model.title(), u"Read"_s);
    EXPECT_EQ(model.rewardMinutes(), 60);

    // The next attempt clears the error; a success closes.
    model.createTask();
    EXPECT_FALSE(model.error());
    recorder.done(nullptr);
    EXPECT_EQ(created.size(), 1);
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
        const int loads = taskLoads();
        CreateTaskSheetModel sheet(
            [&](CreateTaskBody body, QObject *requester, std::function<void(std::exception_ptr)> done) {
                tab->createTask(std::move(body), requester, std::move(done));
            });
        QSignalSpy created(&sheet, &CreateTaskSheetModel::created);
        sheet.setTitle(c.title);
        sheet.createTask();
        QM_ASSERT_EVENTUALLY(!sheet.isCreating(), 20000);
        QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !tab->isLoading(), 20000);
        EXPECT_EQ(created.size(), c.works ? 1 : 0);
        EXPECT_EQ(bool(sheet.error()), !c.works);
        if (!c.works) {
            EXPECT_TRUE(userFacingDescription(sheet.error()).contains(u"title must not be empty"_s))
                << userFacingDescription(sheet.error()).toStdString();
        }
    }
    EXPECT_EQ(titles(tab->myTasks()), QStringList{u"Water the plants"_s});
}

TEST_F(TasksTest, TasksTabModelFinishesACreateWhoseSheetWentAndDropsOneWhoseTabWent)
{
    auto tab = loadedModel();
    const int loads = taskLoads();
    backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
    bool heard = false;
    {
        QObject sheet;
        CreateTaskBody body;
        body.title = u"Walk"_s;
        body.repeatType = u"once"_s;
        tab->createTask(body, &sheet, [&](std::exception_ptr) { heard = true; });
    }
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == 1, 20000);
    backend.releaseHeld();
    // The sheet is gone: nobody hears, the tab reloads all the same.
    QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !tab->isLoading(), 20000);
    EXPECT_FALSE(heard);

    // With the tab gone, the answer changes nothing.
    backend.script("POST", u"/tasks"_s, DevReply::json(QJsonObject{}).heldBack());
    QObject sheet;
    CreateTaskBody body;
    body.title = u"Swim"_s;
    body.repeatType = u"once"_s;
    tab->createTask(body, &sheet, [&](std::exception_ptr) { heard = true; });
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/tasks"_s) == 2, 20000);
    const int before = taskLoads();
    tab.reset();
    backend.releaseHeld();
    // A later request of the same client ends after the held answer came.
    auto later = api->getTasks();
    run(std::move(later));
    EXPECT_FALSE(heard);
    EXPECT_EQ(taskLoads(), before + 1);
}
