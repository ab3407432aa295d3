#pragma once

#include <QtGlobal>

namespace qm {

// A hold on one process through a pidfd. Signals sent through it reach that
// process or nothing: once the process has ended (even after its id has been
// given to a new process) every signal is refused. Without pidfd support
// nothing is held and nothing is ever signalled, rather than risking a signal
// to whatever process owns the id by then. Our own process is never
// signalled.
class ProcessHandle
{
public:
    ProcessHandle() = default;
    // Takes hold of the process with this id, as it is now. Holds nothing when
    // there is no such process or pidfds are unavailable.
    static ProcessHandle open(qint64 pid);

    ProcessHandle(ProcessHandle &&other) noexcept;
    ProcessHandle &operator=(ProcessHandle &&other) noexcept;
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;
    ~ProcessHandle();

    bool isValid() const { return m_fd >= 0; }
    qint64 pid() const { return m_pid; }

    // The held process has not ended yet. A handle that holds nothing counts
    // as ended: nothing can be done to its process through it.
    bool isRunning() const;

    // SIGTERM / SIGKILL. False when nothing was sent: no hold, the process
    // has ended, or it is our own process.
    bool terminate();
    bool kill();
    bool sendSignal(int signal);

private:
    int m_fd = -1;
    qint64 m_pid = 0;
};

} // namespace qm
