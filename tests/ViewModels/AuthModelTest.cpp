// The device-code sign-in's attempt: codes, polls, their outcomes, and what
// follows an approval.
#include "AuthTestFixture.h"

#include "Platform/Defaults.h"
#include "Services/LocalizationManager.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using dev::DevReply;

class AuthModelTest : public AuthFixture
{
};

// Test names of a table's rows.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // Names each parameterized case after its row's name field, which gtest appends to the test
    // name; the names used are letters only.
    return info.param.name;
}

// One row holds the interval the code reply announces, in seconds, and the gap in milliseconds
// expected between polls.
struct IntervalCase
{
    const char *name;
    qint64 interval;
    qint64 periodMs;
};
class PollIntervalTest : public AuthFixture, public ::testing::WithParamInterface<IntervalCase>
{
};

// Three pending replies are scripted, one for each of the three polls. The first poll follows the
// code at once. The second must not come at periodMs - 1 but must come at periodMs, for example
// 4999 ms and then 5000 ms for an interval of 5. The third comes one more period later.
TEST_P(PollIntervalTest, PollsEveryIntervalButNeverFasterThanOnceASecond)
{
    const IntervalCase &c = GetParam();
    for (int i = 0; i < 3; ++i)
        scriptPoll(status(u"pending"_s));
    startWithCode(code(c.interval, 600));
    EXPECT_EQ(polls(), 1) << "the first poll comes at once";

    scheduler.advance(c.periodMs - 1);
    EXPECT_EQ(polls(), 1);
    scheduler.advance(1);
    settleAfterPolls(2);
    scheduler.advance(c.periodMs);
    settleAfterPolls(3);
    EXPECT_EQ(polls(), 3);
}

// Intervals of 0, -3 and 1 all poll every 1000 ms, while 5 polls every 5000 ms. The gap is the
// interval in seconds, but never less than one second.
INSTANTIATE_TEST_SUITE_P(Intervals, PollIntervalTest,
                         ::testing::Values(IntervalCase{"zero", 0, 1000}, IntervalCase{"belowZero", -3, 1000},
                                           IntervalCase{"oneSecond", 1, 1000}, IntervalCase{"fiveSeconds", 5, 5000}),
                         caseName<IntervalCase>);

// With an expiresIn of 0, the code is already expired when its first poll is due. The model marks
// it expired, sends no poll, stops polling and shows no failure.
TEST_F(AuthModelTest, CodeWithoutLifetimeIsExpiredAtItsFirstPollWithoutARequest)
{
    scriptCode(code(5, 0));
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return model().isExpired(); }));
    EXPECT_EQ(polls(), 0);
    EXPECT_FALSE(model().isPolling());
    EXPECT_FALSE(shownFailure());
}

// Interval 5 and lifetime 7. The first poll goes at 0 s and the second at 5 s, still inside the
// lifetime. The third would fall at 10 s, past the 7 s deadline, so it is never sent and the
// attempt ends as expired.
TEST_F(AuthModelTest, LocalDeadlineEndsTheAttempt)
{
    scriptPoll(status(u"pending"_s));
    scriptPoll(status(u"pending"_s));
    startWithCode(code(5, 7));
    scheduler.advance(5000);
    settleAfterPolls(2);
    EXPECT_FALSE(model().isExpired());
    scheduler.advance(5000);
    EXPECT_TRUE(model().isExpired());
    EXPECT_EQ(polls(), 2) << "a poll past the deadline is not sent";
    EXPECT_FALSE(model().isPolling());
}

// One row holds the status string a poll returns, whether polling should go on, and the text key
// of the failure expected, if any.
struct StatusCase
{
    const char *name;
    QString status;
    bool keepsPolling;
    std::optional<QString> errorKey;
};
class PollStatusTest : public AuthFixture, public ::testing::WithParamInterface<StatusCase>
{
};

// Whatever the status, one poll keeps the code, signs nobody in and leaves the API client
// unauthenticated.
TEST_P(PollStatusTest, ReplyStatusDecidesWhatFollows)
{
    const StatusCase &c = GetParam();
    scriptPoll(status(c.status));
    startWithCode(code(5, 600));
    EXPECT_EQ(model().isPolling(), c.keepsPolling);
    EXPECT_EQ(shownFailure(), c.errorKey ? std::optional(L.t(*c.errorKey)) : std::nullopt);
    EXPECT_FALSE(model().isExpired());
    EXPECT_TRUE(model().deviceCode()) << "the code is kept";
    EXPECT_FALSE(currentUser);
    EXPECT_FALSE(api->isAuthenticated());
}

// Only "denied" stops polling, and it shows errors.permissionDenied. "Approved" in other letter
// case and an unknown status are both treated like pending.
INSTANTIATE_TEST_SUITE_P(Statuses, PollStatusTest,
                         ::testing::Values(StatusCase{"pending", u"pending"_s, true, std::nullopt},
                                           StatusCase{"denied", u"denied"_s, false, u"errors.permissionDenied"_s},
                                           StatusCase{"approvedInOtherLetterCase", u"Approved"_s, true, std::nullopt},
                                           StatusCase{"unknown", u"authorization_pending"_s, true, std::nullopt}),
                         caseName<StatusCase>);

// One row holds the poll's reply, whether the code should count as expired, and the failure text
// expected.
struct FailureCase
{
    const char *name;
    DevReply reply;
    bool expired;
    std::optional<QString> error;
};
class PollFailureTest : public AuthFixture, public ::testing::WithParamInterface<FailureCase>
{
};

// Each of these replies ends polling. Advancing a full minute afterwards shows that no further
// poll is ever sent.
TEST_P(PollFailureTest, FailedPollStopsTheAttempt)
{
    const FailureCase &c = GetParam();
    scriptPoll(c.reply);
    startWithCode(code(5, 600));
    EXPECT_EQ(model().isExpired(), c.expired);
    EXPECT_EQ(shownFailure(), c.error);
    EXPECT_FALSE(model().isPolling());
    scheduler.advance(60000);
    EXPECT_EQ(polls(), 1) << "a failed poll is not repeated";
}

// A 403 or a 500 shows the backend's message as it stands, markup included. A 404 marks the code
// expired and shows no failure. A 200 reply that is not JSON shows "Invalid response".
INSTANTIATE_TEST_SUITE_P(
    Failures, PollFailureTest,
    ::testing::Values(FailureCase{"refusedWithTheBackendsWords", DevReply::error(403, u"<b>Device</b> blocked"_s),
                                  false, u"<b>Device</b> blocked"_s},
                      FailureCase{"unknownCode", DevReply::error(404, u"Device code expired"_s), true, std::nullopt},
                      FailureCase{"serverFailure", DevReply::error(500, u"Database unavailable"_s), false,
                                  u"Database unavailable"_s},
                      FailureCase{"noJson", DevReply::raw(200, "<html></html>", QByteArray("text/html")), false,
                                  u"Invalid response"_s}),
    caseName<FailureCase>);

class AuthModelTransportTest : public AuthFixture
{
protected:
    // Shortens the client's idle timeout to 300 ms. A reply the backend holds back then ends as a
    // transport error within the test instead of hanging.
    APIService::Options clientOptions() override
    {
        APIService::Options o = options();
        o.idleTimeout = std::chrono::milliseconds(300);
        return o;
    }
};

TEST_F(AuthModelTransportTest, PollThatNeverGetsAnAnswerShowsTheNetworkError)
{
    // The poll's reply is held back, so the only thing that ends the poll is the idle timeout,
    // which the model shows as the connection error. The held reply is released at the end of the
    // test.
    scriptPoll(status(u"pending"_s).heldBack());
    scriptCode(code(5, 600));
    model().appear();
    settleAfterPolls(1);
    ASSERT_TRUE(shownFailure());
    EXPECT_EQ(*shownFailure(), L.t(u"errors.connection"_s));
    EXPECT_FALSE(model().isPolling());
    backend.releaseHeld();
}

TEST_F(AuthModelTransportTest, FailedCodeRequestShowsTheErrorWithoutCode)
{
    // The code request's reply is held back past the idle timeout. The failure is the connection
    // error, and no code is kept.
    backend.script("POST", QString::fromLatin1(kCodePath), DevReply::json(QJsonObject{}).heldBack());
    model().appear();
    settle();
    ASSERT_TRUE(shownFailure());
    EXPECT_EQ(*shownFailure(), L.t(u"errors.connection"_s));
    EXPECT_FALSE(model().deviceCode());
    backend.releaseHeld();
}

// setApproveAtOnce makes the first poll come back approved. The test checks the full approval
// path: the tokens are stored, the user is published through setCurrentUser, bootstrap runs once
// and the model stays completing. The access token file is written with mode 0600, read and write
// for the owner only.
TEST_F(AuthModelTest, ApprovalStoresTokensPublishesTheUserAndRunsTheLoad)
{
    QSignalSpy completed(&model(), &AuthModel::completed);
    backend.setApproveAtOnce(true);
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));

    EXPECT_TRUE(api->isAuthenticated());
    ASSERT_TRUE(currentUser);
    EXPECT_EQ(currentUser->email, dev::DevBackend::sampleUser().value(u"email"_s).toString());
    EXPECT_EQ(bootstraps, 1);
    EXPECT_TRUE(model().isCompleting());
    EXPECT_FALSE(model().isPolling());
    EXPECT_FALSE(shownFailure());
    EXPECT_EQ(fileMode(QDir(store.storageDir()).filePath(KeychainService::fileName(u"qm_access_token"_s))), 0600);

    // Opening the window again while the rest runs never polls the approved code.
    model().disappear();
    // Reopening the window while the model is still completing starts nothing new. A minute later
    // there is still only one poll and one code request.
    model().appear();
    scheduler.advance(60000);
    EXPECT_EQ(polls(), 1);
    EXPECT_EQ(codeRequests(), 1);
}

TEST_F(AuthModelTest, WindowOpenedWhileTheApprovalIsAppliedWaitsAndAfterItStartsOver)
{
    QSignalSpy completed(&model(), &AuthModel::completed);
    scriptPoll(approval());
    // Holding back the POST /devices reply keeps the approval in the middle of being applied. This
    // lets the test reopen the window at that point and check that no new code is requested.
    backend.script("POST", u"/devices"_s, DevReply::json(QJsonObject{}).heldBack());
    env.defaults().setData(keys::kOnboardingSetup,
                           R"({"categories":[],"policy":"permanent","cooldownHours":24,)"
                           R"("scheduleType":"always","startTime":"","endTime":""})");
    startWithCode(code(5, 600));
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("POST", u"/devices"_s) == 1; }));
    model().disappear();
    model().appear();
    EXPECT_EQ(codeRequests(), 1) << "still applying the approval";
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));

    // Signed out later: the next sign-in window asks for a new code.
    model().disappear();
    // Once the attempt has completed, a fresh appear starts over: a second code request, polling
    // again, and completing cleared.
    scriptPoll(status(u"pending"_s));
    model().appear();
    settleAfterPolls(2);
    EXPECT_EQ(codeRequests(), 2);
    EXPECT_FALSE(model().isCompleting());
}

struct IncompleteApprovalCase
{
    const char *name;
    QStringList present;
};
class IncompleteApprovalTest : public AuthFixture, public ::testing::WithParamInterface<IncompleteApprovalCase>
{
};

// Each row leaves one of accessToken, refreshToken or user out of an approved reply. Every such
// reply shows errors.generic, stops polling and stores nothing. There is no token file (its mode
// check gives -1 where a full approval gives 0600), no published user and no bootstrap.
TEST_P(IncompleteApprovalTest, ApprovalWithoutTokensOrUserStoresNothing)
{
    const QJsonObject all{{u"accessToken"_s, u"access-token"_s},
                          {u"refreshToken"_s, u"refresh-token"_s},
                          {u"user"_s, dev::DevBackend::sampleUser()}};
    QJsonObject reply{{u"status"_s, u"approved"_s}};
    // Copies only the keys the row lists from the full approval into the reply, which keeps the
    // status "approved".
    for (const QString &key : GetParam().present)
        reply[key] = all[key];
    scriptPoll(DevReply::json(reply));
    startWithCode(code(5, 600));
    EXPECT_EQ(shownFailure(), L.t(u"errors.generic"_s));
    EXPECT_FALSE(model().isPolling());
    EXPECT_FALSE(model().isCompleting());
    EXPECT_FALSE(api->isAuthenticated());
    EXPECT_EQ(fileMode(QDir(store.storageDir()).filePath(KeychainService::fileName(u"qm_access_token"_s))), -1);
    EXPECT_FALSE(currentUser);
    EXPECT_EQ(bootstraps, 0);
}

INSTANTIATE_TEST_SUITE_P(Approvals, IncompleteApprovalTest,
                         ::testing::Values(IncompleteApprovalCase{"noUser", {u"accessToken"_s, u"refreshToken"_s}},
                                           IncompleteApprovalCase{"noAccessToken", {u"refreshToken"_s, u"user"_s}},
                                           IncompleteApprovalCase{"noRefreshToken", {u"accessToken"_s, u"user"_s}}),
                         caseName<IncompleteApprovalCase>);

struct LoadOutcomeCase
{
    const char *name;
    AuthModel::LoadOutcome outcome;
    bool offersTryAgain;
};
class LoadOutcomeTest : public AuthFixture, public ::testing::WithParamInterface<LoadOutcomeCase>
{
};

// After approval, the load outcome the store reports decides how the attempt ends. signedIn and
// heldByGate keep the model completing with no failure. signedOut shows errors.generic and stops
// completing, and tryAgain then requests a second code and polls it.
TEST_P(LoadOutcomeTest, LoadThatLeavesTheUserSignedOutOffersAWayOn)
{
    const LoadOutcomeCase &c = GetParam();
    outcome = c.outcome;
    QSignalSpy completed(&model(), &AuthModel::completed);
    scriptPoll(approval());
    scriptCode(code(5, 600));
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    // The completed signal carries the outcome as its first argument.
    EXPECT_EQ(completed[0][0].value<AuthModel::LoadOutcome>(), c.outcome);
    EXPECT_EQ(shownFailure(), c.offersTryAgain ? std::optional(L.t(u"errors.generic"_s)) : std::nullopt);
    EXPECT_EQ(model().isCompleting(), !c.offersTryAgain);

    if (c.offersTryAgain) {
        model().tryAgain();
        settleAfterPolls(2);
        EXPECT_EQ(codeRequests(), 2);
        EXPECT_TRUE(model().isPolling());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoadOutcomeTest,
                         ::testing::Values(LoadOutcomeCase{"signedIn", AuthModel::LoadOutcome::signedIn, false},
                                           LoadOutcomeCase{"behindAGate", AuthModel::LoadOutcome::heldByGate, false},
                                           LoadOutcomeCase{"signedOut", AuthModel::LoadOutcome::signedOut, true}),
                         caseName<LoadOutcomeCase>);

// The code reply is held back while tryAgain, disappear and appear are all called. None of these
// calls may start a second request, so after the release exactly one code request is counted.
TEST_F(AuthModelTest, OneCodeRequestPerAttempt)
{
    backend.script("POST", QString::fromLatin1(kCodePath), DevReply::json(code(1, 600)).heldBack());
    scriptPoll(status(u"pending"_s));
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return codeRequests() == 1; }));
    model().tryAgain();
    model().disappear();
    model().appear();
    QTest::qWait(100);
    backend.releaseHeld();
    settleAfterPolls(1);
    EXPECT_EQ(codeRequests(), 1);
}

TEST_F(AuthModelTest, PollOnItsWayIsNeverJoinedByAnother)
{
    // The first poll's reply is held back across 6 s of scheduler time and a reopened window. No
    // second poll starts while it is still out, and isPollingDeviceCode stays true the whole time.
    scriptPoll(status(u"pending"_s).heldBack());
    scriptCode(code(1, 600));
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return polls() == 1; }));
    scheduler.advance(3000);
    model().disappear();
    model().appear();
    scheduler.advance(3000);
    QTest::qWait(100);
    EXPECT_EQ(polls(), 1);
    EXPECT_TRUE(model().isPollingDeviceCode());

    backend.releaseHeld();
    settle();
    // Once the held reply is in, the next 1000 ms tick (interval 1) sends the second poll.
    scriptPoll(status(u"pending"_s));
    scheduler.advance(1000);
    settleAfterPolls(2);
    EXPECT_EQ(polls(), 2) << "the next tick polls again once the reply is in";
}

// Four reopen cases, each building on the last. With a pending code, polling resumes at once on
// the same code. After a denied poll, reopening clears the failure and polls the same code again.
// Past the deadline, the immediate poll marks the code expired without sending a request.
// Reopening an expired attempt then requests a new code.
TEST_F(AuthModelTest, ClosingAndOpeningTheWindowResumesOrStartsOver)
{
    // With a good code: polling stops, and resumes at once on opening.
    scriptPoll(status(u"pending"_s));
    scriptPoll(status(u"pending"_s));
    startWithCode(code(5, 600));
    model().disappear();
    EXPECT_FALSE(model().isPolling());
    // While the window is closed, 20 s pass with no poll beyond the first.
    scheduler.advance(20000);
    EXPECT_EQ(polls(), 1);
    model().appear();
    settleAfterPolls(2);
    EXPECT_TRUE(model().isPolling());
    EXPECT_EQ(codeRequests(), 1);

    // A denied code: opening again clears the message and polls the same code.
    scriptPoll(status(u"denied"_s));
    scheduler.advance(5000);
    settleAfterPolls(3);
    ASSERT_TRUE(shownFailure());
    model().disappear();
    scriptPoll(status(u"pending"_s));
    model().appear();
    EXPECT_FALSE(shownFailure());
    settleAfterPolls(4);
    EXPECT_EQ(codeRequests(), 1);

    // Past the deadline: the immediate poll marks it expired, without a request.
    model().disappear();
    // Together with the time already advanced, this puts the code past its 600 s lifetime before
    // the window opens.
    scheduler.advance(600000);
    model().appear();
    EXPECT_TRUE(model().isExpired());
    EXPECT_EQ(polls(), 4);

    // Expired: a new code.
    model().disappear();
    model().appear();
    settleAfterPolls(5);
    EXPECT_EQ(codeRequests(), 2);
}

// The failed code request shows the backend's own text, "Busy". Reopening the window requests a
// code again; that request succeeds and clears the failure.
TEST_F(AuthModelTest, WindowOpenedAgainAfterAFailedCodeRequestAsksAgain)
{
    backend.script("POST", QString::fromLatin1(kCodePath), DevReply::error(503, u"Busy"_s));
    model().appear();
    settle();
    EXPECT_EQ(shownFailure(), u"Busy"_s);
    model().disappear();
    model().appear();
    settleAfterPolls(1);
    EXPECT_EQ(codeRequests(), 2);
    EXPECT_TRUE(model().deviceCode());
    EXPECT_FALSE(shownFailure());
}

struct StaleCase
{
    const char *name;
    DevReply staleReply;
};
class StaleReplyTest : public AuthFixture, public ::testing::WithParamInterface<StaleCase>
{
};

TEST_P(StaleReplyTest, ReplyOfAnEarlierAttemptChangesNothing)
{
    // The first code's poll reply is held back while tryAgain fetches a second code. When the
    // stale reply finally lands, it must leave the second code, polling, expiry and the failure
    // untouched. This holds for a 404, a denied status and a 403 alike.
    scriptPoll(GetParam().staleReply.heldBack());
    scriptCode(code(5, 600, u"first"_s));
    model().appear();
    ASSERT_TRUE(spinUntil([&] { return polls() == 1; }));

    scriptPoll(status(u"pending"_s).heldBack());
    scriptCode(code(5, 600, u"second"_s));
    model().tryAgain();
    // The second code's first poll must go out even though the first code's poll is still
    // unanswered.
    ASSERT_TRUE(spinUntil([&] { return polls() == 2; })) << "the new code's first poll is not held up";
    backend.releaseHeld();
    settle();

    EXPECT_EQ(model().deviceCode()->deviceCode, u"second"_s);
    EXPECT_TRUE(model().isPolling());
    EXPECT_FALSE(model().isExpired());
    EXPECT_FALSE(shownFailure());
}

INSTANTIATE_TEST_SUITE_P(Replies, StaleReplyTest,
                         ::testing::Values(StaleCase{"unknownCode", DevReply::error(404, u"Device code expired"_s)},
                                           StaleCase{"denied", AuthFixture::status(u"denied"_s)},
                                           StaleCase{"refused", DevReply::error(403, u"No"_s)}),
                         caseName<StaleCase>);

// Each code opens its verificationUrlComplete in the browser 2000 ms after the code arrives. At
// 1000 ms nothing has opened yet.
TEST_F(AuthModelTest, ApprovalPageOpensTwoSecondsAfterEachCode)
{
    scriptPoll(status(u"pending"_s));
    scriptPoll(status(u"pending"_s));
    scriptCode(code(5, 600, u"first"_s));
    model().appear();
    settleAfterPolls(1);
    scheduler.advance(1000);
    EXPECT_TRUE(opened.isEmpty());

    // A new code within the two seconds: both pages open, each in its time.
    QJsonObject second = code(5, 600, u"second"_s);
    second[u"verificationUrlComplete"_s] = backend.verificationUrl() + u"?user_code=SECOND"_s;
    scriptCode(second);
    model().tryAgain();
    settleAfterPolls(2);
    scheduler.advance(1000);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].query(), u"user_code=WDJB-MJHT"_s);
    model().disappear();
    scheduler.advance(1000);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].query(), u"user_code=SECOND"_s);
}

TEST_F(AuthModelTest, CodeArrivingAfterTheWindowClosedStillRunsTheSignIn)
{
    QSignalSpy completed(&model(), &AuthModel::completed);
    scriptPoll(approval());
    // The code reply is delayed by 200 ms, and the window closes before it arrives. The scripted
    // approval still completes the sign-in, and the approval page still opens once.
    backend.script("POST", QString::fromLatin1(kCodePath),
                   DevReply::json(code(5, 600)).after(std::chrono::milliseconds(200)));
    model().appear();
    model().disappear();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(api->isAuthenticated());
    scheduler.advance(2000);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AuthModelTest, UnusableApprovalPageShowsTheAlertAndPollingGoesOn)
{
    QJsonObject reply = code(5, 600);
    // Neither URL is opened, even after 2000 ms. Instead the alert shows errors.generic, polling
    // goes on, and dismissAlert clears the alert.
    reply[u"verificationUrl"_s] = u"file:///etc/passwd"_s;
    reply[u"verificationUrlComplete"_s] = u"javascript:alert(1)"_s;
    scriptPoll(status(u"pending"_s));
    startWithCode(reply);
    scheduler.advance(2000);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(model().showError());
    EXPECT_EQ(model().content().alertMessage, L.t(u"errors.generic"_s));
    EXPECT_TRUE(model().isPolling());
    model().dismissAlert();
    EXPECT_FALSE(model().showError());
}

} // namespace
} // namespace qm::test
