/*
 * Tests GuardianUserCardModel against an in-process dev backend that holds a parent and the
 * children linked to it. Each test writes tasks straight into the backend state and fetches the
 * controlled users through the parent's API. It then builds a card, either directly from its Deps
 * or through GuardianDashboardModel, and waits for the card's asynchronous loads with
 * QM_ASSERT_EVENTUALLY. backend.script replaces the next replies for a path: heldBack() keeps a
 * reply back until releaseHeld(), and error() makes the request fail. The tests check which
 * requests expanding a card sends, how the task and activity replies are ordered, and what a
 * dashboard refresh leaves alone.
 */
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"

#include "Models/Vocabulary.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"

#include "support/FakeDesktopActions.h"
#include "support/TwoUserFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

namespace {

// Adds the task and card helpers to the two-user fixture, which provides backend, parent, kid,
// person(), link() and run().
class GuardianUserCardModelTest : public TwoUserTest
{
protected:
    // A task in the backend, given by the parent.
    QString addTask(const QString &title, const QString &assignee, QLatin1StringView status)
    {
        // The body is filled in by hand and handed to the backend state, so the task exists
        // without any request going through the API.
        CreateTaskBody body;
        body.title = title;
        body.rewardMinutes = 15;
        body.repeatType = vocab::kRepeatOnce;
        // The parent is always the assigner. The status is written afterwards because addTask
        // takes none, and the caller can then place the task in any state.
        QMTask &task = backend.state().addTask(body, parent->id, assignee);
        task.status = status;
        return task.id;
    }
    std::unique_ptr<GuardianUserCardModel> card(const ControlledUserSummary &user, bool expanded)
    {
        // The card gets the parent's API, clock and scheduler, so its requests and timers run
        // against the same backend and fake time as the fixture.
        return std::make_unique<GuardianUserCardModel>(GuardianUserCardModel::Deps{.api = parent->api(),
                                                                                   .clock = parent->store.clock,
                                                                                   .scheduler = parent->store.scheduler,
                                                                                   .text = TextLookup::keys()},
                                                       user, expanded);
    }
    // Keeps the model's order, so comparing the result checks the order of the tasks as well as
    // which tasks are present.
    static QStringList titles(const QList<QMTask> &tasks)
    {
        QStringList t;
        for (const QMTask &task : tasks)
            t.append(task.title);
        return t;
    }
};

} // namespace

// Pending and completed tasks count as open, while approved and rejected ones do not. Each card
// shows only the tasks of its own user, in the order the backend created them, so "kid pending 2",
// added last, comes last.
TEST_F(GuardianUserCardModelTest, PendingTasksAreThisUsersOpenOnesInTheBackendsOrder)
{
    auto other = person(u"kid-2"_s, u"lou@example.com"_s, u"Lou"_s);
    link(*parent, *kid);
    link(*parent, *other);
    // Nine tasks, mixing both users and all four statuses, so the filter is tested on both the
    // user and the status.
    const struct
    {
        const char *title;
        bool forKid;
        QLatin1StringView status;
    } tasks[] = {
        {"kid pending", true, vocab::kTaskStatusPending},    {"kid completed", true, vocab::kTaskStatusCompleted},
        {"kid approved", true, vocab::kTaskStatusApproved},  {"kid rejected", true, vocab::kTaskStatusRejected},
        {"lou pending", false, vocab::kTaskStatusPending},   {"lou completed", false, vocab::kTaskStatusCompleted},
        {"lou approved", false, vocab::kTaskStatusApproved}, {"lou rejected", false, vocab::kTaskStatusRejected},
        {"kid pending 2", true, vocab::kTaskStatusPending},
    };
    for (const auto &t : tasks)
        addTask(QString::fromLatin1(t.title), t.forKid ? kid->id : other->id, t.status);

    const QList<ControlledUserSummary> users = run(parent->api().getControlledUsers());
    // Both children are linked to the parent, so exactly two summaries are expected, in whatever
    // order the backend returns them.
    ASSERT_EQ(users.size(), 2);
    for (const ControlledUserSummary &user : users) {
        SCOPED_TRACE(user.displayName.value_or(QString()).toStdString());
        auto model = card(user, true);
        // The tasks load asynchronously after construction, so the test waits up to 20000 ms for
        // the first non-empty list before comparing it.
        QM_ASSERT_EVENTUALLY(!model->pendingTasks().isEmpty(), 20000);
        const QStringList expected = user.userId == kid->id
            ? QStringList{u"kid pending"_s, u"kid completed"_s, u"kid pending 2"_s}
            : QStringList{u"lou pending"_s, u"lou completed"_s};
        EXPECT_EQ(titles(model->pendingTasks()), expected);
    }
    // The tasks are asked for with the one role parameter.
    const auto asked = std::find_if(backend.requests().cbegin(), backend.requests().cend(),
                                    [](const dev::DevRequest &r) { return r.path == u"/tasks"_s; });
    ASSERT_NE(asked, backend.requests().cend());
    EXPECT_EQ(asked->query, u"role=assigner"_s);
}

// When the activity reply arrives before the tasks reply, the activity stays hidden until the
// tasks reply lands. A failed request clears only the list it was loading, not the other one.
TEST_F(GuardianUserCardModelTest, ActivityAnsweringFirstWaitsForTheTasksAndEachFailureEmptiesOnlyItsList)
{
    link(*parent, *kid);
    addTask(u"Read"_s, kid->id, vocab::kTaskStatusPending);
    const ControlledUserSummary user = run(parent->api().getControlledUsers()).first();
    // One event in the log.
    run(parent->api().setDailyLimit(user.id, 90));
    const QString activityPath = u"/guardian/connections/"_s + user.id + u"/activity"_s;

    // The held-back /tasks reply is an empty array, so once it is released the pending list is
    // empty even though the backend holds a pending task.
    backend.script("GET", u"/tasks"_s, DevReply::json(QJsonArray{}).heldBack());
    auto model = card(user, true);
    // Both requests must have been sent before the test checks that the activity is still hidden.
    QM_ASSERT_EVENTUALLY(
        backend.requestCount("GET", activityPath) == 1 && backend.requestCount("GET", u"/tasks"_s) == 1, 20000);
    // Gives the activity reply 100 ms to arrive, so its absence from the model is not just a reply
    // still on its way.
    QTest::qWait(100);
    // The activity is there but waits its turn.
    EXPECT_TRUE(model->activityEvents().isEmpty());
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!model->activityEvents().isEmpty(), 20000);
    EXPECT_TRUE(model->pendingTasks().isEmpty());

    // A new expansion: the tasks come, the activity fails.
    model->setExpanded(false);
    backend.script("GET", activityPath, DevReply::error(500, u"No"_s));
    model->setExpanded(true);
    QM_ASSERT_EVENTUALLY(model->pendingTasks().size() == 1, 20000);
    // The activity list is cleared by its own failure, while the task list from the same load
    // stays filled.
    QM_EXPECT_EVENTUALLY(model->activityEvents().isEmpty(), 20000);
}

// A card created collapsed sends no request. Expanding it sends exactly two: the tasks request and
// the activity request seen in the previous test.
TEST_F(GuardianUserCardModelTest, ACollapsedCardSendsNothing)
{
    link(*parent, *kid);
    const ControlledUserSummary user = run(parent->api().getControlledUsers()).first();
    // Clears the requests logged while fetching the users, so the count starts from zero.
    backend.clearRequests();
    auto model = card(user, false);
    QTest::qWait(200);
    EXPECT_TRUE(backend.requests().isEmpty());
    model->setExpanded(true);
    QM_EXPECT_EVENTUALLY(backend.requests().size() == 2, 20000);
}

// A dashboard refresh keeps the same card object and updates its user summary. It leaves the
// card's locally edited limit and message, its loaded lists and its expanded state as they were.
TEST_F(GuardianUserCardModelTest, ARefreshKeepsTheCardItsLocalValuesAndItsLists)
{
    link(*parent, *kid);
    addTask(u"Read"_s, kid->id, vocab::kTaskStatusPending);
    FakeDesktopActions desktop;
    GuardianDashboardModel dashboard({.state = parent->state(),
                                      .api = parent->api(),
                                      .clock = parent->store.clock,
                                      .scheduler = parent->store.scheduler,
                                      .desktop = desktop,
                                      .text = TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(dashboard.cards().size() == 1, 20000);
    GuardianUserCardModel *card = dashboard.cards().first();
    const QString id = card->user().id;
    // Expanding through the dashboard starts the card's detail loads.
    dashboard.toggleExpanded(id);
    QM_ASSERT_EVENTUALLY(card->pendingTasks().size() == 1, 20000);
    const double seededLimit = card->dailyLimit();

    // Elsewhere, the limit and the message change.
    run(kid->api().getSharingConnections());
    run(parent->api().setDailyLimit(id, 45));
    GuardianConnectionSettings settings;
    settings.customBlockMessage = u"Homework first"_s;
    run(parent->api().updateConnectionSettings(id, settings));
    // Any new /tasks request would now fail and empty the list, so a list that still holds one
    // task proves the refresh loaded no details.
    backend.script("GET", u"/tasks"_s, DevReply::error(500, u"No"_s));
    dashboard.refresh();
    // The summary showing the new limit is the sign that the refresh has finished.
    QM_ASSERT_EVENTUALLY(card->user().dailyLimit == 45, 20000);
    EXPECT_EQ(dashboard.cards().first(), card);
    // The card's own limit keeps the value it was seeded with on expansion, even though the
    // summary now says 45.
    EXPECT_EQ(card->dailyLimit(), seededLimit);
    EXPECT_TRUE(card->customMessage().isEmpty());
    EXPECT_EQ(card->user().customBlockMessage, u"Homework first"_s);
    // A refresh loads no details: the list stays.
    EXPECT_EQ(card->pendingTasks().size(), 1);
    EXPECT_TRUE(card->isExpanded());
}
