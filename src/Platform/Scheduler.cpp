#include "Platform/Scheduler.h"

#include <QTimer>

namespace qm {

namespace {
class QtTimer final : public Scheduler::Timer
{
public:
    QtTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start();
    }

    ~QtTimer() override
    {
        // The handle may be dropped from within the timer's own timeout; the
        // QTimer then goes on the next turn of the event loop.
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer;
};

class MainScheduler final : public Scheduler
{
public:
    TimerPtr every(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        return std::make_unique<QtTimer>(interval, true, std::move(tick));
    }
    TimerPtr after(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        return std::make_unique<QtTimer>(delay, false, std::move(work));
    }
};
} // namespace

Scheduler &Scheduler::main()
{
    static MainScheduler scheduler;
    return scheduler;
}

} // namespace qm
