/*
 * Tests ScreenTimeTabModel, which loads a screen-time report for the selected period through an
 * injected Loader. It exposes loading, report, error and the built content, and signals
 * contentChanged. The fixture wraps the API client's request in a coroutine that counts each
 * finished answer. That lets a test wait until stale loads have ended and then check that they
 * changed nothing. Replies are scripted on the test backend in the order the requests are
 * expected.
 */
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"

#include "Services/BackendTestEnv.h"

#include "support/Eventually.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;
using qm::dev::DevReply;

namespace {

const QString kReport = u"/screen-time/report"_s;

// A report with week bounds and no days. The average is the total divided by seven in integer
// arithmetic, so 70 gives 10.
DevReply reportReply(const QString &period, qint64 totalMinutes)
{
    return DevReply::json(QJsonObject{{u"period"_s, period},
                                      {u"startDate"_s, u"2025-03-01"_s},
                                      {u"endDate"_s, u"2025-03-07"_s},
                                      {u"totalMinutes"_s, totalMinutes},
                                      {u"avgDailyMinutes"_s, totalMinutes / 7},
                                      {u"totalPickups"_s, 3},
                                      {u"days"_s, QJsonArray{}}});
}

// The request's outcome, counted as it ends. The count is shared: a load can
// end after the model that asked for it, and the test, are gone.
QCoro::Task<ScreenTimeReport> counted(QCoro::Task<ScreenTimeReport> request, std::shared_ptr<int> answered)
{
    // Counts both success and failure, and rethrows the exception, so the model still receives the
    // error.
    try {
        ScreenTimeReport report = co_await std::move(request);
        ++*answered;
        co_return report;
    } catch (...) {
        ++*answered;
        throw;
    }
}

class ScreenTimeTabModelTest : public test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
        // One request first: the certificates are read and a TLS session
        // stands before the model's first load is timed.
        ASSERT_NO_THROW(test::run(api->getMe()));
    }

    // The client's request, counting the answers that reached the model.
    std::unique_ptr<ScreenTimeTabModel> makeModel()
    {
        // The lambda holds a copy of the shared counter, so an answer arriving after the model is
        // destroyed still has storage to count into.
        ScreenTimeTabModel::Loader load = [client = api.get(), answered = answered](QString period) {
            auto request = client->getScreenTimeReport(std::move(period));
            return counted(std::move(request), answered);
        };
        return std::make_unique<ScreenTimeTabModel>(ScreenTimeTabModel::Deps{std::move(load), TextLookup::keys()});
    }

    std::unique_ptr<APIService> api;
    std::shared_ptr<int> answered = std::make_shared<int>(0);
};

} // namespace

TEST_F(ScreenTimeTabModelTest, LoadsTheWeekWhenMadeAndTheMonthWhenChosen)
{
    backend.script("GET", kReport, reportReply(u"week"_s, 70));
    backend.script("GET", kReport, reportReply(u"month"_s, 300));
    auto model = makeModel();
    // Construction starts the week's load at once, so loading is already true before any event is
    // processed.
    EXPECT_TRUE(model->isLoading());
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
    ASSERT_TRUE(model->report());
    EXPECT_EQ(model->report()->period, u"week"_s);
    // The week report's 70 minutes show as 1h 10m in the first stat.
    EXPECT_EQ(model->content().stats[0].value, u"1h 10m"_s);

    // Index 1 chooses the month. Its request goes out with the query period=month.
    model->setSelectedPeriod(1);
    EXPECT_TRUE(model->isLoading());
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
    EXPECT_EQ(model->report()->period, u"month"_s);
    EXPECT_EQ(model->selectedPeriod(), 1);

    // The period already chosen loads nothing.
    const int requests = backend.requestCount("GET", kReport);
    model->setSelectedPeriod(1);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(backend.requestCount("GET", kReport), requests);
    // There are exactly two requests: the week on construction and the month on selection.
    EXPECT_EQ(requests, 2);
    const QStringList expected{u"period=week"_s, u"period=month"_s};
    QStringList queries;
    for (const auto &request : backend.requests())
        if (request.path == kReport)
            queries << request.query;
    EXPECT_EQ(queries, expected);
}

TEST_F(ScreenTimeTabModelTest, AFailureAfterAReportShowsTheErrorUntilARetryAnswers)
{
    backend.script("GET", kReport, reportReply(u"week"_s, 70));
    // The second scripted reply fails the month's load, and the third answers the retry.
    backend.script("GET", kReport, DevReply::error(500, u"Report store offline"_s));
    backend.script("GET", kReport, reportReply(u"week"_s, 90));
    auto model = makeModel();
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
    ASSERT_TRUE(model->report());

    model->setSelectedPeriod(1);
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
    // A failed load drops the earlier report rather than keeping it beside the error, and the
    // error text ends with the backend's message.
    EXPECT_FALSE(model->report());
    ASSERT_TRUE(model->error());
    EXPECT_TRUE(model->errorText().endsWith(u"Report store offline"_s));
    EXPECT_EQ(model->retryText(), u"common.retry"_s);

    // loadReport retries without any change of period. Its answer sets the report and clears the
    // error.
    model->loadReport();
    QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
    ASSERT_TRUE(model->report());
    EXPECT_FALSE(model->error());
    EXPECT_EQ(model->report()->totalMinutes, 90);
}

TEST_F(ScreenTimeTabModelTest, AppliesOnlyTheNewestOfOverlappingLoads)
{
    const struct
    {
        const char *name;
        bool newestHeld;
    } cases[] = {
        {"the older answer comes last", false},
        {"both answers come together", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The week's reply is held back in both cases. The month's reply is held back only in the
        // second case.
        backend.script("GET", kReport, reportReply(u"week"_s, 70).heldBack());
        backend.script("GET", kReport,
                       c.newestHeld ? reportReply(u"month"_s, 300).heldBack() : reportReply(u"month"_s, 300));
        *answered = 0;
        auto model = makeModel();
        // The test waits for the week's request before choosing the month, so the two loads
        // overlap.
        QM_ASSERT_EVENTUALLY(backend.requestCount("GET", kReport) >= 1, 5000);
        model->setSelectedPeriod(1);
        if (!c.newestHeld) {
            QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
            EXPECT_EQ(model->report()->period, u"month"_s);
        } else {
            QM_ASSERT_EVENTUALLY(backend.requestCount("GET", kReport) == 2, 5000);
        }
        // Changes are counted only from the release on. In the first case the month was already
        // applied, so the late week must emit nothing. In the second case the month's answer emits
        // exactly once.
        int changes = 0;
        QObject::connect(model.get(), &ScreenTimeTabModel::contentChanged, [&changes] { ++changes; });
        backend.releaseHeld();
        if (c.newestHeld) {
            QM_ASSERT_EVENTUALLY(!model->isLoading(), 5000);
        }
        // The week's answer arrives after the month's choice and changes nothing.
        QM_ASSERT_EVENTUALLY(*answered == 2, 5000);
        // Lets any queued work from the week's answer run before the checks.
        QCoreApplication::processEvents();
        ASSERT_TRUE(model->report());
        EXPECT_EQ(model->report()->period, u"month"_s);
        EXPECT_EQ(changes, c.newestHeld ? 1 : 0);
        // Clearing the recorded requests lets the next case's request counts start from zero.
        backend.clearRequests();
    }
}
