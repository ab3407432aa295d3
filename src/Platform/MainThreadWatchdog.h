#pragma once

#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Everything that protects runs on the main thread: blocking, the heartbeat
// to the backend, the answer to a later launch, the signal handling. A
// library call there that never returns holds all of it, and one does:
// Qt's accessibility bridge dials the accessibility bus on the main thread,
// without a limit, whenever the bus launcher (any program of the user can
// stand in for it), the X root window or the environment names a bus. A
// check before the bridge starts cannot close every way in, since the bridge
// dials again later; so a thread of its own watches the main thread instead.
//
// The main thread's event loop moves a counter every second. When it has
// not moved for kHoldLimit, the watchdog logs where the main thread waits and
// starts the program again in place: the same process, executable, arguments
// and environment, with Qt's accessibility bridge off for that run, so the
// session name, the hosts section and the session carry over. A termination
// signal the main thread has not taken within kSignalGrace ends the process
// from here, with the status an orderly end has (0), the hosts section left
// as an orderly end leaves it.
//
// The watchdog thread touches nothing of Qt's: it reads atomics, writes its
// log lines with write(2) and calls execve or _exit.
class MainThreadWatchdog
{
public:
    // An event loop that runs does not go a second without a turn; ten is a
    // hold, even under a sanitizer's slowness.
    static constexpr std::chrono::seconds kHoldLimit{10};
    // A main thread that runs takes a signal in milliseconds.
    static constexpr std::chrono::seconds kSignalGrace{3};
    // Set in the environment of the program started again after a hold.
    static constexpr const char *kRestartVariable = "QUILLMOOR_RESTARTED_AFTER_HOLD";

    // The program as it was started. Taken before Qt removes its own
    // arguments and before anything changes the environment; the mark of a
    // start after a hold is left out.
    struct Command
    {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        static Command ofThisProcess(int argc, char **argv);
    };

    // True when this run was started again after a hold. The mark is taken
    // out of the environment, so the programs this one starts do not carry
    // it.
    static bool takeRestartMark();

    // Starts watching; the main thread's event loop must exist.
    explicit MainThreadWatchdog(Command command);
    ~MainThreadWatchdog();
    MainThreadWatchdog(const MainThreadWatchdog &) = delete;
    MainThreadWatchdog &operator=(const MainThreadWatchdog &) = delete;

    // The event loop is about to run. The start before it (the bus checks,
    // the stores read, the windows made) is slow work that returns, not a
    // hold: only from here on does a quiet loop count.
    void loopStarting() { m_armed.store(true); }

    // The orderly end has begun: the event loop is done, and a quiet main
    // thread is no longer a hold.
    void endingInOrder() { m_endingInOrder.store(true); }

private:
    void watch();
    void startAgain();
    [[noreturn]] void endNow();

    // Filled once on the main thread, before the watching thread starts;
    // only read by it afterwards.
    std::string m_executable;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    std::vector<char *> m_argv;
    std::vector<char *> m_envp;

    // Moved by the main thread's event loop.
    QTimer m_heartbeat;
    std::atomic<unsigned long> m_turns{0};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_endingInOrder{false};
    std::atomic<bool> m_stop{false};
    int m_wake = -1;
    std::thread m_thread;
};

} // namespace qm
