#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace qm {

// Timers on the main thread, behind a seam so that tests move time by hand
// instead of waiting. A timer runs until its handle is dropped; dropping the
// handle inside the timer's own callback is allowed.
class Scheduler
{
public:
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };
    using TimerPtr = std::unique_ptr<Timer>;

    virtual ~Scheduler() = default;

    // Calls tick every interval, the first time one interval from now.
    virtual TimerPtr every(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    // Calls work once, delay from now.
    virtual TimerPtr after(std::chrono::milliseconds delay, std::function<void()> work) = 0;

    // Timers of the main thread's event loop.
    static Scheduler &main();
};

} // namespace qm
