#pragma once

// How tasks are started. Everything runs on the main thread; a task is a
// QCoro::Task that fails by throwing. Three ways in:
//   launch()       work owned by an object that may go away before it ends;
//   detach()       fire-and-forget work whose failure is only logged;
//   SingleFlight   work that overlapping callers share instead of repeating.
// QCoro's own connect() has no error path (a thrown error is lost), so tasks
// that can fail start through these.

#include <QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

// The text of a caught error, for a log line ("unknown error" for anything
// that is no std::exception).
QString errorText(const std::exception_ptr &error);

namespace detail {

// A completion handler that throws has no caller to report to.
void logHandlerFailure(const std::exception_ptr &error);

template <typename T>
using ValueSlot = std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;

template <typename T, typename OnValue, typename OnError>
QCoro::Task<> runLaunched(QPointer<QObject> context, QCoro::Task<T> task, OnValue onValue, OnError onError)
{
    ValueSlot<T> value;
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            value.emplace();
        } else {
            T result = co_await std::move(task);
            value.emplace(std::move(result));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!context)
        co_return;
    try {
        if (error)
            onError(error);
        else if constexpr (std::is_void_v<T>)
            onValue();
        else
            onValue(std::move(*value));
    } catch (...) {
        logHandlerFailure(std::current_exception());
    }
}

template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QString logPrefix);

} // namespace detail

// Runs `task` for `context`. When it ends and the context still exists,
// onValue(value) (onValue() for a task without value) or
// onError(std::exception_ptr) runs; once the context is destroyed neither
// ever does. The task itself goes on to its end, so it must not reach into
// the context after it suspends: it returns what it found and the handlers
// apply it.
template <typename T, typename OnValue, typename OnError>
void launch(QObject *context, QCoro::Task<T> task, OnValue onValue, OnError onError)
{
    // The returned task is dropped on purpose: QCoro keeps a running
    // coroutine alive until it ends.
    detail::runLaunched<T>(QPointer<QObject>(context), std::move(task), std::move(onValue), std::move(onError));
}

// Runs `task` with nobody waiting for it. A failure becomes one log line,
// "<logPrefix><error text>"; nothing is thrown.
void detach(QCoro::Task<> task, QString logPrefix);

template <typename T>
void detach(QCoro::Task<T> task, QString logPrefix)
{
    detail::runDetached<T>(std::move(task), std::move(logPrefix));
}

// One run at a time: a caller arriving while a run is in flight awaits that
// run's outcome (its value or its error) instead of starting another. The
// next caller after the run ended starts a new one.
template <typename T>
class SingleFlight
{
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight &) = delete;
    SingleFlight &operator=(const SingleFlight &) = delete;

    // Joins the run in flight, or starts one with `start` when none is.
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> start)
    {
        std::shared_ptr<Flight> flight = m_slot->current;
        if (!flight) {
            flight = std::make_shared<Flight>();
            m_slot->current = flight;
            drive(m_slot, flight, std::move(start));
        }
        Wait wait{flight.get()};
        co_await wait;
        if (flight->error)
            std::rethrow_exception(flight->error);
        if constexpr (!std::is_void_v<T>)
            co_return *flight->value;
    }

    bool inFlight() const { return bool(m_slot->current); }

private:
    struct Flight
    {
        bool done = false;
        detail::ValueSlot<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };
    // Outlives this object while a run is in flight, so a run that ends after
    // its owner went away still finds where to clear itself.
    struct Slot
    {
        std::shared_ptr<Flight> current;
    };

    // Holds a plain pointer (the caller keeps the flight alive): GCC 12 may
    // destroy a co_await operand's temporary twice, and a shared_ptr in it
    // would let go of the flight too early.
    struct Wait
    {
        Flight *flight;
        bool await_ready() const noexcept { return flight->done; }
        void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<> drive(std::shared_ptr<Slot> slot, std::shared_ptr<Flight> flight,
                               std::function<QCoro::Task<T>()> start)
    {
        try {
            QCoro::Task<T> task = start();
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                flight->value.emplace();
            } else {
                T value = co_await std::move(task);
                flight->value.emplace(std::move(value));
            }
        } catch (...) {
            flight->error = std::current_exception();
        }
        // The run is over before anyone hears of it, so a waiter that calls
        // run() again starts a fresh one.
        if (slot->current == flight)
            slot->current.reset();
        flight->done = true;
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(flight->waiters, {});
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }

    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};

namespace detail {

void logDetachedFailure(const QString &logPrefix, const std::exception_ptr &error);

template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QString logPrefix)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logDetachedFailure(logPrefix, std::current_exception());
    }
}

} // namespace detail

} // namespace qm
