#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace qm {

// What tells one process from every other: its id and the time the system
// started it (from /proc), as "<pid>-<start>". A start again in place
// (execve, see MainThreadWatchdog) keeps both; a new process never has the
// mark of an earlier one, even when it is given the same id. Files a run
// leaves for its own start again in place carry the mark in their name, so
// that neither another program of the same profile nor a later ordinary
// start takes them for its own.
class ProcessMark
{
public:
    static QByteArray ofThisProcess();
    // Empty when there is no such process (or its entry cannot be read).
    static QByteArray of(pid_t pid);
    // Whether the process of the mark still runs (as itself).
    static bool isRunning(const QByteArray &mark);
    // The mark's process id; 0 when it is no mark.
    static pid_t processOf(const QByteArray &mark);
};

} // namespace qm
