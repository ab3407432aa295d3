#pragma once

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "support/ManualClock.h"

#include <memory>
#include <vector>

namespace qm::test {

// Timers that fire only when the test moves its ManualClock through
// advance(): each timer fires at its due moment, in time order (ties in
// creation order), with the clock set to that moment.
class ManualScheduler : public Scheduler
{
public:
    explicit ManualScheduler(ManualClock &clock)
        : m_clock(clock)
    {
    }

    TimerPtr every(std::chrono::milliseconds interval, std::function<void()> tick) override;
    TimerPtr after(std::chrono::milliseconds delay, std::function<void()> work) override;

    // Moves the clock forward by msecs, firing what falls due on the way.
    void advance(qint64 msecs);
    // Timers that have not ended and whose handles are still held.
    int activeTimers() const;

private:
    struct Entry
    {
        QDateTime due;
        qint64 interval;
        bool repeating;
        std::function<void()> callback;
        quint64 order;
        bool alive = true;
    };
    class Handle;

    TimerPtr add(qint64 msecs, bool repeating, std::function<void()> callback);

    ManualClock &m_clock;
    std::vector<std::shared_ptr<Entry>> m_entries;
    quint64 m_nextOrder = 0;
};

} // namespace qm::test
