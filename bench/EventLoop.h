#pragma once

// Letting the event loop do what it would between a benchmark's steps.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qm::bench {

// Lets Qt lay out and paint what changed, and frees retired widgets, as the
// event loop would after a click.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until `done` holds, a minute at the most; whether it
// does.
inline bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace qm::bench
