#include "Platform/MainThreadWatchdog.h"

#include "Platform/TerminationSignals.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

extern char **environ;

namespace qm {

namespace {

using Clock = MainThreadWatchdog::Clock;
// The timer runs on the kernel's monotonic clock: the steady clock's.
static_assert(std::is_same_v<Clock, std::chrono::steady_clock>);

// Reads an eventfd or a timerfd back to quiet; nothing when it is quiet.
void drain(int fd)
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
}

// A log line put together without allocating: the watchdog writes while the
// main thread may be anywhere.
class Line
{
public:
    Line &operator<<(const char *text)
    {
        for (; *text && m_size < sizeof m_text - 1; ++text)
            m_text[m_size++] = *text;
        return *this;
    }
    Line &operator<<(long number)
    {
        char digits[24];
        int count = 0;
        const bool negative = number < 0;
        unsigned long rest = negative ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative)
            *this << "-";
        while (count > 0) {
            const char digit[2] = {digits[--count], '\0'};
            *this << digit;
        }
        return *this;
    }
    // As an environment entry, without the end of the line.
    void copyTo(char *text, size_t size) const
    {
        const size_t length = std::min(m_size, size - 1);
        std::memcpy(text, m_text, length);
        text[length] = '\0';
    }
    // To the standard error, where the log goes, without waiting on it (see
    // LogOutput).
    template <typename Output>
    void write(const Output &output)
    {
        m_text[m_size++] = '\n';
        output.write(m_text, m_size);
    }

private:
    char m_text[512];
    size_t m_size = 0;
};

// Where the main thread waits, as the kernel names it ("futex_wait_queue"
// for a lock or a semaphore, "do_sys_poll" for a socket).
void mainThreadWaitPoint(char *text, size_t size)
{
    char file[64] = "/proc/self/task/";
    const pid_t main = ::getpid();
    char digits[16];
    int count = 0;
    for (pid_t rest = main; rest > 0 && count < 15; rest /= 10)
        digits[count++] = char('0' + rest % 10);
    size_t at = std::strlen(file);
    while (count > 0 && at < sizeof file - 8)
        file[at++] = digits[--count];
    std::memcpy(file + at, "/wchan", 7);
    std::strncpy(text, "unknown", size);
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t got = ::read(fd, text, size - 1);
    ::close(fd);
    if (got > 0 && text[0] != '0')
        text[got] = '\0';
    else
        std::strncpy(text, "unknown", size);
}

} // namespace

// The standard error as the watchdog writes to it: it never waits there.
// A launcher that never reads the program's standard error leaves a pipe
// that fills up (and holds a main thread that logs into it); a blocking write
// would hold the watchdog there too, and the program would be neither
// started again nor ended for a signal. The standard error's open file is
// shared with the parent and every other writer, so it stays as it is: a pipe
// or a terminal is opened anew, non-blocking, for the watchdog alone, and a
// socket (the journal's) is sent to without waiting. A regular file takes a
// line at once as it is. A line with no room within kPatience is dropped.
class MainThreadWatchdog::LogOutput
{
public:
    static constexpr std::chrono::milliseconds kPatience{250};

    // On the main thread, before the watching thread starts.
    void open()
    {
        struct stat target = {};
        if (::fstat(STDERR_FILENO, &target) != 0)
            return;
        if (S_ISREG(target.st_mode)) {
            m_fd = STDERR_FILENO;
        } else if (S_ISSOCK(target.st_mode)) {
            m_fd = STDERR_FILENO;
            m_socket = true;
        } else {
            // Where that cannot be opened (a pipe nobody reads any more),
            // the lines go nowhere.
            m_fd = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            m_own = m_fd >= 0;
        }
    }
    void close()
    {
        if (m_own)
            ::close(m_fd);
        m_fd = -1;
        m_own = false;
    }

    void write(const char *text, size_t size) const
    {
        if (m_fd < 0)
            return;
        const Clock::time_point giveUp = Clock::now() + kPatience;
        for (size_t written = 0; written < size;) {
            const ssize_t sent = m_socket ? ::send(m_fd, text + written, size - written, MSG_DONTWAIT | MSG_NOSIGNAL)
                                          : ::write(m_fd, text + written, size - written);
            if (sent > 0) {
                written += size_t(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now()).count();
            pollfd room = {m_fd, POLLOUT, 0};
            if (left <= 0 || ::poll(&room, 1, int(left)) <= 0)
                return;
        }
    }

private:
    int m_fd = -1;
    bool m_socket = false;
    bool m_own = false;
};

// Sees every event delivered on the main thread, and lets it through.
class MainThreadWatchdog::TurnFilter : public QObject
{
public:
    explicit TurnFilter(std::function<void()> onEvent)
        : m_onEvent(std::move(onEvent))
    {
    }
    bool eventFilter(QObject *, QEvent *) override
    {
        m_onEvent();
        return false;
    }

private:
    std::function<void()> m_onEvent;
};

MainThreadWatchdog::Command MainThreadWatchdog::Command::ofThisProcess(int argc, char **argv)
{
    Command command;
    for (int i = 0; i < argc; ++i)
        command.arguments.emplace_back(argv[i]);
    const std::string marks[] = {std::string(kRestartVariable) + '=', std::string(kKeptVariable) + '='};
    for (char **variable = environ; variable && *variable; ++variable) {
        if (std::none_of(std::begin(marks), std::end(marks), [variable](const std::string &mark) {
                return std::strncmp(*variable, mark.c_str(), mark.size()) == 0;
            }))
            command.environment.emplace_back(*variable);
    }
    return command;
}

bool MainThreadWatchdog::takeRestartMark()
{
    const bool marked = qEnvironmentVariableIsSet(kRestartVariable);
    qunsetenv(kRestartVariable);
    return marked;
}

int MainThreadWatchdog::takeKeptDescriptor()
{
    bool number = false;
    const int descriptor = qEnvironmentVariableIntValue(kKeptVariable, &number);
    qunsetenv(kKeptVariable);
    // Only one the program's own start again set: never one of a start
    // that merely names a number, nor a standard stream.
    if (!number || !qEnvironmentVariableIsSet(kRestartVariable) || descriptor <= STDERR_FILENO
        || ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0)
        return -1;
    return descriptor;
}

MainThreadWatchdog::MainThreadWatchdog(Command command)
    : m_arguments(std::move(command.arguments))
    , m_environment(std::move(command.environment))
{
    // Started by its path, not as /proc/self/exe: the kernel names the
    // process after the file it was started from, and a later launch knows
    // this program by that name where it may not see its executable.
    char path[PATH_MAX];
    if (const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1); size > 0)
        m_executable.assign(path, size_t(size));
    m_environment.push_back(std::string(kRestartVariable) + "=1");
    for (std::string &argument : m_arguments)
        m_argv.push_back(argument.data());
    m_argv.push_back(nullptr);
    for (std::string &variable : m_environment)
        m_envp.push_back(variable.data());
    // The place of the kept descriptor's number, filled in as the program
    // starts again.
    m_envp.push_back(nullptr);
    m_envp.push_back(nullptr);

    m_log = std::make_unique<LogOutput>();
    m_log->open();
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    m_ask = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0 || m_timer < 0 || m_ask < 0)
        return;
    // Made here, on the main thread, before the handlers that write to it.
    TerminationSignals::arrivalDescriptor();
    // A turn is noted as each event starts on the main thread, so that a
    // hold inside one counts from its start: no timer of ours, only the work
    // the loop does anyway. The answer to an asked-for turn is one event.
    m_turns = std::make_unique<TurnFilter>([this] { noteTurn(); });
    QCoreApplication::instance()->installEventFilter(m_turns.get());
    m_asked = std::make_unique<QSocketNotifier>(m_ask, QSocketNotifier::Read);
    QObject::connect(m_asked.get(), &QSocketNotifier::activated, [this] { drain(m_ask); });
    noteTurn();
    m_thread = std::thread([this] { watch(); });
    // Named for whoever counts the program's threads and their wake-ups.
    ::pthread_setname_np(m_thread.native_handle(), "watchdog");
}

MainThreadWatchdog::~MainThreadWatchdog()
{
    if (m_thread.joinable()) {
        m_stop.store(true);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    m_asked.reset();
    m_turns.reset();
    for (const int fd : {m_wake, m_timer, m_ask}) {
        if (fd >= 0)
            ::close(fd);
    }
    m_log->close();
}

void MainThreadWatchdog::loopStarting()
{
    // The start was slow work that returned: the quiet is counted from here.
    m_timerMoved = {};
    noteTurn();
    m_armed.store(true);
}

void MainThreadWatchdog::noteTurn()
{
    const Clock::time_point now = Clock::now();
    m_lastTurn.store(now.time_since_epoch().count(), std::memory_order_release);
    if (now - m_timerMoved < kTimerStep || m_timer < 0)
        return;
    m_timerMoved = now;
    setTimer(now + kAskAfter);
}

void MainThreadWatchdog::setTimer(Clock::time_point due)
{
    // Moving the timer on does not wake the thread that sleeps on it.
    const auto sinceStart = due.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceStart);
    itimerspec when = {};
    when.it_value.tv_sec = time_t(seconds.count());
    when.it_value.tv_nsec = long(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart - seconds).count());
    ::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr);
}

MainThreadWatchdog::Rule::Decision MainThreadWatchdog::Rule::look(const Look &look)
{
    Decision decision;
    const auto lookBy = [&decision](Clock::time_point at) {
        if (!decision.lookAgain || at < *decision.lookAgain)
            decision.lookAgain = at;
    };

    // More received than taken is a signal still waiting.
    if (look.received > look.taken) {
        if (!m_signalSince)
            m_signalSince = look.now;
        if (look.now - *m_signalSince >= kSignalGrace) {
            decision.act = Act::EndForTheSignal;
            return decision;
        }
        lookBy(*m_signalSince + kSignalGrace);
    } else {
        m_signalSince.reset();
    }

    if (!look.loopRunning) {
        m_askedAt.reset();
        return decision;
    }
    if (m_askedAt && look.lastTurn >= *m_askedAt)
        m_askedAt.reset();
    const Clock::duration quiet = look.now - look.lastTurn;
    // The main thread moves the timer on at most once a kTimerStep, so the
    // timer may run out up to that much before kAskAfter of quiet. Quieter
    // than that, the timer is still to run out: it wakes this thread.
    if (quiet < kAskAfter - kTimerStep)
        return decision;
    // Asked once per quiet spell; a process stopped for a while (by a
    // debugger, say) and let go finds much time passed, and is asked first.
    if (!m_askedAt) {
        m_askedAt = look.now;
        decision.act = Act::AskForATurn;
        lookBy(std::max(look.lastTurn + kHoldLimit, look.now + kAnswerTime) + kAnswerSlack);
        return decision;
    }
    if (quiet >= kHoldLimit && look.now - *m_askedAt >= kAnswerTime) {
        // A program on its way out is ended, not started again: a signal
        // that came before the start again would be lost with it.
        if (look.received > 0 || look.ending)
            decision.act = Act::EndWhileHeld;
        else if (m_failedFor != look.lastTurn)
            decision.act = Act::StartAgain;
        return decision;
    }
    lookBy(std::max(look.lastTurn + kHoldLimit, *m_askedAt + kAnswerTime) + kAnswerSlack);
    return decision;
}

void MainThreadWatchdog::watch()
{
    const int arrivals = TerminationSignals::arrivalDescriptor();
    Rule rule;
    std::optional<Clock::time_point> lookAgain;
    while (!m_stop.load()) {
        int timeout = -1;
        if (lookAgain)
            timeout = int(std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*lookAgain - Clock::now()).count(),
                                     0L, long(INT_MAX)));
        // A negative descriptor is left out by poll.
        pollfd ready[3] = {{m_wake, POLLIN, 0}, {m_timer, POLLIN, 0}, {arrivals, POLLIN, 0}};
        ::poll(ready, 3, timeout);
        if (m_stop.load())
            return;
        drain(m_timer);
        if (arrivals >= 0)
            drain(arrivals);

        Rule::Look look;
        look.now = Clock::now();
        look.lastTurn = Clock::time_point(Clock::duration(m_lastTurn.load(std::memory_order_acquire)));
        look.loopRunning = m_armed.load();
        look.ending = m_endingInOrder.load();
        // Taken first: the handler counts a signal before the main thread
        // can take it, so more received than taken is a signal still
        // waiting.
        look.taken = TerminationSignals::takenCount();
        look.received = TerminationSignals::receivedCount();
        const Rule::Decision decision = rule.look(look);
        lookAgain = decision.lookAgain;
        switch (decision.act) {
        case Rule::Act::Sleep:
            break;
        case Rule::Act::AskForATurn: {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_ask, &one, sizeof one);
            break;
        }
        case Rule::Act::StartAgain:
            startAgain();
            // Could not: said once per hold, and watched on.
            rule.startAgainFailed(look.lastTurn);
            break;
        case Rule::Act::EndForTheSignal:
            endForTheSignal();
        case Rule::Act::EndWhileHeld:
            endWhileHeld();
        }
    }
}

void MainThreadWatchdog::startAgain()
{
    // From here a termination signal ends the process in its handler; one
    // that came already ends it here.
    if (!TerminationSignals::endOnArrivalFromNow())
        endWhileHeld();
    char waitPoint[64];
    mainThreadWaitPoint(waitPoint, sizeof waitPoint);
    (Line() << "[Quillmoor] Starting again in place with Qt's accessibility bridge off: the main thread has not "
               "returned to its event loop for "
            << long(kHoldLimit.count()) << " s (it waits in the kernel at " << waitPoint << ")")
        .write(*m_log);
    // What Qt and the libraries open closes with the exec already; anything
    // opened otherwise would stay open, unused, in every later run.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        const long open = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
        for (int fd = 3; fd < open; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // But the one kept on purpose, whose number the new run is told.
    const int kept = m_kept.load();
    if (kept > STDERR_FILENO && ::fcntl(kept, F_SETFD, 0) == 0) {
        (Line() << kKeptVariable << "=" << long(kept)).copyTo(m_keptVariable, sizeof m_keptVariable);
        m_envp[m_envp.size() - 2] = m_keptVariable;
    } else {
        m_envp[m_envp.size() - 2] = nullptr;
    }
    // The new run takes this thread's signal mask.
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    if (!m_executable.empty())
        ::execve(m_executable.c_str(), m_argv.data(), m_envp.data());
    // Gone from its path (an update replaced it): the running copy.
    ::execve("/proc/self/exe", m_argv.data(), m_envp.data());
    const int error = errno;
    TerminationSignals::takeOnTheEventLoopAgain();
    (Line() << "[Quillmoor] Could not start again (error " << long(error) << "); the main thread stays held")
        .write(*m_log);
}

void MainThreadWatchdog::endWhileHeld()
{
    char waitPoint[64];
    mainThreadWaitPoint(waitPoint, sizeof waitPoint);
    (Line() << "[Quillmoor] Ending now, not starting again: the program is on its way out and the main thread has not "
               "returned to its event loop for "
            << long(kHoldLimit.count()) << " s (it waits in the kernel at " << waitPoint << ")")
        .write(*m_log);
    // As below: an orderly end's status, without the held thread's clean-up.
    ::_exit(0);
}

void MainThreadWatchdog::endForTheSignal()
{
    (Line() << "[Quillmoor] The main thread did not take the termination signal within " << long(kSignalGrace.count())
            << " s; ending now")
        .write(*m_log);
    // Without the exit handlers and destructors of the held thread's
    // objects. An orderly end leaves the hosts section in place too.
    ::_exit(0);
}

} // namespace qm
