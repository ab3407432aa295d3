// The operations of an expanded card's sections, against the development
// backend with a controller and the user they control.

#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"

#include "Models/Vocabulary.h"

#include "support/TwoUserFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using dev::DevReply;
using Change = GuardianUserCardModel::LimitChange;

namespace {

// Each test gets a parent and a kid linked on the development backend; `connection` is that link's
// id, used in the settings path.
class GuardianCardOperationsTest : public TwoUserTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first so that `parent` and `kid` exist before they are linked.
        TwoUserTest::SetUp();
        connection = link(*parent, *kid);
    }
    std::unique_ptr<GuardianUserCardModel> card()
    {
        // Reads the controlled user back from the backend, so the card starts from what the server
        // holds. Texts are the lookup keys themselves, and every reload the card asks for bumps
        // `refreshes`.
        const ControlledUserSummary user = run(parent->api().getControlledUsers()).first();
        return std::make_unique<GuardianUserCardModel>(
            GuardianUserCardModel::Deps{.api = parent->api(),
                                        .clock = parent->store.clock,
                                        .scheduler = parent->store.scheduler,
                                        .text = TextLookup::keys(),
                                        .onRefresh = [this] { ++refreshes; }},
            user, false);
    }
    // Scans the backend's request log for one method and path and returns the JSON bodies in the
    // order they were sent.
    QList<QJsonObject> bodies(const char *method, const QString &path) const
    {
        QList<QJsonObject> sent;
        for (const dev::DevRequest &r : backend.requests()) {
            if (r.method == method && r.path == path)
                sent.append(r.jsonObject());
        }
        return sent;
    }
    QList<qint64> limitsSent() const
    {
        QList<qint64> sent;
        // The `dailyLimitMinutes` of every limit PUT, in send order; the tests compare whole
        // sequences against it.
        for (const QJsonObject &body : bodies("PUT", u"/sharing/limit"_s))
            sent.append(body.value(u"dailyLimitMinutes"_s).toInteger());
        return sent;
    }
    QString settingsPath() const { return u"/guardian/connections/"_s + connection + u"/settings"_s; }

    QString connection;
    int refreshes = 0;
};

} // namespace

TEST_F(GuardianCardOperationsTest, TheLimitIsSentWhenItSettlesOneRequestAtATime)
{
    // Sets the limit directly, then clears the log so that only the card's own sends are counted.
    run(parent->api().setDailyLimit(connection, 20));
    backend.clearRequests();
    auto model = card();
    EXPECT_EQ(model->sections().limit.valueText, u"20m"_s);
    QTest::qWait(50);
    // Building the card shows the limit but sends nothing.
    EXPECT_TRUE(limitsSent().isEmpty());

    // A preset: at once; the same preset again sends nothing.
    model->choosePreset(120);
    QM_ASSERT_EVENTUALLY(limitsSent() == QList<qint64>{120}, 20000);
    // A repeat of the selected preset; the next check expects exactly {120, 180}, so it must send
    // nothing.
    model->choosePreset(120);
    // A drag sends only where it ends.
    for (const int minutes : {135, 150, 165})
        model->setDailyLimit(minutes, Change::dragging);
    // The three dragging values are never sent; only the settled 180 is.
    model->setDailyLimit(180, Change::settled);
    QM_ASSERT_EVENTUALLY(limitsSent() == (QList<qint64>{120, 180}), 20000);
    // Keyboard steps: 400 ms after the last one.
    model->setDailyLimit(195, Change::stepped);
    // Keyboard steps wait 400 ms on the store's scheduler, and each step restarts the wait. 195 is
    // replaced by 210 at 300 ms, then 399 ms pass with still only two sends. One more ms sends
    // 210, and 195 never goes.
    parent->store.scheduler.advance(300);
    model->setDailyLimit(210, Change::stepped);
    parent->store.scheduler.advance(399);
    QTest::qWait(50);
    EXPECT_EQ(limitsSent().size(), 2);
    parent->store.scheduler.advance(1);
    QM_ASSERT_EVENTUALLY(limitsSent() == (QList<qint64>{120, 180, 210}), 20000);

    // Values chosen while a request runs: only the last goes, once it ends.
    backend.script("PUT", u"/sharing/limit"_s, DevReply::json(QJsonObject{}).heldBack());
    model->choosePreset(60);
    // Four requests: 120, 180, 210 and now 60.
    QM_ASSERT_EVENTUALLY(backend.requestCount("PUT", u"/sharing/limit"_s) == 4, 20000);
    model->choosePreset(90);
    model->choosePreset(240);
    QTest::qWait(100);
    // 90 and 240 wait behind the running request instead of starting their own.
    EXPECT_EQ(backend.requestCount("PUT", u"/sharing/limit"_s), 4);
    // The card goes; its chain still ends with the value shown.
    model.reset();
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(limitsSent() == (QList<qint64>{120, 180, 210, 60, 240}), 20000);
    // A short wait, since an absence cannot be awaited; nothing may follow 240.
    QTest::qWait(100);
    EXPECT_EQ(limitsSent().size(), 5);
}

TEST_F(GuardianCardOperationsTest, AFailedSaveIsShownAndTheModeGoesBack)
{
    auto model = card();
    backend.script("PUT", u"/sharing/limit"_s, DevReply::error(500, u"Down"_s));
    model->choosePreset(30);
    // The scripted 500 on the limit PUT must surface as `saveError`.
    QM_ASSERT_EVENTUALLY(model->saveError() != nullptr, 20000);
    model->choosePreset(60);
    // A later preset save that succeeds clears the shown error.
    QM_ASSERT_EVENTUALLY(model->saveError() == nullptr, 20000);

    // Pressing permanent returns false: it asks for confirmation instead of switching.
    ASSERT_FALSE(model->pressMode(u"permanent"_s));
    backend.script("PUT", settingsPath(), DevReply::error(500, u"Down"_s));
    model->confirmPermanent();
    // The confirmed mode shows at once, before the server answers.
    EXPECT_EQ(model->flexibilityMode(), u"permanent"_s);
    QM_ASSERT_EVENTUALLY(model->saveError() != nullptr, 20000);
    // After the settings PUT fails, the shown mode returns to flexible.
    EXPECT_EQ(model->flexibilityMode(), u"flexible"_s);
    // Across both failed saves the card asked for one reload.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(GuardianCardOperationsTest, ModeButtonsAskBeforePermanentAndSendAsAsked)
{
    const struct
    {
        const char *name;
        const char *pressed;
        int answer; // 0: none asked, 1: confirm, 2: cancel
        bool asked;
        const char *selected;
        std::optional<QJsonObject> body;
    } cases[] = {
        {"flexible, press flexible", "flexible", 0, false, "flexible",
         QJsonObject{{u"flexibilityMode"_s, u"flexible"_s}}},
        {"flexible, permanent, cancel", "permanent", 2, true, "flexible", std::nullopt},
        {"flexible, permanent, confirm", "permanent", 1, true, "permanent",
         QJsonObject{{u"flexibilityMode"_s, u"permanent"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = card();
        backend.clearRequests();
        const bool taken = model->pressMode(QString::fromLatin1(c.pressed));
        // `pressMode` returns true when it switches at once and false when it asks first.
        EXPECT_EQ(taken, !c.asked);
        if (c.answer == 1)
            model->confirmPermanent();
        else if (c.answer == 2)
            model->cancelPermanent();
        EXPECT_EQ(model->flexibilityMode(), QString::fromLatin1(c.selected));
        if (c.body) {
            QM_ASSERT_EVENTUALLY(bodies("PUT", settingsPath()).size() == 1, 20000);
            EXPECT_EQ(bodies("PUT", settingsPath()).first(), *c.body);
        } else {
            // A short wait, since no request can be awaited; a cancelled or unasked change must
            // send nothing.
            QTest::qWait(100);
            EXPECT_TRUE(bodies("PUT", settingsPath()).isEmpty());
        }
        // Back to flexible for the next row.
        GuardianConnectionSettings flexible;
        flexible.flexibilityMode = u"flexible"_s;
        // Resets the mode on the server, so the next row's fresh card starts from flexible.
        run(parent->api().updateConnectionSettings(connection, flexible));
    }
}

// The message is sent only when edited: an untouched save leaves the field out, even right after a
// saved edit. Blanks are sent as typed, not trimmed, and an empty string is sent to clear the
// message.
TEST_F(GuardianCardOperationsTest, TheMessageIsSentOnlyWhenEdited)
{
    auto model = card();
    const struct
    {
        const char *name;
        std::optional<QString> typed;
        std::optional<QString> sent;
    } cases[] = {
        {"untouched", std::nullopt, std::nullopt},
        {"edited", u"Homework first"_s, u"Homework first"_s},
        {"saved, untouched again", std::nullopt, std::nullopt},
        {"two spaces", u"  "_s, u"  "_s},
        {"cleared", u""_s, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        if (c.typed)
            model->setCustomMessage(*c.typed);
        model->saveSettings();
        // Waits for the single PUT and for the card to show no error before reading the body.
        QM_ASSERT_EVENTUALLY(bodies("PUT", settingsPath()).size() == 1 && model->saveError() == nullptr, 20000);
        QTest::qWait(50);
        const QJsonObject body = bodies("PUT", settingsPath()).first();
        // Every settings save carries the mode, and none from these edits carries an illustration
        // key.
        EXPECT_EQ(body.value(u"flexibilityMode"_s).toString(), u"flexible"_s);
        EXPECT_FALSE(body.contains(u"blockIllustrationKey"_s));
        EXPECT_EQ(body.contains(u"customBlockMessage"_s), c.sent.has_value());
        if (c.sent) {
            EXPECT_EQ(body.value(u"customBlockMessage"_s).toString(), *c.sent);
        }
    }
    // The cleared message is gone on the kid's side.
    QM_EXPECT_EVENTUALLY(!run(kid->api().getSharingConnections()).first().customBlockMessage.has_value()
                             || run(kid->api().getSharingConnections()).first().customBlockMessage->isEmpty(),
                         5000);
}

TEST_F(GuardianCardOperationsTest, RulesAndTasksEndInAReload)
{
    CreateGuardianRuleBody rule;
    rule.category = u"gaming"_s;
    // The rule is created before the card, so the card's summary already lists it.
    run(parent->api().createGuardianRule(connection, rule));
    auto model = card();
    ASSERT_EQ(model->sections().rules.size(), 1);
    const QString ruleId = model->sections().rules.first().id;
    const bool shown = model->sections().rules.first().enabled;

    model->setRuleEnabled(ruleId, !shown);
    QM_ASSERT_EVENTUALLY(refreshes == 1, 20000);
    // A toggle sends only `enabled` and then asks for a reload.
    EXPECT_EQ(bodies("PUT", u"/guardian/rules/"_s + ruleId).first(), (QJsonObject{{u"enabled"_s, !shown}}));
    // Shown as the summary has it until the reload hands a new one.
    EXPECT_EQ(model->sections().rules.first().enabled, shown);
    backend.script("DELETE", u"/guardian/rules/"_s + ruleId, DevReply::error(500, u"No"_s));
    // A failed delete still ends in a reload, making two.
    model->deleteRule(ruleId);
    QM_ASSERT_EVENTUALLY(refreshes == 2, 20000);
    // An id the card does not list must cause no reload; the reject below expects the count to
    // reach exactly 3.
    model->deleteRule(u"not-listed"_s);

    CreateTaskBody task;
    task.title = u"Read"_s;
    task.rewardMinutes = 15;
    task.repeatType = vocab::kRepeatOnce;
    const QMTask given = run(parent->api().assignGuardianTask(connection, task));
    // The kid completes the task so that the card offers it for review.
    run(kid->api().completeTask(given.id));
    // Expanding the card loads its tasks, which is where the task row comes from.
    model->setExpanded(true);
    QM_ASSERT_EVENTUALLY(model->sections().tasks.size() == 1 && model->sections().tasks.first().reviewable, 20000);
    const int loads = backend.requestCount("GET", u"/tasks"_s);
    model->rejectTask(given.id);
    // A reject asks for a reload and loads the task list once more; the rejected task then leaves
    // the list.
    QM_ASSERT_EVENTUALLY(refreshes == 3 && backend.requestCount("GET", u"/tasks"_s) == loads + 1, 20000);
    QM_EXPECT_EVENTUALLY(model->sections().tasks.isEmpty(), 20000);
    // The reject reason is the `tasks.rejected` key, because this card's lookup returns keys.
    EXPECT_EQ(bodies("POST", u"/tasks/"_s + given.id + u"/reject"_s).first(),
              (QJsonObject{{u"reason"_s, u"tasks.rejected"_s}}));
}
