/*
 * Tests the guardian dashboard against the development backend, with a parent and a kid linked to
 * each other. Each test builds a dashboard for one person with dashboard(), often waits out its
 * first load with loaded(), then scripts, fails or holds backend replies. It counts requests by
 * method and path to see what the model sent, and compares what the model and the person's store
 * kept. A load fetches three things: the controlled users, the person's own sharing code and the
 * connections. The tests check that these three apply together and in a fixed order, and that
 * failed, stale or orphaned answers leave earlier values untouched.
 */
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"

#include "Models/Vocabulary.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"

#include "support/FakeDesktopActions.h"
#include "support/TwoUserFixture.h"

#include <QJsonArray>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

namespace {

class GuardianDashboardModelTest : public TwoUserTest
{
protected:
    // Wires a new dashboard to who's state, client, clock and scheduler, the shared fake desktop
    // and TextLookup::keys(), which renders each text as its key, as the expected texts below
    // show. Construction alone starts the first load: tests count its requests without calling
    // refresh().
    std::unique_ptr<GuardianDashboardModel> dashboard(Person &who)
    {
        return std::make_unique<GuardianDashboardModel>(GuardianDashboardModel::Deps{
            who.state(), who.api(), who.store.clock, who.store.scheduler, desktop, TextLookup::keys()});
    }
    // Made and loaded once.
    std::unique_ptr<GuardianDashboardModel> loaded(Person &who)
    {
        auto model = dashboard(who);
        // Waits up to 20 seconds for the first load. A timeout is a non-fatal failure, and the
        // model is still returned so the test can go on.
        const bool done = QTest::qWaitFor([&] { return !model->isLoading(); }, 20000);
        EXPECT_TRUE(done);
        return model;
    }
    int requests(const char *method, const char *path) const
    {
        // Counts every request the backend has recorded for the method and exact path, including
        // ones sent before the model existed unless they were cleared. Tests therefore compare
        // counts against a value taken earlier.
        return backend.requestCount(method, QString::fromLatin1(path));
    }
    static QStringList ids(const GuardianDashboardModel &model)
    {
        QStringList ids;
        // Keeps the model's order, so comparing lists also checks the order.
        for (const ControlledUserSummary &user : model.controlledUsers())
            ids.append(user.id);
        return ids;
    }

    // Handed to every dashboard; tests read its copied list to see what copyCode() put on the
    // clipboard.
    FakeDesktopActions desktop;
};

} // namespace

TEST_F(GuardianDashboardModelTest, LoadsUsersCodeAndConnectionsForEachSide)
{
    // The id that link() returns is the id the parent's list must show for the controlled user.
    const QString connection = link(*parent, *kid);
    const SharingCode kidCode = run(kid->api().getMySharingCode()).value();

    auto parentView = loaded(*parent);
    EXPECT_EQ(ids(*parentView), QStringList{connection});
    EXPECT_EQ(parentView->controlledUsers().first().displayName, u"Kim"_s);
    // The parent has no code: the backend's 404 reads as none.
    EXPECT_FALSE(parentView->myCode());
    EXPECT_EQ(parentView->content().listArea, GuardianDashboardContent::ListArea::cards);
    // Loading also writes the connections into the person's store, not only into the view.
    ASSERT_EQ(parent->state().sharingConnections().size(), 1);
    // The parent is the controller: nobody controls them.
    EXPECT_TRUE(parentView->content().controllers.isEmpty());

    // The same link seen from the kid's side: nothing controlled, a code, and Pat as controller.
    auto kidView = loaded(*kid);
    EXPECT_TRUE(kidView->controlledUsers().isEmpty());
    EXPECT_EQ(kidView->content().listArea, GuardianDashboardContent::ListArea::empty);
    ASSERT_TRUE(kidView->myCode());
    EXPECT_EQ(kidView->myCode()->code, kidCode.code);
    ASSERT_EQ(kidView->content().controllers.size(), 1);
    EXPECT_EQ(kidView->content().controllers.first().name, u"Pat"_s);
}

TEST_F(GuardianDashboardModelTest, AppliesUsersCodeAndConnectionsInThatOrderWhateverAnswersFirst)
{
    link(*parent, *kid);
    // Holding back the users reply lets the code and the connections answer first.
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(QJsonArray{}).heldBack());
    // The parent gets a code so that its arrival would be visible.
    run(parent->api().generateSharingCode());
    auto model = dashboard(*parent);
    // The code and the connections have answered; they wait for the users.
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/connections") == 1 && requests("GET", "/sharing/my-code") == 1,
                         20000);
    // A short pause gives any early apply time to show before the checks.
    QTest::qWait(100);
    EXPECT_FALSE(model->myCode());
    EXPECT_TRUE(parent->state().sharingConnections().isEmpty());
    EXPECT_TRUE(model->isLoading());

    // Once the users answer, all three apply at once: an empty list, the code, and the one
    // connection in the store.
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 20000);
    EXPECT_TRUE(model->controlledUsers().isEmpty());
    EXPECT_TRUE(model->myCode());
    EXPECT_EQ(parent->state().sharingConnections().size(), 1);
}

TEST_F(GuardianDashboardModelTest, AFailedLoadKeepsWhatItsFieldHeld)
{
    const QString connection = link(*parent, *kid);
    run(parent->api().generateSharingCode());
    // Each case fails one of the three fetches on refresh, while the other two succeed.
    const struct
    {
        const char *name;
        const char *path;
    } cases[] = {
        {"users", "/sharing/controlled-users"},
        {"code", "/sharing/my-code"},
        {"connections", "/sharing/connections"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model per case, fully loaded, so the values the failure must keep are known.
        // This load must succeed, so the scripted error below can only have answered one request.
        auto model = loaded(*parent);
        ASSERT_EQ(ids(*model), QStringList{connection});
        ASSERT_TRUE(model->myCode());
        const QString code = model->myCode()->code;
        ASSERT_EQ(parent->state().sharingConnections().size(), 1);

        backend.script("GET", QString::fromLatin1(c.path), DevReply::error(500, u"Down for a moment"_s));
        // The connections count marks that the refresh has run: it rises by one whichever fetch
        // fails.
        const int before = requests("GET", "/sharing/connections");
        model->refresh();
        QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/connections") == before + 1 && !model->isLoading(), 20000);
        // Lets any late apply happen before checking that nothing changed.
        QTest::qWait(50);
        EXPECT_EQ(ids(*model), QStringList{connection});
        ASSERT_TRUE(model->myCode());
        EXPECT_EQ(model->myCode()->code, code);
        EXPECT_EQ(parent->state().sharingConnections().size(), 1);
    }
}

TEST_F(GuardianDashboardModelTest, AFailedFirstLoadShowsTheEmptyStateAndNoCodeWithoutAMessage)
{
    link(*parent, *kid);
    // All three fetches fail on the very first load, so there is nothing earlier to keep.
    for (const char *path : {"/sharing/controlled-users", "/sharing/my-code", "/sharing/connections"})
        backend.script("GET", QString::fromLatin1(path), DevReply::error(503, u"Maintenance"_s));
    auto model = loaded(*parent);
    EXPECT_EQ(model->content().listArea, GuardianDashboardContent::ListArea::empty);
    EXPECT_FALSE(model->content().hasCode);
    EXPECT_TRUE(model->content().controllers.isEmpty());
    // Load failures do not raise the error that linkWithCode() shows.
    EXPECT_FALSE(model->content().showsLinkError);
}

TEST_F(GuardianDashboardModelTest, AnOlderRefreshAnsweringLastChangesNothing)
{
    const QString connection = link(*parent, *kid);
    auto model = loaded(*parent);
    // The first refresh's users and connections are held: the old world, before a disconnect.
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(QJsonArray{}).heldBack());
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(QJsonArray{}).heldBack());
    model->refresh();
    // A count of 2 means the first refresh has sent its request; the initial load made the first
    // one.
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/connections") == 2, 20000);
    // The scripts held one request each, so this second refresh gets the current answers.
    model->refresh();
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/connections") == 3, 20000);
    QTest::qWait(100);
    // The first refresh's empty answers now arrive last and must be dropped, so the list and the
    // store still hold the connection.
    backend.releaseHeld();
    QTest::qWait(300);
    EXPECT_EQ(ids(*model), QStringList{connection});
    EXPECT_EQ(parent->state().sharingConnections().size(), 1);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(GuardianDashboardModelTest, ThePlaceholderShowsOnlyWhileTheListIsEmpty)
{
    link(*parent, *kid);
    auto model = loaded(*parent);
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(QJsonArray{}).heldBack());
    // Users are already listed, so the refresh keeps the cards and does not report loading.
    model->refresh();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->content().listArea, GuardianDashboardContent::ListArea::cards);
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/controlled-users") == 2, 20000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model->controlledUsers().isEmpty(), 20000);
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 20000);
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(QJsonArray{}).heldBack());
    // The list is now empty, so a refresh shows loading in the list area instead of the empty
    // placeholder.
    model->refresh();
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->content().listArea, GuardianDashboardContent::ListArea::loading);
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/controlled-users") == 3, 20000);
    backend.releaseHeld();
    QM_EXPECT_EVENTUALLY(!model->isLoading(), 20000);
}

TEST_F(GuardianDashboardModelTest, OneCardIsExpandedAndItsIdOutlivesAListWithoutTheUser)
{
    // A second person linked to the parent, so the dashboard has two cards.
    auto third = person(u"kid-2"_s, u"lou@example.com"_s, u"Lou"_s);
    const QString a = link(*parent, *kid);
    const QString b = link(*parent, *third);
    auto model = loaded(*parent);
    ASSERT_EQ(model->cards().size(), 2);
    // QPointer becomes null when its card object is destroyed; the test uses this to see which
    // cards were dropped.
    QPointer<GuardianUserCardModel> cardA = model->card(a);
    QPointer<GuardianUserCardModel> cardB = model->card(b);

    // Expanding one card collapses the other; toggling the expanded card collapses it and clears
    // the id.
    model->toggleExpanded(a);
    EXPECT_TRUE(cardA->isExpanded());
    model->toggleExpanded(b);
    EXPECT_FALSE(cardA->isExpanded());
    EXPECT_TRUE(cardB->isExpanded());
    model->toggleExpanded(b);
    EXPECT_FALSE(cardB->isExpanded());
    EXPECT_FALSE(model->expandedUserId());

    model->toggleExpanded(a);
    // A list without A: its card goes, the id stays.
    const QJsonArray onlyB{encodeJson(model->card(b)->user())};
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(onlyB));
    model->refresh();
    QM_ASSERT_EVENTUALLY(model->cards().size() == 1, 20000);
    EXPECT_EQ(model->expandedUserId(), a);
    QM_ASSERT_EVENTUALLY(cardA.isNull(), 20000);
    EXPECT_FALSE(cardB.isNull());

    // A's activity loads are counted before A returns, so one new load can be seen.
    const int activityLoads = requests("GET", qPrintable(u"/guardian/connections/"_s + a + u"/activity"_s));
    // This refresh is not scripted and lists both users again; A's card comes back expanded
    // because its id was kept.
    model->refresh();
    QM_ASSERT_EVENTUALLY(model->cards().size() == 2, 20000);
    ASSERT_TRUE(model->card(a));
    EXPECT_TRUE(model->card(a)->isExpanded());
    // Back and expanded: it loads its lists.
    QM_EXPECT_EVENTUALLY(
        requests("GET", qPrintable(u"/guardian/connections/"_s + a + u"/activity"_s)) == activityLoads + 1, 20000);
}

TEST_F(GuardianDashboardModelTest, ADashboardDestroyedWithItsLoadsHeldChangesNothing)
{
    link(*parent, *kid);
    // Answers that would change the store, were they heard.
    const QJsonArray listed{encodeJson(run(parent->api().getSharingConnections()).first())};
    backend.script("GET", u"/sharing/controlled-users"_s, DevReply::json(QJsonArray{}).heldBack());
    backend.script("GET", u"/sharing/my-code"_s, DevReply::error(404, u"None"_s).heldBack());
    backend.script("GET", u"/sharing/connections"_s, DevReply::json(listed).heldBack());
    auto model = dashboard(*parent);
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/connections") == 2 && requests("GET", "/sharing/my-code") == 1
                             && requests("GET", "/sharing/controlled-users") == 1,
                         20000);
    // The model goes away while all three replies are held; their answers must not reach the
    // store.
    model.reset();
    backend.releaseHeld();
    QTest::qWait(300);
    EXPECT_TRUE(parent->state().sharingConnections().isEmpty());
}

TEST_F(GuardianDashboardModelTest, LinkSendsTheCodeAsTypedClearsTheFieldAndReloads)
{
    const SharingCode code = run(kid->api().generateSharingCode());
    auto model = loaded(*parent);
    // Padded with blanks and lower-cased. The model must send it exactly as typed, and the backend
    // still accepts it.
    const QString typed = u"  "_s + code.code.toLower() + u"\t"_s;
    model->setLinkCode(typed);
    ASSERT_TRUE(model->content().canConnect);
    model->linkWithCode();
    // A second press while the first link runs sends nothing.
    EXPECT_FALSE(model->content().canConnect);
    // A second press, which the checks below show sent nothing.
    model->linkWithCode();
    QM_ASSERT_EVENTUALLY(model->controlledUsers().size() == 1, 20000);
    EXPECT_EQ(requests("POST", "/sharing/link"), 1);
    const auto sent = std::find_if(backend.requests().cbegin(), backend.requests().cend(),
                                   [](const dev::DevRequest &r) { return r.path == u"/sharing/link"_s; });
    ASSERT_NE(sent, backend.requests().cend());
    // The request body holds the code alone, exactly as typed.
    EXPECT_EQ(sent->jsonObject().value(u"code"_s).toString(), typed);
    EXPECT_EQ(sent->jsonObject().size(), 1);
    // A successful link clears the typed code and any error.
    EXPECT_TRUE(model->linkCode().isEmpty());
    EXPECT_FALSE(model->linkError());
}

TEST_F(GuardianDashboardModelTest, AFailedLinkKeepsTheCodeAndShowsTheServersMessage)
{
    auto model = loaded(*parent);
    // A code the backend does not know.
    model->setLinkCode(u"ZZZZZZ"_s);
    model->linkWithCode();
    QM_ASSERT_EVENTUALLY(model->linkError() != nullptr, 20000);
    EXPECT_TRUE(model->content().showsLinkError);
    // The server's message is one the texts know: it is said in their words.
    EXPECT_EQ(model->content().linkErrorText, u"errors.generic errors.sharingCodeUnknown"_s);
    EXPECT_EQ(model->linkCode(), u"ZZZZZZ"_s);
    // After the failure the connect button is enabled again for another try.
    EXPECT_TRUE(model->content().canConnect);
    // The next try clears the message at once.
    model->linkWithCode();
    EXPECT_FALSE(model->content().showsLinkError);
}

TEST_F(GuardianDashboardModelTest, GenerateShowsTheNewCodeCopyPutsExactlyItAndAFailureClearsIt)
{
    auto model = loaded(*parent);
    // With no code yet, copy puts nothing on the clipboard.
    model->copyCode();
    EXPECT_TRUE(desktop.copied.isEmpty());
    model->generateCode();
    QM_ASSERT_EVENTUALLY(model->myCode().has_value(), 20000);
    // Once there is a code, the button offers to regenerate it.
    EXPECT_EQ(model->content().generateText, u"common.regenerate"_s);
    model->copyCode();
    EXPECT_EQ(desktop.copied, QStringList{model->myCode()->code});

    // A failed regenerate clears the shown code and sets the button back to generate.
    backend.script("POST", u"/sharing/generate"_s, DevReply::error(500, u"No"_s));
    model->generateCode();
    QM_ASSERT_EVENTUALLY(!model->myCode().has_value(), 20000);
    EXPECT_EQ(model->content().generateText, u"common.generate"_s);
}

TEST_F(GuardianDashboardModelTest, AFailedDisconnectStillReloads)
{
    link(*parent, *kid);
    // The kid's dashboard, where the parent is listed as a controller who can be disconnected.
    auto model = loaded(*kid);
    ASSERT_EQ(model->content().controllers.size(), 1);
    const QString id = model->content().controllers.first().id;
    backend.script("DELETE", u"/sharing/connections/"_s + id, DevReply::error(500, u"No"_s));
    // The count of users fetches marks the reload that follows even a failed disconnect.
    const int before = requests("GET", "/sharing/controlled-users");
    model->disconnect(id);
    QM_ASSERT_EVENTUALLY(requests("GET", "/sharing/controlled-users") == before + 1, 20000);
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 20000);
    // The failed delete kept the connection, so the reload still lists the controller.
    EXPECT_EQ(model->content().controllers.size(), 1);
    // An id the backend never listed is not sent.
    model->disconnect(u"not-listed"_s);
    QTest::qWait(100);
    EXPECT_EQ(requests("DELETE", "/sharing/connections/not-listed"), 0);
}

TEST_F(GuardianDashboardModelTest, FiftyUsersCostThreeRequestsPerRefreshAndNonePerCardUntilOneExpands)
{
    QStringList linked;
    for (int i = 0; i < 50; ++i) {
        auto someone = person(u"many-%1"_s.arg(i), u"many%1@example.com"_s.arg(i), u"Many %1"_s.arg(i));
        linked.append(link(*parent, *someone));
    }
    // Drops the linking requests so the totals below count only the dashboard's.
    backend.clearRequests();
    auto model = loaded(*parent);
    ASSERT_EQ(model->cards().size(), 50);
    model->refresh();
    // Six requests: three for the first load and three for the refresh, none for any of the 50
    // cards.
    QM_ASSERT_EVENTUALLY(backend.requests().size() == 6, 20000);
    QTest::qWait(200);
    // The wait shows that no per-card request arrives late.
    EXPECT_EQ(backend.requests().size(), 6);
    model->toggleExpanded(linked[7]);
    // Expanding one card adds exactly two requests, for that card's own lists.
    QM_EXPECT_EVENTUALLY(backend.requests().size() == 8, 20000);
}
