#pragma once

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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
// The watching costs no wake-up of its own while the program runs: each event
// the main thread's loop delivers notes its time (a turn), and at most once a
// second moves a kernel timer on, which the watching thread sleeps on. Only a loop
// quiet for kAskAfter lets that timer run out; the watching thread then asks
// the loop for a turn (one write to a descriptor the loop watches) and takes
// the loop for held when no turn came for kHoldLimit and the asked-for turn
// did not come within kAnswerTime. An idle loop answers in milliseconds.
//
// A held main thread makes the watchdog log where it waits and start the
// program again in place: the same process, executable, arguments and
// environment, with Qt's accessibility bridge off for that run, so the
// session name, the hosts section and the session carry over. A program on
// its way out is not started again: once a termination signal has come, or
// the orderly end has begun, a hold ends the process instead. A termination
// signal the main thread has not taken within kSignalGrace ends the process
// from here too. Both end with the status an orderly end has (0), the hosts
// section left as an orderly end leaves it.
//
// The watchdog thread touches nothing of Qt's: it reads atomics, writes to
// descriptors and its log lines with write(2) and calls execve or _exit. It
// never waits on the standard error: a line that finds no room there is
// dropped (see LogOutput).
class MainThreadWatchdog
{
public:
    // An event loop that runs answers an asked-for turn in milliseconds; ten
    // seconds without a turn is a hold, even under a sanitizer's slowness.
    static constexpr std::chrono::seconds kHoldLimit{10};
    // A loop this quiet is asked for a turn; one that runs answers in
    // milliseconds, so an asked-for turn that has not come within
    // kAnswerTime, with no turn for kHoldLimit, is a hold.
    static constexpr std::chrono::seconds kAskAfter{5};
    static constexpr std::chrono::seconds kAnswerTime{5};
    // The main thread moves the watching thread's timer on at most this
    // often, so that a busy loop pays for the clock read alone.
    static constexpr std::chrono::seconds kTimerStep{1};
    // The answer to an asked-for turn moves the timer on to kAskAfter after
    // it; the check of that answer comes a little later still, so that a
    // loop that answered wakes the watching thread once, by that timer.
    static constexpr std::chrono::milliseconds kAnswerSlack{250};
    // A main thread that runs takes a signal in milliseconds.
    static constexpr std::chrono::seconds kSignalGrace{3};
    // Set in the environment of the program started again after a hold.
    static constexpr const char *kRestartVariable = "QUILLMOOR_RESTARTED_AFTER_HOLD";
    // Set there too when a descriptor was kept open across the start again:
    // its number.
    static constexpr const char *kKeptVariable = "QUILLMOOR_KEPT_DESCRIPTOR";

    // The program as it was started. Taken before Qt removes its own
    // arguments and before anything changes the environment; the mark of a
    // start after a hold, and the kept descriptor's number, are left out.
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
    // In a run started again after a hold: the descriptor the held run kept
    // open across the start again (see keepAcrossStartAgain), made
    // close-on-exec again; -1 when none was kept. Its number is taken out of
    // the environment in any run. Called before takeRestartMark().
    static int takeKeptDescriptor();

    using Clock = std::chrono::steady_clock;

    // What the watching thread decides each time it looks, apart from its
    // clock and its threads, so that it can be followed step by step.
    class Rule
    {
    public:
        struct Look
        {
            Clock::time_point now;
            // The main thread's last turn.
            Clock::time_point lastTurn;
            // The event loop runs: before it does, a quiet main thread is
            // slow start-up work, not a hold.
            bool loopRunning = false;
            // The orderly end has begun.
            bool ending = false;
            // Termination signals received so far, and those the main thread
            // has taken.
            unsigned received = 0;
            unsigned taken = 0;
        };
        enum class Act {
            Sleep,
            AskForATurn,
            StartAgain,
            // A termination signal not taken within kSignalGrace.
            EndForTheSignal,
            // Held after a termination signal came or while ending in order.
            EndWhileHeld,
        };
        struct Decision
        {
            Act act = Act::Sleep;
            // When to look again even if nothing wakes the thread; none: when
            // the main thread's timer runs out or a signal arrives.
            std::optional<Clock::time_point> lookAgain;
        };

        Decision look(const Look &look);
        // Starting again did not work: said once per hold.
        void startAgainFailed(Clock::time_point lastTurn) { m_failedFor = lastTurn; }

    private:
        std::optional<Clock::time_point> m_askedAt;
        std::optional<Clock::time_point> m_signalSince;
        std::optional<Clock::time_point> m_failedFor;
    };

    // Starts watching; the main thread's event loop must exist.
    explicit MainThreadWatchdog(Command command);
    ~MainThreadWatchdog();
    MainThreadWatchdog(const MainThreadWatchdog &) = delete;
    MainThreadWatchdog &operator=(const MainThreadWatchdog &) = delete;

    // The event loop is about to run. The start before it (the bus checks,
    // the stores read, the windows made) is slow work that returns, not a
    // hold: only from here on does a quiet loop count.
    void loopStarting();

    // The orderly end has begun: a hold from here on ends the program, with
    // the status of an orderly end, instead of starting it again.
    void endingInOrder() { m_endingInOrder.store(true); }

    // What the program holds that must not be let go of for a moment (its
    // claim on the single instance): this descriptor stays open across a
    // start again in place, where every other one closes, and the run
    // started again takes it back with takeKeptDescriptor(). One at most; -1
    // keeps none.
    void keepAcrossStartAgain(int descriptor) { m_kept.store(descriptor); }

private:
    void watch();
    // On the main thread, as each event starts.
    void noteTurn();
    void setTimer(Clock::time_point due);
    void startAgain();
    [[noreturn]] void endForTheSignal();
    [[noreturn]] void endWhileHeld();

    // Filled once on the main thread, before the watching thread starts;
    // only read by it afterwards.
    std::string m_executable;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    std::vector<char *> m_argv;
    std::vector<char *> m_envp;
    // The environment's last entry: the kept descriptor's number, written
    // by the watching thread as it starts the program again.
    char m_keptVariable[64] = {};
    std::atomic<int> m_kept{-1};

    // The main thread's last turn, in nanoseconds of Clock; written by the
    // main thread alone.
    std::atomic<std::int64_t> m_lastTurn{0};
    // When the main thread last moved the timer on; its own.
    Clock::time_point m_timerMoved;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_endingInOrder{false};
    std::atomic<bool> m_stop{false};
    // Wakes the watching thread to stop.
    int m_wake = -1;
    // Runs out when the main thread has been quiet for kAskAfter.
    int m_timer = -1;
    // Written by the watching thread to ask the main thread for a turn.
    int m_ask = -1;
    std::unique_ptr<QSocketNotifier> m_asked;
    class TurnFilter;
    std::unique_ptr<TurnFilter> m_turns;
    // The standard error as the watching thread writes its lines to it:
    // never waiting there.
    class LogOutput;
    std::unique_ptr<LogOutput> m_log;
    std::thread m_thread;
};

} // namespace qm
