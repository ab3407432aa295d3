/*
 * Drives CreateRuleModel against the RuleSheetTest fixture's shared state, installed-app
 * catalogue, clock, monitor and development backend. The model reads the catalogue when made and
 * moves between steps only as far as CreateRuleContent allows. On create it puts the rule into the
 * shared state and the monitor at once, then posts it to /block-rules and emits finished when that
 * succeeds. The tests check this early save, a failure that leaves no rule behind while keeping
 * every choice, and a reply that still settles after the model is destroyed.
 */
#include "ViewModels/SettingsTabs/CreateRuleModel.h"

#include "RuleSheetWorld.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include "Models/Json.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class CreateRuleModelTest : public RuleSheetTest
{
protected:
    std::unique_ptr<CreateRuleModel> makeModel()
    {
        // The model takes the fixture's state, catalogue and clock, with texts as their keys.
        return std::make_unique<CreateRuleModel>(CreateRuleModel::Deps{state(), installed, clock, TextLookup::keys()});
    }

    // Firefox in "apps", cooldown of 8 hours, on step 3.
    static void choose(CreateRuleModel &model)
    {
        // Next from step 1, a chosen app so Next on step 2 is allowed, then the policy and hours
        // on step 3.
        model.next();
        model.toggleApp(u"org.mozilla.firefox"_s);
        model.next();
        model.choosePolicy(u"cooldown"_s);
        model.chooseCooldownHours(8);
    }

    // Reads the rules the backend holds, waiting for the request through run().
    QList<BlockRule> backendRules() { return run(api->getBlockRules()); }
};

TEST_F(CreateRuleModelTest, ReadsTheCatalogueOnceWhenMade)
{
    auto model = makeModel();
    QStringList names;
    for (const InstalledApp &app : model->input().installedApps)
        names << app.name;
    // The input holds the catalogue's names in this order.
    EXPECT_EQ(names, (QStringList{u"Files"_s, u"Firefox"_s, u"Visual Studio Code"_s}));
}

TEST_F(CreateRuleModelTest, StepsMoveOnlyAsFarAsTheContentAllows)
{
    auto model = makeModel();
    // Back on step 1 stays on step 1.
    model->back();
    EXPECT_EQ(model->content().step, 1);
    model->next();
    EXPECT_EQ(model->content().step, 2);
    // Nothing chosen in "apps": Next does nothing.
    model->next();
    EXPECT_EQ(model->content().step, 2);
    // Websites typed in apps mode do not count, so Next still stays on step 2.
    model->setCustomDomains(u"typed.example"_s);
    model->next();
    EXPECT_EQ(model->content().step, 2);
    model->chooseMode(u"domains"_s);
    model->next();
    EXPECT_EQ(model->content().step, 3);
    // Two Backs return to step 1 and keep the typed websites.
    model->back();
    model->back();
    EXPECT_EQ(model->content().step, 1);
    EXPECT_EQ(model->input().customDomains, u"typed.example"_s);
}

TEST_F(CreateRuleModelTest, CreateSavesThroughTheStoreAndFinishes)
{
    auto model = makeModel();
    QSignalSpy finished(model.get(), &CreateRuleModel::finished);
    choose(*model);
    model->create();

    // Saving: the rule is in force, the sheet cannot be left or pressed again.
    EXPECT_FALSE(model->content().createEnabled);
    EXPECT_FALSE(model->content().canLeave);
    EXPECT_EQ(model->content().createTitle, u"common.creating"_s);
    // The rule is in the shared state and the monitor blocks Firefox before the backend has
    // answered.
    ASSERT_EQ(state().blockRules().size(), 1);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.mozilla.firefox"_s));
    // Back and a second create are both ignored while creating, and step 3 is kept.
    model->back();
    model->create();
    EXPECT_EQ(model->content().step, 3);

    ASSERT_TRUE(spinUntil([&] { return finished.size() == 1; }));
    const BlockRule &rule = state().blockRules().last();
    // The model gives the rule an upper-case UUID as its id.
    static const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(uuid.match(rule.id).hasMatch()) << rule.id.toStdString();
    EXPECT_EQ(rule.cooldownHours, 8);
    EXPECT_EQ(rule.createdAt, clock.now());
    // Only one POST reached the backend despite the second create.
    EXPECT_EQ(backend.requestCount("POST", u"/block-rules"_s), 1);
    const QList<BlockRule> onBackend = backendRules();
    ASSERT_EQ(onBackend.size(), 1);
    EXPECT_EQ(onBackend[0].id, rule.id);
    EXPECT_EQ(onBackend[0].customApps->value(u"macos"_s).at(0).name, u"Firefox"_s);
}

TEST_F(CreateRuleModelTest, AFailureKeepsEveryChoiceAndCreateCanBePressedAgain)
{
    LogCapture log;
    auto model = makeModel();
    QSignalSpy finished(model.get(), &CreateRuleModel::finished);
    choose(*model);
    backend.script("POST", u"/block-rules"_s, DevReply::error(500, u"Database unavailable"_s));
    model->create();
    // Create turning on again shows the failed save has settled.
    ASSERT_TRUE(spinUntil([&] { return model->content().createEnabled; }));

    EXPECT_EQ(finished.size(), 0);
    ASSERT_TRUE(model->content().failure);
    // The backend's error message is logged once with the CreateRule prefix.
    EXPECT_EQ(log.count(u"[CreateRule] API failed: Database unavailable"_s), 1);
    EXPECT_TRUE(state().blockRules().isEmpty());
    EXPECT_FALSE(monitor.customBlockedBundleIds().contains(u"org.mozilla.firefox"_s));
    EXPECT_EQ(model->content().step, 3);
    EXPECT_TRUE(model->content().canLeave);
    EXPECT_EQ(model->input().selectedApps, QSet<QString>{u"org.mozilla.firefox"_s});
    EXPECT_EQ(model->input().policy, u"cooldown"_s);
    EXPECT_EQ(model->input().cooldownHours, 8);

    model->create();
    // Pressing create again clears the earlier failure at once.
    EXPECT_FALSE(model->content().failure);
    ASSERT_TRUE(spinUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(state().blockRules().size(), 1);
    EXPECT_EQ(backendRules().size(), 1);
}

TEST_F(CreateRuleModelTest, TheSaveSettlesAlsoWhenTheSheetIsGoneFirst)
{
    auto model = makeModel();
    choose(*model);
    // The backend's copy, held back until the sheet is gone.
    BlockRule answer;
    answer.id = u"SERVER-ID"_s;
    answer.userId = u"U1"_s;
    answer.category = u"social_media"_s;
    answer.enabled = true;
    answer.unblockPolicy = u"cooldown"_s;
    answer.cooldownHours = 8;
    // The backend keeps this 201 reply back until releaseHeld is called.
    backend.script("POST", u"/block-rules"_s, DevReply::json(encodeJson(answer), 201).heldBack());
    model->create();
    // Waits until the POST has reached the backend before the model is destroyed.
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("POST", u"/block-rules"_s) == 1; }));
    model.reset();

    backend.releaseHeld();
    // The local rule is replaced by the backend's copy, with its id and userId, and no second rule
    // is added.
    ASSERT_TRUE(spinUntil([&] { return state().blockRules().value(0).id == u"SERVER-ID"_s; }));
    EXPECT_EQ(state().blockRules().size(), 1);
    EXPECT_EQ(state().blockRules().at(0).userId, u"U1"_s);
}

} // namespace
