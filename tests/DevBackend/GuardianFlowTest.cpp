// Two signed-in users linked by a sharing code: the controller sets the
// limit, the mode, the message, rules and tasks; the controlled user sees
// them take effect; neither can act on the other's side.
#include "DevBackendFixture.h"

#include "Models/ControlledUserSummary.h"
#include "Models/EffectiveRulesResponse.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/GuardianBlockRule.h"
#include "Models/LinkCodeResponse.h"
#include "Models/QMTask.h"
#include "Models/ScreenTimeBudget.h"
#include "Models/SharingCode.h"
#include "Models/SharingConnection.h"

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// In each test the three users below are signed in and the kid's sharing code links the parent as
// controller, so the body starts from an existing connection.
class GuardianFlowTest : public test::DevBackendTest
{
protected:
    void SetUp() override
    {
        DevBackendTest::SetUp();
        // These members hold access tokens; the user ids are the strings "kid", "parent" and
        // "stranger" passed here.
        kid = signIn(u"kid"_s, u"Kim"_s);
        parent = signIn(u"parent"_s, u"Pat"_s);
        stranger = signIn(u"stranger"_s, u"Sam"_s);

        // Generating a code takes no body; asking for "my-code" afterwards is expected to give
        // back the same code.
        const HttpReply generated = send("POST", u"/sharing/generate"_s, std::nullopt, kid);
        ASSERT_EQ(generated.status, 201);
        const QString code = generated.as<SharingCode>().code;
        EXPECT_EQ(get(u"/sharing/my-code"_s, kid).as<SharingCode>().code, code);

        // Typed by the parent, with blanks and in lower case.
        const HttpReply linked
            = call("POST", u"/sharing/link"_s, QJsonObject{{u"code"_s, u"  "_s + code.toLower() + u" "_s}}, parent);
        // Linking works even though the code was typed with surrounding blanks and in lower case,
        // so the backend has to trim it and ignore case before comparing it with the stored code.
        ASSERT_EQ(linked.status, 201) << linked.body.toStdString();
        const SharingConnection connection = linked.as<LinkCodeResponse>().connection;
        EXPECT_EQ(connection.role, u"controller"_s);
        EXPECT_EQ(connection.controlledUserId, u"kid"_s);
        connectionId = connection.id;
        // Using the same code a second time is expected to answer 409 because the link already
        // exists, and the kid using their own code is expected to answer 400.
        EXPECT_EQ(call("POST", u"/sharing/link"_s, QJsonObject{{u"code"_s, code}}, parent).status, 409);
        EXPECT_EQ(call("POST", u"/sharing/link"_s, QJsonObject{{u"code"_s, code}}, kid).status, 400);
    }
    // Puts the id into the pattern as it stands, without percent-encoding; this works for the ids
    // the backend hands out in these tests.
    QString path(const char *pattern, const QString &id) const
    {
        return QString::fromLatin1(pattern).replace(u"{id}"_s, id);
    }

    QString kid;
    QString parent;
    QString stranger;
    QString connectionId;
};

TEST_F(GuardianFlowTest, ControllerSetsWhatTheControlledUserLivesBy)
{
    // The same connection seen from the other side has the role "controlled" and shows the
    // controller's display name, not the user id.
    const auto kidsView = get(u"/sharing/connections"_s, kid).as<QList<SharingConnection>>();
    ASSERT_EQ(kidsView.size(), 1);
    EXPECT_EQ(kidsView[0].role, u"controlled"_s);
    EXPECT_EQ(kidsView[0].controllerName, u"Pat"_s);

    // The parent sets limit, mode and message, a rule and a task.
    HttpReply reply = call("PUT", u"/sharing/limit"_s,
                           QJsonObject{{u"connectionId"_s, connectionId}, {u"dailyLimitMinutes"_s, 90}}, parent);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.as<SharingConnection>().dailyLimitMinutes, 90);

    // One settings call changes three fields; the activity log below is expected to record it as a
    // single "mode_changed" event.
    reply = call("PUT", path("/guardian/connections/{id}/settings", connectionId),
                 QJsonObject{{u"flexibilityMode"_s, u"permanent"_s},
                             {u"customBlockMessage"_s, u"Homework first"_s},
                             {u"blockIllustrationKey"_s, u"ill-reading"_s}},
                 parent);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(reply.as<SharingConnection>().flexibilityMode, u"permanent"_s);

    // The body names no users; the backend fills in the controller and the controlled user from
    // the connection and the caller.
    reply = call("POST", path("/guardian/connections/{id}/rules", connectionId),
                 QJsonObject{{u"category"_s, u"gaming"_s},
                             {u"enabled"_s, true},
                             {u"customDomains"_s, QJsonArray{}},
                             {u"customApps"_s, QJsonObject{}}},
                 parent);
    ASSERT_EQ(reply.status, 201) << reply.body.toStdString();
    const GuardianBlockRule rule = reply.as<GuardianBlockRule>();
    EXPECT_EQ(rule.controllerUserId, u"parent"_s);
    EXPECT_EQ(rule.controlledUserId, u"kid"_s);

    // The PUT carries only "enabled", and the category is expected to stay "gaming", so this
    // update changes only the keys it is sent.
    reply = call("PUT", path("/guardian/rules/{id}", rule.id), QJsonObject{{u"enabled"_s, false}}, parent);
    ASSERT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.as<GuardianBlockRule>().enabled);
    EXPECT_EQ(reply.as<GuardianBlockRule>().category, u"gaming"_s);

    reply = call("POST", path("/guardian/connections/{id}/tasks", connectionId),
                 QJsonObject{{u"title"_s, u"Tidy up"_s},
                             {u"rewardMinutes"_s, 30},
                             {u"repeatType"_s, u"once"_s},
                             {u"requiresProof"_s, false}},
                 parent);
    ASSERT_EQ(reply.status, 201);
    const QMTask task = reply.as<QMTask>();
    EXPECT_EQ(task.assigneeId, u"kid"_s);
    EXPECT_EQ(task.assignerName, u"Pat"_s);

    // The kid sees all of it.
    const auto effective = get(u"/block-rules/effective"_s, kid).as<EffectiveRulesResponse>();
    // A disabled guardian rule still appears in the kid's effective rules, tagged with its source
    // and connection, so the client can show it.
    ASSERT_EQ(effective.rules.size(), 1);
    EXPECT_EQ(effective.rules[0]._source, u"guardian"_s);
    EXPECT_EQ(effective.rules[0]._connectionId, connectionId);
    EXPECT_FALSE(effective.rules[0].enabled);
    ASSERT_EQ(effective.guardianConnections.size(), 1);
    EXPECT_EQ(effective.guardianConnections[0].flexibilityMode, u"permanent"_s);
    EXPECT_EQ(effective.guardianConnections[0].customBlockMessage, u"Homework first"_s);
    EXPECT_EQ(effective.guardianConnections[0].blockIllustrationKey, u"ill-reading"_s);
    EXPECT_EQ(get(u"/sharing/budget"_s, kid).as<ScreenTimeBudget>().dailyLimitMinutes, 90);

    // The task earns its minutes once the parent approves it.
    EXPECT_EQ(send("POST", path("/tasks/{id}/approve", task.id), std::nullopt, parent).status, 409);
    // Approving before completion is refused with 409, and the assignee approving their own task
    // is refused with 403; only the parent's approval after completion credits the 30 minutes.
    EXPECT_EQ(call("POST", path("/tasks/{id}/complete", task.id), QJsonObject{}, kid).status, 200);
    EXPECT_EQ(send("POST", path("/tasks/{id}/approve", task.id), std::nullopt, kid).status, 403);
    reply = send("POST", path("/tasks/{id}/approve", task.id), std::nullopt, parent);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.as<QMTask>().status, u"approved"_s);
    const auto budget = get(u"/sharing/budget"_s, kid).as<ScreenTimeBudget>();
    EXPECT_EQ(budget.earnedMinutesToday, 30);
    EXPECT_EQ(budget.completedTaskCount, 1);

    // A summary's id is the connection id, not the kid's user id. The kid controls nobody, so
    // their own list is empty.
    const auto summaries = get(u"/sharing/controlled-users"_s, parent).as<QList<ControlledUserSummary>>();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries[0].id, connectionId);
    EXPECT_EQ(summaries[0].dailyLimit, 90);
    EXPECT_EQ(summaries[0].earnedMinutes, 30);
    EXPECT_EQ(summaries[0].flexibilityMode, u"permanent"_s);
    ASSERT_TRUE(summaries[0].guardianRules);
    EXPECT_EQ(summaries[0].guardianRules->size(), 1);
    EXPECT_TRUE(get(u"/sharing/controlled-users"_s, kid).array().isEmpty());

    // A report from the kid's side reaches the parent's log.
    EXPECT_EQ(call("POST", u"/guardian/tampering"_s, QJsonObject{{u"eventType"_s, u"bypass_attempt"_s}}, kid).status,
              200);
    // Events arrive newest first: the expected list runs from the kid's tampering report back to
    // the first limit change. The rule deletion below happens after this read, so it is not part
    // of the list.
    const auto events = get(path("/guardian/connections/{id}/activity?days=7", connectionId), parent)
                            .as<QList<GuardianActivityEvent>>();
    QStringList types;
    for (const GuardianActivityEvent &event : events)
        types.append(event.eventType);
    EXPECT_EQ(types,
              (QStringList{u"bypass_attempt"_s, u"task_approved"_s, u"task_completed"_s, u"task_assigned"_s,
                           u"rule_toggled"_s, u"rule_added"_s, u"mode_changed"_s, u"limit_changed"_s}));

    // Removing the rule and then the connection takes both away from the kid.
    EXPECT_EQ(send("DELETE", path("/guardian/rules/{id}", rule.id), std::nullopt, parent).status, 200);
    // Deleting the guardian rule removes it from the kid's effective rules. Ending the connection
    // is then expected to take away the link and reset the kid's limit to 0.
    EXPECT_TRUE(get(u"/block-rules/effective"_s, kid).as<EffectiveRulesResponse>().rules.isEmpty());
    EXPECT_EQ(send("DELETE", path("/sharing/connections/{id}", connectionId), std::nullopt, parent).status, 200);
    EXPECT_TRUE(get(u"/sharing/connections"_s, kid).array().isEmpty());
    EXPECT_EQ(get(u"/sharing/budget"_s, kid).as<ScreenTimeBudget>().dailyLimitMinutes, 0);
}

// Every attempt below comes from the kid or a stranger and is expected to answer 403 with an error
// message, after which the connection is checked to be unchanged.
TEST_F(GuardianFlowTest, OnlyTheControllerChangesTheConnection)
{
    // A rule and the permanent mode are set up first, so there is something to switch off or
    // delete, and leaving a permanent link is one of the refused attempts.
    const QString rule = call("POST", path("/guardian/connections/{id}/rules", connectionId),
                              QJsonObject{{u"category"_s, u"news"_s},
                                          {u"enabled"_s, true},
                                          {u"customDomains"_s, QJsonArray{}},
                                          {u"customApps"_s, QJsonObject{}}},
                              parent)
                             .object()
                             .value(u"id"_s)
                             .toString();
    ASSERT_FALSE(rule.isEmpty());
    ASSERT_EQ(call("PUT", path("/guardian/connections/{id}/settings", connectionId),
                   QJsonObject{{u"flexibilityMode"_s, u"permanent"_s}}, parent)
                  .status,
              200);

    // The bodies are valid, so a refusal has to come from who is asking rather than from
    // validation.
    const QJsonObject newRule{{u"category"_s, u"news"_s},
                              {u"enabled"_s, true},
                              {u"customDomains"_s, QJsonArray{}},
                              {u"customApps"_s, QJsonObject{}}};
    const QJsonObject newTask{
        {u"title"_s, u"x"_s}, {u"rewardMinutes"_s, 5}, {u"repeatType"_s, u"once"_s}, {u"requiresProof"_s, false}};
    const struct
    {
        const char *name;
        QString who;
        QByteArray method;
        QString path;
        std::optional<QJsonValue> body;
    } attempts[] = {
        {"kid sets own limit", kid, "PUT", u"/sharing/limit"_s,
         QJsonObject{{u"connectionId"_s, connectionId}, {u"dailyLimitMinutes"_s, 480}}},
        {"kid changes the mode", kid, "PUT", path("/guardian/connections/{id}/settings", connectionId),
         QJsonObject{{u"flexibilityMode"_s, u"flexible"_s}}},
        {"kid adds a rule", kid, "POST", path("/guardian/connections/{id}/rules", connectionId), newRule},
        {"kid switches the rule off", kid, "PUT", path("/guardian/rules/{id}", rule),
         QJsonObject{{u"enabled"_s, false}}},
        {"kid deletes the rule", kid, "DELETE", path("/guardian/rules/{id}", rule), std::nullopt},
        {"kid gives a task", kid, "POST", path("/guardian/connections/{id}/tasks", connectionId), newTask},
        {"kid leaves a permanent link", kid, "DELETE", path("/sharing/connections/{id}", connectionId), std::nullopt},
        {"stranger reads the log", stranger, "GET", path("/guardian/connections/{id}/activity?days=7", connectionId),
         std::nullopt},
        {"stranger ends the link", stranger, "DELETE", path("/sharing/connections/{id}", connectionId), std::nullopt},
        {"stranger sets the limit", stranger, "PUT", u"/sharing/limit"_s,
         QJsonObject{{u"connectionId"_s, connectionId}, {u"dailyLimitMinutes"_s, 480}}},
    };
    for (const auto &a : attempts) {
        SCOPED_TRACE(a.name);
        // Attempts with a body go through call() as JSON; attempts without one go through send()
        // with no body at all.
        const HttpReply reply
            = a.body ? call(a.method, a.path, *a.body, a.who) : send(a.method, a.path, std::nullopt, a.who);
        EXPECT_EQ(reply.status, 403) << reply.body.toStdString();
        EXPECT_FALSE(reply.error().isEmpty());
    }
    // Nothing changed.
    const auto summary = get(u"/sharing/controlled-users"_s, parent).as<QList<ControlledUserSummary>>();
    ASSERT_EQ(summary.size(), 1);
    // No request in this test set the limit successfully, so 120 is the limit the connection is
    // expected to start with.
    EXPECT_EQ(summary[0].dailyLimit, 120);
    EXPECT_EQ(summary[0].flexibilityMode, u"permanent"_s);
    ASSERT_TRUE(summary[0].guardianRules);
    ASSERT_EQ(summary[0].guardianRules->size(), 1);
    EXPECT_TRUE(summary[0].guardianRules->at(0).enabled);
    // The kid's task attempt would have assigned a task to the kid, so an empty list shows that it
    // was not created.
    EXPECT_EQ(get(u"/tasks?role=assignee"_s, kid).array().size(), 0);
    // The kid may read their own log.
    EXPECT_EQ(get(path("/guardian/connections/{id}/activity?days=0", connectionId), kid).status, 200);
}

} // namespace
} // namespace qm
