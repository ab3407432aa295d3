/*
 * Checks the condition once, then polls it every 5 ms from a nested event loop that quits when it
 * holds or the deadline passes. The result is checked once more after the loop ends.
 */
#include "support/RunTask.h"

#include <QTimer>

namespace qm::test {

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

} // namespace qm::test
