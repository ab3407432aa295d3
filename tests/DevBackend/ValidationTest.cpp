// What the backend refuses, and how: the status and a message saying why.
#include "DevBackendFixture.h"

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// Ada signs in as mine and Bob as theirs. Bob then creates a rule, a device and a task that the
// ownership cases aim at.
class ValidationTest : public test::DevBackendTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the backend exists before anyone signs in.
        DevBackendTest::SetUp();
        mine = signIn(u"ada"_s, u"Ada"_s);
        theirs = signIn(u"bob"_s, u"Bob"_s);
        // Bob's own things, which Ada must not touch.
        ASSERT_EQ(call("POST", u"/block-rules"_s, rule(u"bobs-rule"_s), theirs).status, 201);
        // The device id is read from the creation reply. If creation failed it comes back empty,
        // which the check below turns into an abort.
        bobsDevice = call("POST", u"/devices"_s,
                          QJsonObject{{u"deviceName"_s, u"Bob's"_s}, {u"platform"_s, u"macos"_s}}, theirs)
                         .object()
                         .value(u"id"_s)
                         .toString();
        bobsTask = call("POST", u"/tasks"_s, task(), theirs).object().value(u"id"_s).toString();
        // An ASSERT in SetUp aborts the test before its body runs.
        ASSERT_FALSE(bobsDevice.isEmpty());
        ASSERT_FALSE(bobsTask.isEmpty());
    }
    // A complete, valid rule with the given id; cases drop or change one field of it with with().
    static QJsonObject rule(const QString &id)
    {
        return QJsonObject{{u"id"_s, id},
                           {u"category"_s, u"news"_s},
                           {u"enabled"_s, true},
                           {u"customDomains"_s, QJsonArray{}},
                           {u"excludedDomains"_s, QJsonArray{}},
                           {u"unblockPolicy"_s, u"flexible"_s}};
    }
    // A valid task body to vary the same way.
    static QJsonObject task()
    {
        return QJsonObject{{u"title"_s, u"Read"_s},
                           {u"rewardMinutes"_s, 30},
                           {u"repeatType"_s, u"once"_s},
                           {u"requiresProof"_s, false}};
    }
    // Works on a copy. An Undefined value removes the key and any other value sets it; for
    // example, with(task(), "title", "   ") gives a blank title, and with(rule, "unblockPolicy",
    // missing) drops the policy.
    static QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
    {
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    }

    // Ada's access token, replaced in the test body by one issued after the expiry.
    QString mine;
    QString theirs;
    // Ids of Bob's device and task; they replace {device} and {task} in a case.
    QString bobsDevice;
    QString bobsTask;
};

TEST_F(ValidationTest, RefusalsCarryTheirStatusAndAMessage)
{
    // Selects the token a case sends: none, one the backend never issued, an expired one, or Ada's
    // live one.
    enum class Who { nobody, stranger, expired, me };
    // The value with() reads as "remove this key".
    const QJsonValue missing = QJsonValue(QJsonValue::Undefined);
    const struct
    {
        const char *name;
        QByteArray method;
        QString path; // {device} and {task} stand for Bob's
        // nullopt sends no body at all, which is not the same as an empty object.
        std::optional<QJsonValue> body;
        Who who;
        int status;
        QString message; // a part of it
    } cases[] = {
        // missing fields and wrong types
        {"rule without policy", "POST", u"/block-rules"_s, with(rule(u"r"_s), u"unblockPolicy"_s, missing), Who::me,
         400, u"unblockPolicy"_s},
        {"rule with a text for enabled", "POST", u"/block-rules"_s, with(rule(u"r"_s), u"enabled"_s, u"yes"_s), Who::me,
         400, u"enabled"_s},
        {"cooldown without hours", "POST", u"/block-rules"_s, with(rule(u"r"_s), u"unblockPolicy"_s, u"cooldown"_s),
         Who::me, 400, u"cooldownHours"_s},
        {"rule id taken", "POST", u"/block-rules"_s, rule(u"bobs-rule"_s), Who::me, 409, u"already exists"_s},
        {"device without name", "POST", u"/devices"_s, QJsonObject{{u"platform"_s, u"macos"_s}}, Who::me, 400,
         u"deviceName"_s},
        {"task reward as text", "POST", u"/tasks"_s, with(task(), u"rewardMinutes"_s, u"30"_s), Who::me, 400,
         u"rewardMinutes"_s},
        {"task reward beyond a day", "POST", u"/tasks"_s, with(task(), u"rewardMinutes"_s, 100000), Who::me, 400,
         u"rewardMinutes"_s},
        {"task with a blank title", "POST", u"/tasks"_s, with(task(), u"title"_s, u"   "_s), Who::me, 400, u"title"_s},
        {"task for a stranger", "POST", u"/tasks"_s, with(task(), u"assigneeId"_s, u"bob"_s), Who::me, 403, u"group"_s},
        {"schedule at 25 o'clock", "POST", u"/schedules"_s,
         QJsonObject{{u"id"_s, u"s"_s},
                     {u"name"_s, u"Night"_s},
                     {u"scheduleType"_s, u"recurring"_s},
                     {u"startTime"_s, u"25:00"_s},
                     {u"endTime"_s, u"07:00"_s},
                     {u"timezone"_s, u"UTC"_s},
                     {u"ruleIds"_s, QJsonArray{}},
                     {u"enabled"_s, true}},
         Who::me, 400, u"startTime"_s},
        {"negative usage", "POST", u"/sharing/report-usage"_s, QJsonObject{{u"usedMinutes"_s, -5}}, Who::me, 400,
         u"usedMinutes"_s},
        {"report without period", "GET", u"/screen-time/report"_s, std::nullopt, Who::me, 400, u"period"_s},
        {"report for a year", "GET", u"/screen-time/report?period=year"_s, std::nullopt, Who::me, 400, u"period"_s},
        {"tasks of an unknown role", "GET", u"/tasks?role=boss"_s, std::nullopt, Who::me, 400, u"role"_s},
        {"preferences missing one", "PUT", u"/notifications/preferences"_s, QJsonObject{{u"blockAlerts"_s, true}},
         Who::me, 400, u"streakReminders"_s},
        {"no body", "POST", u"/devices"_s, std::nullopt, Who::me, 400, u"body"_s},
        // unknown ids
        {"unknown rule", "DELETE", u"/block-rules/nope"_s, std::nullopt, Who::me, 404, u"not found"_s},
        {"unknown device", "POST", u"/devices/nope/heartbeat"_s,
         QJsonObject{{u"blockedAttempts"_s, 0}, {u"blockingWasActive"_s, true}}, Who::me, 404, u"not found"_s},
        {"unknown task", "POST", u"/tasks/nope/approve"_s, std::nullopt, Who::me, 404, u"not found"_s},
        {"unknown connection", "PUT", u"/sharing/limit"_s,
         QJsonObject{{u"connectionId"_s, u"nope"_s}, {u"dailyLimitMinutes"_s, 60}}, Who::me, 404, u"not found"_s},
        {"unknown group", "GET", u"/groups/other/dashboard"_s, std::nullopt, Who::me, 404, u"not found"_s},
        {"unknown sharing code", "POST", u"/sharing/link"_s, QJsonObject{{u"code"_s, u"ZZZZZZ"_s}}, Who::me, 404,
         u"unknown"_s},
        {"no code yet", "GET", u"/sharing/my-code"_s, std::nullopt, Who::me, 404, u"code"_s},
        {"unknown path", "GET", u"/nothing-here"_s, std::nullopt, Who::me, 404, u"Not found"_s},
        {"unknown method", "PATCH", u"/devices"_s, std::nullopt, Who::me, 405, u"Method"_s},
        // sessions
        {"no token", "GET", u"/devices"_s, std::nullopt, Who::nobody, 401, u"Unauthorized"_s},
        {"made-up token", "GET", u"/devices"_s, std::nullopt, Who::stranger, 401, u"Unauthorized"_s},
        {"expired token", "GET", u"/devices"_s, std::nullopt, Who::expired, 401, u"expired"_s},
        // someone else's data
        {"Bob's rule", "DELETE", u"/block-rules/bobs-rule"_s, std::nullopt, Who::me, 403, u"another account"_s},
        {"Bob's device", "POST", u"/devices/{device}/heartbeat"_s,
         QJsonObject{{u"blockedAttempts"_s, 0}, {u"blockingWasActive"_s, true}}, Who::me, 403, u"another account"_s},
        {"push token on Bob's device", "POST", u"/notifications/register"_s,
         QJsonObject{{u"token"_s, u"abc"_s}, {u"platform"_s, u"apns"_s}, {u"deviceId"_s, u"{device}"_s}}, Who::me, 403,
         u"another account"_s},
        {"completing Bob's task", "POST", u"/tasks/{task}/complete"_s, QJsonObject{}, Who::me, 403, u"Only"_s},
    };

    // Sleepy's token is issued and then expired along with Ada's from SetUp. Ada is then signed in
    // again, so mine holds a live token.
    const QString expiredToken = signIn(u"sleepy"_s, u"Sleepy"_s);
    backend.expireAccessTokens();
    mine = backend.signIn(*backend.user(u"ada"_s)).accessToken;

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the placeholders with Bob's ids, in the path and in the body text.
        const auto fill
            = [&](QString text) { return text.replace(u"{device}"_s, bobsDevice).replace(u"{task}"_s, bobsTask); };
        std::optional<QByteArray> body;
        // The body is serialised first and filled as text, so a placeholder inside a JSON string
        // becomes Bob's id.
        if (c.body)
            body = fill(QString::fromUtf8(jsonBytes(*c.body))).toUtf8();
        // Who::nobody sends an empty token.
        const QString token = c.who == Who::me ? mine
            : c.who == Who::expired            ? expiredToken
            : c.who == Who::stranger           ? u"dev-access-made-up"_s
                                               : QString();
        const HttpReply reply = send(c.method, fill(c.path), body, token);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        // Every refusal answers JSON, including 404 for an unknown path and 405 for an unknown
        // method.
        EXPECT_TRUE(reply.contentType.startsWith("application/json"));
        // Only a part of the message is matched, case-insensitively; for example, "not found" also
        // matches "Not found".
        EXPECT_TRUE(reply.error().contains(c.message, Qt::CaseInsensitive)) << reply.error().toStdString();
    }
}

} // namespace
} // namespace qm
