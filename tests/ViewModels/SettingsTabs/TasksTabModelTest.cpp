#include "TasksFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

TEST_F(TasksTest, TasksTabModelLoadsMineThenGivenAndIsLoadingUntilBothEnd)
{
    addTask(u"Read"_s, u"user-2"_s, me);
    addTask(u"Run"_s, me, u"user-2"_s);
    // The second list is held back: the first one alone does not end the load.
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{}));
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{encodeJson(backend.state().tasks.last())}).heldBack());
    TasksTabModel model({*api, TextLookup::keys()});
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(model.content().listArea, TasksTabContent::ListArea::loading);
    QM_ASSERT_EVENTUALLY(taskLoads() == 2, 20000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.isLoading());
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 20000);

    QStringList roles;
    for (const dev::DevRequest &request : backend.requests()) {
        if (request.path == u"/tasks"_s)
            roles.append(request.query);
    }
    EXPECT_EQ(roles, (QStringList{u"role=assignee"_s, u"role=assigner"_s}));
    // The scripted empty answer went to the user's own list.
    EXPECT_TRUE(model.myTasks().isEmpty());
    EXPECT_EQ(titles(model.assignedTasks()), QStringList{u"Run"_s});
    EXPECT_FALSE(model.loadError());
}

TEST_F(TasksTest, TasksTabModelChangesSegmentAndFilterWithoutARequest)
{
    addTask(u"Read"_s, u"user-2"_s, me);
    addTask(u"Run"_s, me, u"user-2"_s, 30, vocab::kTaskStatusCompleted);
    auto model = loadedModel();
    const int before = backend.requests().size();
    model->setSelectedStatus(u"pending"_s);
    EXPECT_EQ(titles(model->content().currentTasks), QStringList{u"Read"_s});
    model->setSelectedSegment(1);
    EXPECT_EQ(model->content().listArea, TasksTabContent::ListArea::empty);
    EXPECT_EQ(model->selectedStatus(), u"pending"_s);
    model->setSelectedStatus(u"all"_s);
    EXPECT_EQ(titles(model->content().currentTasks), QStringList{u"Run"_s});
    // A key no filter has is ignored.
    model->setSelectedStatus(u"completed"_s);
    EXPECT_EQ(model->selectedStatus(), u"all"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.requests().size(), before);
}

TEST_F(TasksTest, TasksTabModelCompletesAtOnceAndTakesTheServersCopyWithoutAReload)
{
    // The user's own task is in both lists: only the own list changes.
    const QString id = addTask(u"Tidy"_s, me, me).id;
    auto model = loadedModel();
    const int loads = taskLoads();
    QSignalSpy changed(model.get(), &TasksTabModel::contentChanged);

    model->completeTask(id);
    EXPECT_EQ(statusOf(model->myTasks(), id), u"completed"_s);
    EXPECT_EQ(statusOf(model->assignedTasks(), id), u"pending"_s);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(changed.size(), 1);

    QM_ASSERT_EVENTUALLY(model->myTasks().value(0).completedAt.has_value(), 20000);
    EXPECT_EQ(statusOf(model->myTasks(), id), u"completed"_s);
    EXPECT_EQ(statusOf(model->assignedTasks(), id), u"pending"_s);
    EXPECT_EQ(backend.requestCount("POST", u"/tasks/"_s + id + u"/complete"_s), 1);
    EXPECT_EQ(backend.requests().last().body, QByteArray("{}"));
    EXPECT_EQ(taskLoads(), loads);
}

TEST_F(TasksTest, TasksTabModelReloadsBothListsWhenACompleteFails)
{
    // The backend would complete a proof task sent {}: the refusal is scripted.
    QMTask &task = addTask(u"Photo of the room"_s, u"user-2"_s, me);
    task.requiresProof = true;
    const QString id = task.id;
    auto model = loadedModel();
    const int loads = taskLoads();
    backend.script("POST", u"/tasks/"_s + id + u"/complete"_s, DevReply::error(400, u"A proof is needed"_s));

    model->completeTask(id);
    EXPECT_EQ(statusOf(model->myTasks(), id), u"completed"_s);
    QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !model->isLoading(), 20000);
    EXPECT_EQ(statusOf(model->myTasks(), id), u"pending"_s);
    // The failed complete itself is shown nowhere.
    EXPECT_FALSE(model->loadError());
}

TEST_F(TasksTest, TasksTabModelReloadsAfterApproveAndRejectWhetherTheyWorkOrNot)
{
    const struct
    {
        const char *name;
        const char *step;
        bool fails;
        QLatin1StringView after;
    } cases[] = {
        {"approve", "approve", false, vocab::kTaskStatusApproved},
        {"approve refused", "approve", true, vocab::kTaskStatusCompleted},
        {"reject", "reject", false, vocab::kTaskStatusRejected},
        {"reject refused", "reject", true, vocab::kTaskStatusCompleted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addTask(QString::fromLatin1(c.name), me, u"user-2"_s, 30, vocab::kTaskStatusCompleted).id;
        auto model = loadedModel();
        const int loads = taskLoads();
        const QString path = u"/tasks/%1/%2"_s.arg(id, QString::fromLatin1(c.step));
        if (c.fails)
            backend.script("POST", path, DevReply::error(500, u"Busy"_s));
        if (QByteArray(c.step) == "approve")
            model->approveTask(id);
        else
            model->rejectTask(id);
        QM_ASSERT_EVENTUALLY(taskLoads() == loads + 2 && !model->isLoading(), 20000);
        EXPECT_EQ(statusOf(model->assignedTasks(), id), QString(c.after));
        for (const dev::DevRequest &request : backend.requests()) {
            if (request.path == path) {
                EXPECT_EQ(request.body, QByteArray(c.step) == "reject" ? QByteArray("{}") : QByteArray());
            }
        }
    }
}

TEST_F(TasksTest, TasksTabModelKeepsOnlyTheNewestLoadAndShowsAFailedOne)
{
    addTask(u"Fresh"_s, u"user-2"_s, me);
    QMTask stale;
    stale.id = u"stale"_s;
    stale.title = u"Stale"_s;
    stale.status = u"pending"_s;
    // The first load's first answer is held; the second load's is slow, so the
    // first load ends while the second still runs.
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{encodeJson(stale)}).heldBack());
    TasksTabModel model({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(taskLoads() == 1, 20000);
    backend.script(
        "GET", u"/tasks"_s,
        DevReply::json(QJsonArray{encodeJson(backend.state().tasks.first())}).after(std::chrono::milliseconds(400)));
    model.loadTasks();
    QM_ASSERT_EVENTUALLY(taskLoads() == 2, 20000);

    // What the model showed at each change, to see that the older answer
    // never reached the lists nor ended the placeholder.
    QList<QPair<bool, QStringList>> shown;
    QObject::connect(&model, &TasksTabModel::contentChanged, &model, [&] {
        shown.append({model.isLoading(), titles(model.myTasks())});
    });
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 20000);
    // The older load's own second request was sent all the same.
    QM_ASSERT_EVENTUALLY(taskLoads() == 4, 20000);
    EXPECT_EQ(titles(model.myTasks()), QStringList{u"Fresh"_s});
    ASSERT_FALSE(shown.isEmpty());
    for (const auto &[loading, titlesShown] : shown) {
        EXPECT_FALSE(titlesShown.contains(u"Stale"_s));
        if (!loading) {
            EXPECT_EQ(titlesShown, QStringList{u"Fresh"_s});
        }
    }

    // A load whose both lists fail keeps the failure for the view.
    backend.script("GET", u"/tasks"_s, DevReply::error(500, u"Down"_s));
    backend.script("GET", u"/tasks"_s, DevReply::error(500, u"Down"_s));
    model.loadTasks();
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 20000);
    EXPECT_TRUE(model.myTasks().isEmpty());
    EXPECT_TRUE(model.assignedTasks().isEmpty());
    EXPECT_TRUE(model.loadError());
    EXPECT_TRUE(model.content().showsLoadError);
}

TEST_F(TasksTest, TasksTabModelAsksNothingMoreOfAClientThatWentDuringTheLoad)
{
    // The client goes while the user's own list is on its way; that request
    // then runs out. The tab outlives it (its window is still closing): the
    // load ends with the failure instead of asking the client that is gone
    // for the second list.
    APIService::Options o = options();
    o.requestTimeout = std::chrono::milliseconds(300);
    api = signedInClient(std::move(o));
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{}).heldBack());
    TasksTabModel model({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(taskLoads() == 1, 20000);
    api.reset();

    QM_ASSERT_EVENTUALLY(!model.isLoading(), 20000);
    EXPECT_TRUE(model.loadError());
    EXPECT_TRUE(model.content().showsLoadError);
    QCoreApplication::processEvents();
    EXPECT_EQ(taskLoads(), 1);
}
