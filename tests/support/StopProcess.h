#pragma once

#include <QProcess>

namespace qm::test {

// Stops a helper program of a test (a server, a compositor): asked to end
// first, ended by force when it has not within five seconds.
//
// Header only: the benchmarks build the sessions' sources without the test
// support library.
inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace qm::test
