// Malformed input of every kind, sent to every route: each request gets a
// refusal (or, where the route reads no body, its answer), never a server
// fault, and the backend keeps serving.
#include "DevBackendFixture.h"

#include <QRegularExpression>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::HttpReply;

// Needs nothing beyond the base fixture: a backend listening on its manual clock.
class RobustnessTest : public test::DevBackendTest
{
};

QByteArray deeplyNested()
{
    // 5,000 opening and 5,000 closing brackets make a well-formed array nested 5,000 levels deep.
    return QByteArray(5000, '[') + QByteArray(5000, ']');
}

// Every key any body takes, each with a value of the wrong kind or size.
QByteArray everyKeyWrong(const QByteArray &value)
{
    // The value is pasted into the body as raw JSON text, so the caller has to pass valid JSON
    // such as "[]" or "null".
    static const char *keys[] = {"id",
                                 "device_code",
                                 "refreshToken",
                                 "deviceName",
                                 "platform",
                                 "blockedAttempts",
                                 "blockingWasActive",
                                 "token",
                                 "deviceId",
                                 "category",
                                 "customName",
                                 "enabled",
                                 "customDomains",
                                 "excludedDomains",
                                 "customApps",
                                 "unblockPolicy",
                                 "cooldownHours",
                                 "name",
                                 "scheduleType",
                                 "days",
                                 "startTime",
                                 "endTime",
                                 "timezone",
                                 "ruleIds",
                                 "title",
                                 "rewardMinutes",
                                 "repeatType",
                                 "requiresProof",
                                 "dueDate",
                                 "assigneeId",
                                 "groupId",
                                 "type",
                                 "content",
                                 "reason",
                                 "usedMinutes",
                                 "date",
                                 "totalMinutes",
                                 "appUsage",
                                 "categoryTotals",
                                 "pickupCount",
                                 "blockAlerts",
                                 "streakReminders",
                                 "taskNotifications",
                                 "dailySummary",
                                 "authorityRequests",
                                 "limitWarnings",
                                 "code",
                                 "connectionId",
                                 "dailyLimitMinutes",
                                 "flexibilityMode",
                                 "customBlockMessage",
                                 "blockIllustrationKey",
                                 "eventType",
                                 "details"};
    QByteArray body = "{";
    for (const char *key : keys)
        body += '"' + QByteArray(key) + "\":" + value + ',';
    // Removes the comma after the last key; the key list is never empty, so there is always a
    // comma to remove.
    body.chop(1);
    return body + '}';
}

TEST_F(RobustnessTest, NoInputMakesItFault)
{
    // The number cases test the 64-bit limits: 9223372036854775807 is the largest signed 64-bit
    // value, 9223372036854775808 is one past it, and -9223372036854775808 is the smallest.
    const QList<QPair<const char *, QByteArray>> bodies = {
        {"nothing", QByteArray()},
        {"not JSON", "this is not json"},
        {"cut off", R"({"title": "Read", "rewardMinutes": )"},
        {"an array", "[1, 2, 3]"},
        {"an empty array", "[]"},
        {"null", "null"},
        {"a number", "42"},
        {"a text", "\"text\""},
        {"not UTF-8", "{\"title\": \"\xff\xfe\"}"},
        {"nested too deep", deeplyNested()},
        {"every key an array", everyKeyWrong("[]")},
        {"every key an object", everyKeyWrong("{}")},
        {"every key a huge number", everyKeyWrong("1e308")},
        {"every key beyond 64 bits", everyKeyWrong("9223372036854775808")},
        {"every key the largest 64-bit number", everyKeyWrong("9223372036854775807")},
        {"every key negative", everyKeyWrong("-9223372036854775808")},
        {"every key a fraction", everyKeyWrong("0.5")},
        {"every key a text", everyKeyWrong("\"\"")},
        {"every key null", everyKeyWrong("null")},
    };

    // Each pair is a method and a path pattern with "{name}" placeholders. The paths appended
    // below use encoded NUL, non-UTF-8 bytes, an encoded traversal, an encoded slash and a blank
    // as identifiers.
    QList<QPair<QByteArray, QString>> routes = backend.routeList();
    // And paths with odd identifiers.
    for (const char *odd : {"/block-rules/%00", "/block-rules/%FF%FE", "/schedules/..%2F..%2Fauth%2Fme",
                            "/tasks/%2F/complete", "/devices/%20/heartbeat",
                            "/guardian/rules/"
                            "%E2%80%AE"})
        routes.append({"DELETE", QString::fromLatin1(odd)});
    // Keeps the sweep from passing on a route list that is empty or almost empty.
    ASSERT_GT(routes.size(), 40);

    int requests = 0;
    for (const auto &[method, pattern] : routes) {
        // Each lowercase placeholder becomes "x", so "/tasks/{id}/complete" is sent as
        // "/tasks/x/complete", an id that does not exist.
        const QString path = QString(pattern).replace(QRegularExpression(u"\\{[a-z]+\\}"_s), u"x"_s);
        for (const auto &[name, body] : bodies) {
            SCOPED_TRACE(method.toStdString() + " " + path.toStdString() + " with " + name);
            // Afresh each time: one of the routes deletes the account.
            const QString token = signIn(u"ada"_s, u"Ada"_s);
            // The body is sent as raw bytes, even on GET and DELETE routes; the "nothing" case
            // sends an empty body rather than none.
            const HttpReply reply = send(method, path, body, token);
            ++requests;
            // Any status from 200 up to 499 passes; a 4xx reply also has to name its error.
            EXPECT_GE(reply.status, 200);
            EXPECT_LT(reply.status, 500) << reply.body.toStdString();
            if (reply.status >= 400) {
                EXPECT_FALSE(reply.error().isEmpty()) << reply.body.toStdString();
            }
        }
    }
    // With 19 bodies, more than 800 requests needs at least 43 routes: 42 × 19 = 798, but 43 × 19
    // = 817.
    EXPECT_GT(requests, 800);

    // A body of 1024 × 1024 + 1 = 1,048,577 blanks has to be refused with 413 before it is parsed.
    const HttpReply oversized = send("POST", u"/tasks"_s, QByteArray(1024 * 1024 + 1, ' '), signIn(u"ada"_s, u"Ada"_s));
    EXPECT_EQ(oversized.status, 413);
    EXPECT_FALSE(oversized.error().isEmpty());
    // The backend still answers afterwards: the config without a token, and "me" for a new
    // sign-in, since one of the routes may have deleted the account.
    EXPECT_EQ(get(u"/app-config"_s, QString()).status, 200);
    EXPECT_EQ(get(u"/auth/me"_s, signIn(u"ada"_s, u"Ada"_s)).status, 200);
}

} // namespace
} // namespace qm
