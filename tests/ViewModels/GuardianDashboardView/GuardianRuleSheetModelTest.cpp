/*
 * Drives GuardianRuleSheetModel against the development backend that GuardianPair supplies,
 * through its step, mode and category changes and its create call. create posts one rule to the
 * connection's rules route; success calls the created callback and emits finished, while a
 * scripted server error leaves the input and the callback untouched and marks a failure. A domain
 * line that fails the website check blocks the send and is reported by its index. Replies arrive
 * asynchronously, so tests wait with QM_ASSERT_EVENTUALLY or processEvents before reading the
 * outcome.
 */
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"

#include "GuardianPair.h"
#include "support/Eventually.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class GuardianRuleSheetModelTest : public GuardianPair
{
protected:
    // The callback counts how often the model reports a rule created, so tests can assert it ran
    // exactly once, or not at all.
    std::unique_ptr<GuardianRuleSheetModel> makeModel()
    {
        return std::make_unique<GuardianRuleSheetModel>(GuardianRuleSheetModel::Deps{
            *parentApi, installed, connectionId, [this] { ++created; }, TextLookup::keys()});
    }
    // Requests are looked up by the route template, with {id} standing for the connection.
    QList<DevRequest> posted() const { return sent("POST", u"/guardian/connections/{id}/rules"_s); }

    int created = 0;
};

TEST_F(GuardianRuleSheetModelTest, ReadsTheCatalogueOnceAndKeepsEverythingAcrossStepsAndModes)
{
    auto model = makeModel();
    QStringList names;
    for (const InstalledApp &app : model->input().installedApps)
        names << app.name;
    // In the input, the installed names read Files, Firefox, Visual Studio Code.
    EXPECT_EQ(names, (QStringList{u"Files"_s, u"Firefox"_s, u"Visual Studio Code"_s}));

    // The custom name, the chosen app and the typed domains must all survive back, a new category
    // and a change of mode.
    model->chooseCategory(u"custom"_s);
    model->setCustomName(u"Evenings"_s);
    model->next();
    model->toggleApp(u"code"_s);
    model->chooseMode(u"domains"_s);
    model->setCustomDomains(u"a.example"_s);
    model->back();
    model->chooseCategory(u"news"_s);
    // The name is hidden once the category is news, yet it is still kept in the input.
    EXPECT_FALSE(model->content().showsCustomName);
    model->next();
    EXPECT_EQ(model->input().customName, u"Evenings"_s);
    EXPECT_EQ(model->input().selectedApps, QSet<QString>{u"code"_s});
    EXPECT_EQ(model->input().customDomains, u"a.example"_s);
}

TEST_F(GuardianRuleSheetModelTest, CreateSendsOneRuleAndCallsBackOnceOnSuccess)
{
    auto model = makeModel();
    QSignalSpy finished(model.get(), &GuardianRuleSheetModel::finished);
    model->next();
    model->toggleApp(u"org.mozilla.firefox"_s);
    // The search hides Firefox from the list, but it stays chosen and is sent.
    model->setAppSearchText(u"files"_s);
    model->create();
    // A second create while the first is in flight must send nothing more.
    model->create();
    EXPECT_FALSE(model->content().createEnabled);
    EXPECT_TRUE(model->isWorking());
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(model->isWorking());
    // Until the sheet has closed it stays disabled: one presentation, one rule.
    EXPECT_FALSE(model->content().createEnabled);
    // A press after success is ignored; processEvents gives any request it might start the chance
    // to go out before the count below.
    model->create();
    QCoreApplication::processEvents();

    const QList<DevRequest> requests = posted();
    ASSERT_EQ(requests.size(), 1);
    // No category was chosen, so the default social_media is sent.
    EXPECT_EQ(requests[0].jsonObject(),
              QJsonDocument::fromJson(R"({"category":"social_media","enabled":true,"customDomains":[],
                  "customApps":{"macos":[{"bundleId":"org.mozilla.firefox","name":"Firefox"}]}})")
                  .object());
}

TEST_F(GuardianRuleSheetModelTest, AFailureKeepsTheInputAndCallsNothingBack)
{
    // Scripts this connection's rules route to answer 500.
    backend.script("POST", u"/guardian/connections/%1/rules"_s.arg(connectionId),
                   DevReply::error(500, u"The rules store is down"_s));
    auto model = makeModel();
    QSignalSpy finished(model.get(), &GuardianRuleSheetModel::finished);
    QSignalSpy ended(model.get(), &GuardianRuleSheetModel::workEnded);
    model->next();
    model->chooseMode(u"domains"_s);
    model->setCustomDomains(u"casino.example"_s);
    model->create();
    // finished never comes on failure, so the test waits for workEnded instead.
    QM_ASSERT_EVENTUALLY(ended.count() == 1, 10000);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(model->content().failure);
    EXPECT_TRUE(model->content().createEnabled);
    // The typed domains are kept, so a retry needs no retyping.
    EXPECT_EQ(model->input().customDomains, u"casino.example"_s);

    // Trying again clears the failure and goes through.
    model->create();
    // The failure clears as soon as the press starts, before any reply.
    EXPECT_FALSE(model->content().failure);
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
    EXPECT_EQ(created, 1);
    // Both the failed request and the retried one reached the backend.
    EXPECT_EQ(posted().size(), 2);
}

TEST_F(GuardianRuleSheetModelTest, ALineThatIsNoWebsiteIsNeverSent)
{
    auto model = makeModel();
    QSignalSpy finished(model.get(), &GuardianRuleSheetModel::finished);
    model->next();
    model->chooseMode(u"domains"_s);
    model->setCustomDomains(u"casino.example\nhttp://"_s);
    model->create();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isWorking());
    // invalidWebsiteLines holds the zero-based index of each rejected line, here 1 for the second
    // line, and nothing is sent.
    EXPECT_EQ(model->content().invalidWebsiteLines, QList<int>{1});

    // Mended, the same press sends it.
    model->setCustomDomains(u"casino.example\nhttp://poker.example"_s);
    model->create();
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
    ASSERT_EQ(posted().size(), 1);
    // Both lines of the mended text are sent as domains.
    EXPECT_EQ(posted()[0].jsonObject().value(u"customDomains"_s).toArray().size(), 2);
}

} // namespace
