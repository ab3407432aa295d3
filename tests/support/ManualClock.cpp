/*
 * Holds a fixed time that changes only through setNow or advance.
 */
#include "support/ManualClock.h"

namespace qm {

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start))
{
}

} // namespace qm
