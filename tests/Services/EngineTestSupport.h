#pragma once

// Small helpers for the blocking-engine tests: starting a coroutine and
// keeping its outcome, and collecting log lines.

#include <QCoroTask>
#include <QStringList>
#include <QtGlobal>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace qm::test {

// The outcome of a started task: not yet there, a value, or an exception.
template <typename T>
struct Started
{
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
};

namespace detail {
template <typename T>
QCoro::Task<void> keepOutcome(QCoro::Task<T> task, std::shared_ptr<Started<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// Runs the task up to its first wait; the outcome fills in when it ends.
template <typename T>
std::shared_ptr<Started<T>> startTask(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Started<T>>();
    detail::keepOutcome(std::move(task), outcome);
    return outcome;
}

// Collects the lines logged while it exists.
class LogLines
{
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines;
    int count(const QString &line) const { return int(lines.count(line)); }

private:
    QtMessageHandler m_previous;
};

} // namespace qm::test
