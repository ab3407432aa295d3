#include "Platform/Async.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QObject>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Holds every task that waits on it until released, so a test decides when
// work ends.
class Gate
{
public:
    struct Awaiter
    {
        Gate &gate;
        bool await_ready() const noexcept { return gate.m_open; }
        void await_suspend(std::coroutine_handle<> h) { gate.m_waiting.push_back(h); }
        void await_resume() const noexcept { }
    };
    Awaiter wait() { return Awaiter{*this}; }
    void release()
    {
        m_open = true;
        for (std::coroutine_handle<> h : std::exchange(m_waiting, {}))
            h.resume();
    }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

QCoro::Task<int> valueAfter(Gate &gate, int value)
{
    auto waitTask = gate.wait();
    co_await std::move(waitTask);
    co_return value;
}

QCoro::Task<int> failureAfter(Gate &gate, QString text)
{
    auto waitTask = gate.wait();
    co_await std::move(waitTask);
    throw std::runtime_error(text.toStdString());
}

QCoro::Task<> nothingAfter(Gate &gate)
{
    auto waitTask = gate.wait();
    co_await std::move(waitTask);
}

struct Heard
{
    std::vector<int> values;
    int voidValues = 0;
    QStringList errors;
};

} // namespace

TEST(Launch, DeliversTheValueOrTheErrorWhileTheContextLives)
{
    Gate gate;
    QObject context;
    Heard heard;
    const auto onError = [&](std::exception_ptr e) { heard.errors << errorText(e); };
    launch(
        &context, valueAfter(gate, 7), [&](int v) { heard.values.push_back(v); }, onError);
    launch(
        &context, failureAfter(gate, u"no route"_s), [&](int v) { heard.values.push_back(v); }, onError);
    launch(
        &context, nothingAfter(gate), [&] { ++heard.voidValues; }, onError);

    // Nothing is heard before the work ends.
    EXPECT_TRUE(heard.values.empty());
    EXPECT_TRUE(heard.errors.isEmpty());

    gate.release();
    EXPECT_EQ(heard.values, std::vector<int>{7});
    EXPECT_EQ(heard.errors, QStringList{u"no route"_s});
    EXPECT_EQ(heard.voidValues, 1);
}

TEST(Launch, NothingRunsAfterTheContextIsDestroyed)
{
    Gate gate;
    Heard heard;
    {
        QObject context;
        launch(
            &context, valueAfter(gate, 1), [&](int v) { heard.values.push_back(v); },
            [&](std::exception_ptr e) { heard.errors << errorText(e); });
        launch(
            &context, failureAfter(gate, u"late"_s), [&](int v) { heard.values.push_back(v); },
            [&](std::exception_ptr e) { heard.errors << errorText(e); });
    }
    gate.release();
    EXPECT_TRUE(heard.values.empty());
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST(Launch, AHandlerThatThrowsIsLoggedNotLost)
{
    test::LogCapture log;
    QObject context;
    Gate gate;
    gate.release();
    launch(
        &context, valueAfter(gate, 1), [](int) { throw std::runtime_error("handler broke"); },
        [](std::exception_ptr) {});
    EXPECT_EQ(log.count(u"[Async] A completion handler failed: handler broke"_s), 1);
}

TEST(Detach, AFailureIsOneLogLineAndASuccessNone)
{
    test::LogCapture log;
    Gate gate;
    detach(nothingAfter(gate), u"[Test] quiet: "_s);
    detach(failureAfter(gate, u"disk full"_s), u"[Test] Saving failed: "_s);
    detach(
        []() -> QCoro::Task<> {
            throw 42;
            co_return;
        }(),
        u"[Test] Odd: "_s);
    gate.release();

    EXPECT_EQ(log.count(u"[Test] Saving failed: disk full"_s), 1);
    EXPECT_EQ(log.count(u"[Test] Odd: unknown error"_s), 1);
    EXPECT_FALSE(log.contains(u"[Test] quiet"_s));
}

TEST(SingleFlight, OverlappingCallersShareOneRunAndItsValue)
{
    SingleFlight<int> flight;
    Gate gate;
    int starts = 0;
    const auto start = [&] {
        ++starts;
        return valueAfter(gate, 40 + starts);
    };
    auto first = test::start(flight.run(start));
    auto second = test::start(flight.run(start));
    EXPECT_TRUE(flight.inFlight());
    EXPECT_FALSE(first->done());

    gate.release();
    ASSERT_TRUE(first->done());
    ASSERT_TRUE(second->done());
    EXPECT_EQ(first->get(), 41);
    EXPECT_EQ(second->get(), 41);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(flight.inFlight());

    // The run is over: the next caller starts a fresh one.
    EXPECT_EQ(test::run(flight.run(start)), 42);
    EXPECT_EQ(starts, 2);
}

TEST(SingleFlight, EveryWaiterGetsTheRunsError)
{
    SingleFlight<int> flight;
    Gate gate;
    const auto start = [&] { return failureAfter(gate, u"refused"_s); };
    auto first = test::start(flight.run(start));
    auto second = test::start(flight.run(start));
    gate.release();
    for (const auto &outcome : {first, second}) {
        ASSERT_TRUE(outcome->done());
        EXPECT_EQ(errorText(outcome->error()), u"refused"_s);
    }
    EXPECT_FALSE(flight.inFlight());
}

TEST(SingleFlight, AWaiterThatRunsAgainStartsAFreshRun)
{
    SingleFlight<void> flight;
    Gate firstGate;
    Gate secondGate;
    int starts = 0;
    std::shared_ptr<test::TaskOutcome<void>> again;
    // Named, so its captures outlive the coroutine's suspension.
    const auto waiter = [&]() -> QCoro::Task<> {
        auto runTask = flight.run([&] {
            ++starts;
            return nothingAfter(firstGate);
        });
        co_await std::move(runTask);
        again = test::start(flight.run([&] {
            ++starts;
            return nothingAfter(secondGate);
        }));
    };
    auto first = test::start(waiter());
    firstGate.release();
    ASSERT_TRUE(first->done());
    ASSERT_TRUE(again);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(flight.inFlight());
    secondGate.release();
    EXPECT_TRUE(again->done());
    EXPECT_FALSE(flight.inFlight());
}

TEST(SingleFlight, ARunThatEndsAtOnceLeavesNothingInFlight)
{
    SingleFlight<int> flight;
    EXPECT_EQ(test::run(flight.run([]() -> QCoro::Task<int> { co_return 5; })), 5);
    EXPECT_FALSE(flight.inFlight());
    const auto thrower = []() -> QCoro::Task<int> { throw std::runtime_error("not even started"); };
    EXPECT_THROW(test::run(flight.run(thrower)), std::runtime_error);
    EXPECT_FALSE(flight.inFlight());
}

TEST(SingleFlight, ARunOutlivingItsOwnerStillReachesItsWaiters)
{
    Gate gate;
    auto flight = std::make_unique<SingleFlight<int>>();
    auto outcome = test::start(flight->run([&] { return valueAfter(gate, 3); }));
    flight.reset();
    gate.release();
    ASSERT_TRUE(outcome->done());
    EXPECT_EQ(outcome->get(), 3);
}
