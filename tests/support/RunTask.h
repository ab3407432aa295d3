#pragma once

// Running coroutines from tests. QCoro::waitFor never returns when the task
// throws; these helpers keep the outcome (value or exception) and spin the
// event loop until it is there.

#include <QCoroTask>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace qm::test {

// Spins the event loop until `done` holds; false when `limit` passed first.
bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(60));

// The outcome of a started task.
template <typename T>
class TaskOutcome
{
public:
    bool done() const { return m_done; }
    // The value, or the task's exception rethrown.
    T get()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_value);
    }
    std::exception_ptr error() const { return m_error; }

    // Used by start().
    void setError(std::exception_ptr error)
    {
        m_error = error;
        m_done = true;
    }
    template <typename V>
    void setValue(V &&value)
    {
        m_value.emplace(std::forward<V>(value));
        m_done = true;
    }
    void setDone() { m_done = true; }

private:
    struct Empty
    {
    };
    bool m_done = false;
    std::exception_ptr m_error;
    std::optional<std::conditional_t<std::is_void_v<T>, Empty, T>> m_value;
};

namespace detail {
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->setDone();
        } else {
            T value = co_await std::move(task);
            outcome->setValue(std::move(value));
        }
    } catch (...) {
        outcome->setError(std::current_exception());
    }
}
} // namespace detail

// Starts a task (it runs to its first wait at once) and returns its outcome,
// filled in when it ends.
template <typename T>
std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::drive(std::move(task), outcome);
    return outcome;
}

// Runs a task to its end and gives its value or rethrows its exception.
// A task that does not end within `limit` fails with std::runtime_error.
template <typename T>
T run(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    auto outcome = start(std::move(task));
    if (!spinUntil([&] { return outcome->done(); }, limit))
        throw std::runtime_error("task did not finish in time");
    return outcome->get();
}

} // namespace qm::test
