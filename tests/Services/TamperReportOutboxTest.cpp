#include "Services/TamperReportOutbox.h"

#include "Platform/Files.h"
#include "Services/APIService.h"

#include "BackendTestEnv.h"
#include "GuardianWatch.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using dev::DevBackend;
using dev::DevReply;

const QString kTampering = u"/guardian/tampering"_s;
const QString kAda = u"user-1"_s;

QJsonObject otherUser()
{
    return QJsonObject{{u"id"_s, u"user-2"_s}, {u"email"_s, u"bo@example.com"_s}, {u"displayName"_s, u"Bo"_s}};
}

class TamperReportOutboxTest : public test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        client = signedInClient();
        test::watchedByAGuardian(backend, kAda);
    }
    void TearDown() override { outbox.reset(); }

    // The outbox as the program makes it at start, over the profile's data
    // folder.
    TamperReportOutbox &start()
    {
        outbox = std::make_unique<TamperReportOutbox>(*client, scheduler, folder());
        return *outbox;
    }
    QString folder() const { return env.paths().appSupport(); }
    QString file() const { return QDir(folder()).filePath(QString::fromLatin1(TamperReportOutbox::kFileName)); }

    int attempts() const { return backend.requestCount("POST", kTampering); }
    // The backend has seen `count` attempts and none goes on now.
    void waitForAttempts(int count) { QM_ASSERT_EVENTUALLY(attempts() == count && !outbox->isSending(), 10000); }
    // What the guardian of that user got, while time moves on by the manual
    // clock: every retry that falls due meanwhile goes out.
    QStringList loggedAsTimePasses(const QString &userId)
    {
        scheduler.advance(5000);
        return test::reportsLoggedFrom(backend, userId);
    }
    // Two hours on the manual clock, a retry's worth at a time, with the
    // event loop let run in between: whatever was going to go has gone.
    void letTwoHoursPass()
    {
        for (int i = 0; i < 24; ++i) {
            scheduler.advance(5 * 60 * 1000);
            QM_ASSERT_EVENTUALLY(!outbox->isSending(), 10000);
        }
    }

    std::unique_ptr<APIService> client;
    ManualClock clock;
    test::ManualScheduler scheduler{clock};
    std::unique_ptr<TamperReportOutbox> outbox;
    test::LogCapture logs;
};

// What the backend answers the first attempt decides: an answer that takes
// it or says it never will ends it; anything that leaves it unknown keeps it
// for another attempt, which reaches the guardian.
TEST_F(TamperReportOutboxTest, TheFirstAnswerDecidesWhetherTheReportIsSentAgain)
{
    const struct
    {
        const char *name;
        std::function<void(DevBackend &)> firstAnswer;
        // What the guardian got in the end: a lost answer was taken first.
        int delivered;
    } cases[] = {
        {"the connection drops", [](DevBackend &b) { b.script("POST", kTampering, DevReply::hungUp()); }, 1},
        {"the answer is lost after the backend took it", [](DevBackend &b) { b.loseAnswer("POST", kTampering); }, 2},
        {"500", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(500, u"Internal error"_s)); }, 1},
        {"503", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(503, u"Down"_s)); }, 1},
        {"429", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(429, u"Slow down"_s)); }, 1},
        {"408", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(408, u"Too slow"_s)); }, 1},
        {"an answer that is no JSON",
         [](DevBackend &b) { b.script("POST", kTampering, DevReply::raw(200, "<html></html>", "text/html")); }, 1},
        {"a JSON answer that does not decode",
         [](DevBackend &b) { b.script("POST", kTampering, DevReply::raw(200, "{\"ok\":", "application/json")); }, 1},
        {"400", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(400, u"Bad"_s)); }, 0},
        {"403", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(403, u"Not yours"_s)); }, 0},
        {"404", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(404, u"Gone"_s)); }, 0},
        {"409", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(409, u"Conflict"_s)); }, 0},
        {"410", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(410, u"Gone for good"_s)); }, 0},
        {"422", [](DevBackend &b) { b.script("POST", kTampering, DevReply::error(422, u"Unprocessable"_s)); }, 0},
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString details = QString::fromLatin1(c.name);
        const QString logged = u"tampering_detected: "_s + details;
        const int before = attempts();
        const int givenUp = logs.countContaining(u"given up"_s);
        c.firstAnswer(backend);
        outbox->reportTampering(u"tampering_detected"_s, details);
        waitForAttempts(before + 1);
        if (c.delivered == 0) {
            EXPECT_TRUE(outbox->pending().isEmpty());
            EXPECT_EQ(logs.countContaining(u"given up"_s), givenUp + 1);
            letTwoHoursPass();
            EXPECT_EQ(attempts(), before + 1);
        } else {
            ASSERT_EQ(outbox->pending().size(), 1);
            QM_ASSERT_EVENTUALLY(loggedAsTimePasses(kAda).count(logged) == c.delivered, 20000);
            QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
            EXPECT_EQ(attempts(), before + 2);
        }
        EXPECT_EQ(test::reportsLoggedFrom(backend, kAda).count(logged), c.delivered);
        EXPECT_FALSE(QFileInfo::exists(file()));
    }
}

// After each failure the next attempt waits twice as long, from 5 s up to an
// hour; an answer starts the waits again from 5 s, and an empty outbox keeps
// no timer.
TEST_F(TamperReportOutboxTest, TheWaitBetweenAttemptsDoublesUpToAnHour)
{
    const qint64 waits[] = {5, 10, 20, 40, 80, 160, 320, 640, 1280, 2560, 3600, 3600};
    for (size_t i = 0; i < std::size(waits); ++i)
        backend.script("POST", kTampering, DevReply::hungUp());
    start().reportTampering(u"bypass_attempt"_s);
    int sent = 1;
    for (const qint64 wait : waits) {
        SCOPED_TRACE(wait);
        waitForAttempts(sent);
        scheduler.advance(wait * 1000 - 1);
        EXPECT_FALSE(outbox->isSending());
        scheduler.advance(1);
        EXPECT_TRUE(outbox->isSending());
        ++sent;
    }
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
    EXPECT_EQ(attempts(), int(std::size(waits)) + 1);
    EXPECT_EQ(scheduler.activeTimers(), 0);

    // After an answer the first wait is the short one again.
    backend.script("POST", kTampering, DevReply::hungUp());
    outbox->reportTampering(u"bypass_attempt"_s);
    waitForAttempts(sent + 1);
    scheduler.advance(4999);
    EXPECT_FALSE(outbox->isSending());
    scheduler.advance(1);
    EXPECT_TRUE(outbox->isSending());
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
    EXPECT_EQ(scheduler.activeTimers(), 0);
}

// A report that had not gone out when the program ended is in a private file
// without any token, and goes at the next start: at once when the session is
// held, else as soon as the stored session is read back.
TEST_F(TamperReportOutboxTest, AReportLeftByAnEarlierRunIsSentAtTheNextStart)
{
    for (const bool sessionReadLater : {false, true}) {
        SCOPED_TRACE(sessionReadLater ? "session read back after the start" : "session held at start");
        backend.state().activity.clear();
        backend.script("POST", kTampering, DevReply::hungUp());
        start().reportTampering(u"app_deletion_attempt"_s, u"App terminated while in permanent mode"_s);
        QM_ASSERT_EVENTUALLY(!outbox->isSending(), 10000);
        outbox.reset();

        QFile stored(file());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        EXPECT_TRUE(bytes.contains("app_deletion_attempt"));
        EXPECT_FALSE(bytes.contains(tokens.accessToken.toUtf8()));
        EXPECT_FALSE(bytes.contains(tokens.refreshToken.toUtf8()));
        EXPECT_EQ(test::fileMode(file()), 0600);
        EXPECT_EQ(test::fileMode(folder()), 0700);

        // The next start: a new client, with the session from the store.
        client = std::make_unique<APIService>(options());
        if (!sessionReadLater)
            client->loadTokens();
        start();
        ASSERT_EQ(outbox->pending().size(), 1);
        if (sessionReadLater) {
            EXPECT_FALSE(outbox->isSending());
            client->loadTokens();
        }
        QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
        EXPECT_EQ(test::reportsLoggedFrom(backend, kAda),
                  QStringList{u"app_deletion_attempt: App terminated while in permanent mode"_s});
        EXPECT_FALSE(QFileInfo::exists(file()));
    }
}

// Whatever lies at the file's place (broken text, another shape, a huge
// file, a FIFO that would block a plain open, a folder) is set aside with a
// log line, and the program goes on; reports that make sense among others
// that do not are kept.
TEST_F(TamperReportOutboxTest, AStoredFileThatCannotBeUsedIsSetAsideAndReportsGoOn)
{
    const auto writeBytes = [](const QByteArray &bytes) {
        return [bytes](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
    };
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> make;
        // Where it went; none when it was read.
        const char *asideSuffix;
        QStringList kept;
    } cases[] = {
        {"broken text", writeBytes("{\"reports\":[{\"eventType\""), ".corrupt", {}},
        {"another shape", writeBytes("{\"reports\":{\"eventType\":\"bypass_attempt\"}}"), ".corrupt", {}},
        {"larger than the limit", writeBytes(QByteArray(TamperReportOutbox::kMaxFileBytes + 1, ' ')), ".refused", {}},
        {"a FIFO",
         [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         ".refused",
         {}},
        {"a folder", [](const QString &path) { return QDir().mkpath(path); }, ".refused", {}},
        {"unusable reports among usable ones",
         writeBytes(
             R"({"reports":[{"eventType":"bypass_attempt"},{"eventType":7},"x",{"eventType":""},)"
             R"({"eventType":"tampering_detected","details":5},{"eventType":"app_deletion_attempt","details":"d"}]})"),
         nullptr,
         {u"bypass_attempt"_s, u"app_deletion_attempt"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outbox.reset();
        for (const char *suffix : {"", ".corrupt", ".refused"}) {
            const QString path = file() + QString::fromLatin1(suffix);
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
        ASSERT_TRUE(c.make(file()));
        // Signed out, so that what was read stays to be looked at. A FIFO
        // would hold a plain open: that the start returns is part of the test.
        client->clearTokens();
        start();
        QStringList kept;
        for (const TamperReport &report : outbox->pending())
            kept.append(report.eventType);
        EXPECT_EQ(kept, c.kept);
        if (c.asideSuffix) {
            EXPECT_TRUE(QFileInfo::exists(file() + QString::fromLatin1(c.asideSuffix)));
            EXPECT_TRUE(logs.contains(u"[TamperReports] Ignored tamper-reports.json"_s));
        }

        // The next report is kept and sent as ever.
        outbox.reset();
        tokens = backend.signIn(DevBackend::sampleUser());
        client->setTokens(tokens.accessToken, tokens.refreshToken);
        backend.state().activity.clear();
        start().reportTampering(u"tampering_detected"_s, QString::fromLatin1(c.name));
        QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
        // What was kept went first.
        const QStringList logged = test::reportsLoggedFrom(backend, kAda);
        ASSERT_EQ(logged.size(), c.kept.size() + 1);
        EXPECT_EQ(logged.last(), u"tampering_detected: "_s + QString::fromLatin1(c.name));
        EXPECT_FALSE(QFileInfo::exists(file()));
    }
}

// A report belongs to the account it was made under, not to its session:
// however that session ends, and whoever signs in next, it never goes out
// under another account (whose own reports go meanwhile) and is kept until
// its own account is signed in again, then reaches its guardian.
TEST_F(TamperReportOutboxTest, AReportWaitsForItsOwnAccount)
{
    const auto saveSession = [this](const DevBackend::Tokens &session) {
        store.save(QString::fromLatin1(KeychainService::kAccessTokenKey), session.accessToken);
        store.save(QString::fromLatin1(KeychainService::kRefreshTokenKey), session.refreshToken);
    };
    const struct
    {
        const char *name;
        std::function<void()> endTheSession;
    } cases[] = {
        {"signed out", [this] { client->clearTokens(); }},
        {"the backend ended the session",
         [this] {
             backend.expireAccessTokens();
             backend.revokeSessions();
             scheduler.advance(5000);
             QM_ASSERT_EVENTUALLY(!client->isAuthenticated() && !outbox->isSending(), 10000);
         }},
        {"the stored session was lost before the next start",
         [this] {
             outbox.reset();
             store.remove(QString::fromLatin1(KeychainService::kAccessTokenKey));
             store.remove(QString::fromLatin1(KeychainService::kRefreshTokenKey));
             client = std::make_unique<APIService>(options());
             client->loadTokens();
             start();
             ASSERT_EQ(outbox->pending().size(), 1);
         }},
        {"another account's session was stored before the next start",
         [this, &saveSession] {
             outbox.reset();
             saveSession(backend.signIn(otherUser()));
             client = std::make_unique<APIService>(options());
             client->loadTokens();
             start();
             ASSERT_EQ(outbox->pending().size(), 1);
         }},
    };
    test::watchedByAGuardian(backend, u"user-2"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outbox.reset();
        backend.state().activity.clear();
        tokens = backend.signIn(DevBackend::sampleUser());
        client = std::make_unique<APIService>(options());
        client->setTokens(tokens.accessToken, tokens.refreshToken);
        backend.script("POST", kTampering, DevReply::hungUp());
        const int before = attempts();
        start().reportTampering(u"tampering_detected"_s, u"Ada's"_s);
        waitForAttempts(before + 1);
        ASSERT_EQ(outbox->pending().size(), 1);

        c.endTheSession();
        const DevBackend::Tokens bo = backend.signIn(otherUser());
        client->setTokens(bo.accessToken, bo.refreshToken);
        outbox->reportTampering(u"tampering_detected"_s, u"Bo's"_s);
        QM_ASSERT_EVENTUALLY(
            test::reportsLoggedFrom(backend, u"user-2"_s) == QStringList{u"tampering_detected: Bo's"_s}, 10000);
        letTwoHoursPass();
        EXPECT_EQ(test::reportsLoggedFrom(backend, u"user-2"_s), QStringList{u"tampering_detected: Bo's"_s});
        EXPECT_TRUE(test::reportsLoggedFrom(backend, kAda).isEmpty());
        ASSERT_EQ(outbox->pending(), (QList<TamperReport>{{u"tampering_detected"_s, u"Ada's"_s}}));
        EXPECT_FALSE(logs.contains(u"[TamperReports] Dropped"_s));

        // Ada again: hers goes now, to her guardian.
        tokens = backend.signIn(DevBackend::sampleUser());
        client->setTokens(tokens.accessToken, tokens.refreshToken);
        QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
        EXPECT_EQ(test::reportsLoggedFrom(backend, kAda), QStringList{u"tampering_detected: Ada's"_s});
        EXPECT_EQ(test::reportsLoggedFrom(backend, u"user-2"_s), QStringList{u"tampering_detected: Bo's"_s});
        EXPECT_FALSE(QFileInfo::exists(file()));
    }
}

// An attempt on its way when another account signs in never goes out under
// the new session's token, even when the old one's renewal was overtaken
// and the client would otherwise repeat the call with the newer token.
TEST_F(TamperReportOutboxTest, AnAttemptOvertakenByAnotherSignInNeverGoesUnderItsToken)
{
    test::watchedByAGuardian(backend, u"user-2"_s);
    // The account is learned with a first report that arrives.
    start().reportTampering(u"tampering_detected"_s, u"first"_s);
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);

    backend.expireAccessTokens();
    backend.script("POST", u"/auth/refresh"_s, DevReply::error(503, u"Try later"_s).heldBack());
    outbox->reportTampering(u"tampering_detected"_s, u"Ada's"_s);
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/auth/refresh"_s) == 1, 10000);
    const DevBackend::Tokens bo = backend.signIn(otherUser());
    client->setTokens(bo.accessToken, bo.refreshToken);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!outbox->isSending(), 10000);
    letTwoHoursPass();

    EXPECT_TRUE(test::reportsLoggedFrom(backend, u"user-2"_s).isEmpty());
    EXPECT_EQ(outbox->pending(), (QList<TamperReport>{{u"tampering_detected"_s, u"Ada's"_s}}));
}

// A start that reads a session back before the backend can be reached knows
// its account from the record stored beside the tokens: a report made then
// is that account's, and neither a sign-out nor another account's sign-in
// before it went out hands it to another guardian.
TEST_F(TamperReportOutboxTest, AReportMadeOfflineAfterAStartKeepsTheStoredSessionsAccount)
{
    test::watchedByAGuardian(backend, u"user-2"_s);
    // The account is learned with a first report that arrives.
    start().reportTampering(u"tampering_detected"_s, u"first"_s);
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);

    // The next start finds the backend out of reach (a question is asked
    // again at once when its connection drops).
    outbox.reset();
    client = std::make_unique<APIService>(options());
    backend.script("GET", u"/auth/me"_s, DevReply::hungUp());
    backend.script("GET", u"/auth/me"_s, DevReply::hungUp());
    backend.script("POST", kTampering, DevReply::hungUp());
    client->loadTokens();
    EXPECT_EQ(client->account(), std::optional<QString>(kAda));
    const int asked = backend.requestCount("GET", u"/auth/me"_s) + attempts();
    start().reportTampering(u"tampering_detected"_s, u"offline"_s);
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/auth/me"_s) + attempts() > asked && !outbox->isSending(),
                         10000);

    client->clearTokens();
    const DevBackend::Tokens bo = backend.signIn(otherUser());
    client->setTokens(bo.accessToken, bo.refreshToken);
    letTwoHoursPass();
    EXPECT_TRUE(test::reportsLoggedFrom(backend, u"user-2"_s).isEmpty());
    EXPECT_EQ(outbox->pending(), (QList<TamperReport>{{u"tampering_detected"_s, u"offline"_s}}));

    tokens = backend.signIn(DevBackend::sampleUser());
    client->setTokens(tokens.accessToken, tokens.refreshToken);
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
    EXPECT_EQ(test::reportsLoggedFrom(backend, kAda),
              (QStringList{u"tampering_detected: first"_s, u"tampering_detected: offline"_s}));
}

// A record stored for other tokens names nobody: a session read back whose
// refresh token is not the one the record was stored under (another
// program's sign-in, a renewal whose record was lost) waits for the backend
// to name its account.
TEST_F(TamperReportOutboxTest, AStoredAccountOfOtherTokensNamesNobody)
{
    start().reportTampering(u"tampering_detected"_s, u"first"_s);
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
    ASSERT_EQ(client->account(), std::optional<QString>(kAda));

    outbox.reset();
    const DevBackend::Tokens bo = backend.signIn(otherUser());
    store.save(QString::fromLatin1(KeychainService::kAccessTokenKey), bo.accessToken);
    store.save(QString::fromLatin1(KeychainService::kRefreshTokenKey), bo.refreshToken);
    client = std::make_unique<APIService>(options());
    client->loadTokens();
    EXPECT_EQ(client->account(), std::nullopt);

    // A sign-out takes the record with the tokens.
    client->setTokens(tokens.accessToken, tokens.refreshToken);
    start().reportTampering(u"tampering_detected"_s, u"second"_s);
    QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
    ASSERT_TRUE(store.load(QString::fromLatin1(KeychainService::kSessionAccountKey)).has_value());
    client->clearTokens();
    EXPECT_FALSE(store.load(QString::fromLatin1(KeychainService::kSessionAccountKey)).has_value());
}

// A refusal of the token that ends no session (no refresh token is held to
// renew it with, so the client keeps the session) drops nothing: the report
// is sent again on the outbox's clock and arrives.
TEST_F(TamperReportOutboxTest, ARefusalThatEndsNoSessionIsTriedAgain)
{
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
    } cases[] = {
        {"the report is refused", "POST", kTampering},
        {"the question whose session it is is refused", "GET", u"/auth/me"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        outbox.reset();
        backend.state().activity.clear();
        // The refresh token's file could not be read back: the access token
        // alone is held.
        tokens = backend.signIn(DevBackend::sampleUser());
        store.save(QString::fromLatin1(KeychainService::kAccessTokenKey), tokens.accessToken);
        store.remove(QString::fromLatin1(KeychainService::kRefreshTokenKey));
        client = std::make_unique<APIService>(options());
        client->loadTokens();
        backend.script(c.method, c.path, DevReply::error(401, u"Token expired"_s));
        const int refusedBefore = backend.requestCount(c.method, c.path);
        const int retriesBefore = logs.countContaining(u"trying again in 5 s"_s);
        const QString details = QString::fromLatin1(c.name);
        start().reportTampering(u"tampering_detected"_s, details);
        QM_ASSERT_EVENTUALLY(backend.requestCount(c.method, c.path) > refusedBefore && !outbox->isSending()
                                 && logs.countContaining(u"trying again in 5 s"_s) > retriesBefore,
                             10000);
        EXPECT_TRUE(client->isAuthenticated());
        EXPECT_EQ(outbox->pending().size(), 1);
        QM_ASSERT_EVENTUALLY(loggedAsTimePasses(kAda) == QStringList{u"tampering_detected: "_s + details}, 20000);
        QM_ASSERT_EVENTUALLY(outbox->pending().isEmpty() && !outbox->isSending(), 10000);
        EXPECT_FALSE(logs.contains(u"[TamperReports] Dropped"_s));
    }
}

// Programs of one profile (one per display) share the file: each lays its
// own changes over what the others wrote, so that none loses another's
// report, whether it adds one or removes the one it got an answer for; and
// while another program holds the file's lock, the change waits and goes a
// little later.
TEST_F(TamperReportOutboxTest, ProgramsOfOneProfileKeepEachOthersReports)
{
    const auto detailsOf = [](const QList<TamperReport> &reports) {
        QStringList list;
        for (const TamperReport &report : reports)
            list.append(report.details.value_or(QString()));
        list.sort();
        return list;
    };
    // Both without a session: nothing goes out, everything waits.
    client->clearTokens();
    APIService otherClient(options());
    const auto nextStart = [this] { return TamperReportOutbox(*client, scheduler, folder()).pending(); };
    start();
    auto other = std::make_unique<TamperReportOutbox>(otherClient, scheduler, folder());
    outbox->reportTampering(u"bypass_attempt"_s, u"one 1"_s);
    other->reportTampering(u"bypass_attempt"_s, u"two 1"_s);
    outbox->reportTampering(u"bypass_attempt"_s, u"one 2"_s);
    {
        FileLock held(file() + u".lock"_s);
        ASSERT_TRUE(held.isLocked());
        other->reportTampering(u"bypass_attempt"_s, u"two 2"_s);
        EXPECT_TRUE(logs.contains(u"[TamperReports] Another program holds the reports' file"_s));
    }
    EXPECT_EQ(detailsOf(nextStart()), (QStringList{u"one 1"_s, u"one 2"_s, u"two 1"_s}));
    scheduler.advance(std::chrono::milliseconds(TamperReportOutbox::kLockRetry).count());
    EXPECT_EQ(detailsOf(nextStart()), (QStringList{u"one 1"_s, u"one 2"_s, u"two 1"_s, u"two 2"_s}));

    // The second signs in and delivers its own; the first's stay.
    tokens = backend.signIn(DevBackend::sampleUser());
    otherClient.setTokens(tokens.accessToken, tokens.refreshToken);
    QM_ASSERT_EVENTUALLY(other->pending().isEmpty() && !other->isSending(), 10000);
    EXPECT_EQ(test::reportsLoggedFrom(backend, kAda),
              (QStringList{u"bypass_attempt: two 1"_s, u"bypass_attempt: two 2"_s}));
    EXPECT_EQ(detailsOf(outbox->pending()), (QStringList{u"one 1"_s, u"one 2"_s}));
    other.reset();
    outbox.reset();
    EXPECT_EQ(detailsOf(nextStart()), (QStringList{u"one 1"_s, u"one 2"_s}));
}

// A backend that never takes a report cannot swell the outbox: past its
// bound the oldest go, each with a log line, and the file keeps the newest.
TEST_F(TamperReportOutboxTest, TheQueueKeepsTheNewestReportsWithinItsBound)
{
    // Signed out: nothing goes out, everything waits.
    client->clearTokens();
    start();
    const int extra = 3;
    for (int i = 1; i <= TamperReportOutbox::kMaxReports + extra; ++i)
        outbox->reportTampering(u"bypass_attempt"_s, QString::number(i));
    const auto numbers = [](const QList<TamperReport> &reports) {
        QStringList list;
        for (const TamperReport &report : reports)
            list.append(report.details.value_or(QString()));
        return list;
    };
    QStringList expected;
    for (int i = extra + 1; i <= TamperReportOutbox::kMaxReports + extra; ++i)
        expected.append(QString::number(i));
    EXPECT_EQ(numbers(outbox->pending()), expected);
    EXPECT_EQ(logs.countContaining(u"[TamperReports] Too many reports waiting; dropped the oldest"_s), extra);

    outbox.reset();
    EXPECT_EQ(numbers(start().pending()), expected);
    EXPECT_EQ(attempts(), 0);
}

} // namespace
} // namespace qm
