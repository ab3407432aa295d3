/*
 * Runs GuardianTaskSheetModel against the GuardianPair backend. The model requests
 * /tasks/templates as soon as it is made, and assign posts one task to the connection's tasks
 * route. Tests therefore script the templates reply before making the model, then wait for it
 * asynchronously. Success calls the created callback and emits finished; a failed assign or
 * template load is checked for what it leaves behind.
 */
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"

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

class GuardianTaskSheetModelTest : public GuardianPair
{
protected:
    // The rules passed in are the ones the sheet offers to unlock.
    std::unique_ptr<GuardianTaskSheetModel> makeModel(QList<GuardianBlockRule> rules = {})
    {
        return std::make_unique<GuardianTaskSheetModel>(GuardianTaskSheetModel::Deps{
            *parentApi, connectionId, std::move(rules), [this] { ++created; }, TextLookup::keys()});
    }
    QList<DevRequest> posted() const { return sent("POST", u"/guardian/connections/{id}/tasks"_s); }
    void scriptTemplates(DevReply reply) { backend.script("GET", u"/tasks/templates"_s, std::move(reply)); }
    // The second template has an empty description and no reward, to show that these overwrite
    // earlier values too.
    static DevReply templates()
    {
        return DevReply::json(QJsonDocument::fromJson(R"([
            {"emoji":"📚","title":"Read for an hour","description":"Any book","rewardMinutes":150,"category":"learning"},
            {"emoji":"🧹","title":"Tidy your room","description":"","rewardMinutes":0,"category":"home"}])")
                                  .array());
    }

    int created = 0;
};

TEST_F(GuardianTaskSheetModelTest, TemplatesAreTakenAsTheyAreAndKeepProofAndRule)
{
    scriptTemplates(templates());
    GuardianBlockRule rule;
    rule.id = u"r1"_s;
    rule.category = u"gaming"_s;
    rule.enabled = true;
    auto model = makeModel({rule});
    // The template list fills only once the asynchronous reply has been handled.
    QM_ASSERT_EVENTUALLY(model->content().templates.size() == 2, 10000);
    EXPECT_EQ(model->input().rewardMinutes, 15);

    model->setRequiresProof(true);
    // Proof and the unlock rule are set before choosing a template, to show that a template keeps
    // them.
    model->chooseUnlockRule(u"r1"_s);
    model->toggleTemplates();
    EXPECT_TRUE(model->content().showsTemplates);
    model->chooseTemplate(0);
    EXPECT_FALSE(model->content().showsTemplates);
    EXPECT_EQ(model->input().title, u"Read for an hour"_s);
    EXPECT_EQ(model->input().description, u"Any book"_s);
    EXPECT_EQ(model->input().rewardMinutes, 150);
    // The reward stays 150 while the slider shows its top of 120.
    EXPECT_EQ(model->content().sliderValue, 120);
    EXPECT_TRUE(model->input().requiresProof);
    EXPECT_EQ(model->input().unlocksRuleId, u"r1"_s);

    model->chooseTemplate(1);
    EXPECT_EQ(model->input().rewardMinutes, 0);
    // The template's empty description clears the one the first template set.
    EXPECT_EQ(model->input().description, QString());
    model->setRewardFromSlider(60);
    model->chooseQuickReward(45);
    EXPECT_EQ(model->input().rewardMinutes, 45);
    // Slider values off its steps or range are held to them.
    model->setRewardFromSlider(133);
    // 133 lies above the slider's top, so it is held to 120.
    EXPECT_EQ(model->input().rewardMinutes, 120);
}

TEST_F(GuardianTaskSheetModelTest, AssignSendsOnceAndCallsBackOnceOnSuccess)
{
    scriptTemplates(templates());
    auto model = makeModel();
    QSignalSpy finished(model.get(), &GuardianTaskSheetModel::finished);
    QM_ASSERT_EVENTUALLY(model->content().templates.size() == 2, 10000);
    // Without a title nothing is sent.
    model->assign();
    EXPECT_TRUE(posted().isEmpty()) << "no title, nothing sent";
    model->chooseTemplate(0);
    // Tab and no-break space around the title are trimmed in the request below.
    model->setTitle(u"\tRead for an hour\u00A0"_s);
    model->assign();
    // A second press while the first is in flight sends nothing more.
    model->assign();
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
    EXPECT_EQ(created, 1);
    const QList<DevRequest> requests = posted();
    ASSERT_EQ(requests.size(), 1);
    // Description and emoji come from the chosen template, and requiresProof is false by default.
    EXPECT_EQ(requests[0].jsonObject(),
              QJsonDocument::fromJson(R"({"title":"Read for an hour","description":"Any book","emoji":"📚",
                  "rewardMinutes":150,"repeatType":"once","requiresProof":false})")
                  .object());
}

TEST_F(GuardianTaskSheetModelTest, AFailedAssignKeepsWhatWasTyped)
{
    // Scripts this connection's tasks route to answer 503.
    backend.script("POST", u"/guardian/connections/%1/tasks"_s.arg(connectionId), DevReply::error(503, u"Try later"_s));
    auto model = makeModel();
    QSignalSpy ended(model.get(), &GuardianTaskSheetModel::workEnded);
    model->setTitle(u"Walk the dog"_s);
    model->assign();
    QM_ASSERT_EVENTUALLY(ended.count() == 1, 10000);
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(model->content().failure);
    // After the failure Assign is enabled again and the title is kept, ready for a retry.
    EXPECT_TRUE(model->content().assignEnabled);
    EXPECT_EQ(model->input().title, u"Walk the dog"_s);
}

TEST_F(GuardianTaskSheetModelTest, AFailedOrLateTemplateLoadLeavesTheListEmpty)
{
    scriptTemplates(DevReply::error(500, u"No templates today"_s));
    auto failed = makeModel();
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/tasks/templates"_s) == 1, 10000);
    // The short wait lets the error reply be handled before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(failed->content().templates.isEmpty());
    // A failed template load does not set the sheet's failure flag.
    EXPECT_FALSE(failed->content().failure);

    // The reply is held by the backend until releaseHeld.
    scriptTemplates(templates().heldBack());
    auto late = makeModel();
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/tasks/templates"_s) == 2, 10000);
    // Stopping before the release means the reply that arrives later must be ignored.
    late->stopLoading();
    backend.releaseHeld();
    QTest::qWait(100);
    EXPECT_TRUE(late->content().templates.isEmpty());
}

} // namespace
