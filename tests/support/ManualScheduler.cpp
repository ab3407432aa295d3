/*
 * Keeps each timer as a shared entry in one list. The handle given to the caller shares that entry
 * and marks it dead when dropped. advance() repeatedly picks the earliest live entry, moves the
 * clock to its due time, reschedules or ends it, and then runs its callback.
 */
#include "support/ManualScheduler.h"

#include <algorithm>

namespace qm::test {

class ManualScheduler::Handle : public Scheduler::Timer
{
public:
    explicit Handle(std::shared_ptr<Entry> entry)
        : m_entry(std::move(entry))
    {
    }
    ~Handle() override { m_entry->alive = false; }

private:
    std::shared_ptr<Entry> m_entry;
};

Scheduler::TimerPtr ManualScheduler::every(std::chrono::milliseconds interval, std::function<void()> tick)
{
    return add(interval.count(), true, std::move(tick));
}

Scheduler::TimerPtr ManualScheduler::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    return add(delay.count(), false, std::move(work));
}

Scheduler::TimerPtr ManualScheduler::add(qint64 msecs, bool repeating, std::function<void()> callback)
{
    // The interval is kept at least 1 ms so that a repeating timer always moves forward. For
    // example, every(0) is first due at now, then at now+1, now+2 and so on, and advance() still
    // reaches its target.
    auto entry = std::make_shared<Entry>(Entry{m_clock.now().addMSecs(msecs), std::max<qint64>(msecs, 1), repeating,
                                               std::move(callback), m_nextOrder++});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

void ManualScheduler::advance(qint64 msecs)
{
    const QDateTime target = m_clock.now().addMSecs(msecs);
    for (;;) {
        // Dead entries are swept every round, because the previous callback may have dropped
        // handles or ended timers.
        std::erase_if(m_entries, [](const auto &e) { return !e->alive; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            // Equal due times are broken by creation order, so two timers due at the same moment
            // fire in the order they were made.
            return a->due != b->due ? a->due < b->due : a->order < b->order;
        });
        // An entry due exactly at the target still fires. A timer that a callback adds, due before
        // the target, fires in this same call.
        if (next == m_entries.end() || (*next)->due > target)
            break;
        // Held here so that a callback dropping its own handle does not free it.
        std::shared_ptr<Entry> entry = *next;
        m_clock.setNow(entry->due);
        // Rescheduling or ending the entry happens before the callback runs, so a callback that
        // calls advance() again does not fire the same entry twice.
        if (entry->repeating) {
            entry->due = entry->due.addMSecs(entry->interval);
        } else {
            entry->alive = false;
        }
        auto callback = entry->callback;
        callback();
    }
    // The clock ends at the target even when nothing was due.
    m_clock.setNow(target);
}

int ManualScheduler::activeTimers() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &e) { return e->alive; }));
}

} // namespace qm::test
