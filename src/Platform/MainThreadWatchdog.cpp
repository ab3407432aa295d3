#include "Platform/MainThreadWatchdog.h"

#include "Platform/TerminationSignals.h"

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char **environ;

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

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
    // To the standard error, where the log goes.
    void write()
    {
        m_text[m_size++] = '\n';
        for (size_t written = 0; written < m_size;) {
            const ssize_t sent = ::write(STDERR_FILENO, m_text + written, m_size - written);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return;
            written += size_t(sent);
        }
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

MainThreadWatchdog::Command MainThreadWatchdog::Command::ofThisProcess(int argc, char **argv)
{
    Command command;
    for (int i = 0; i < argc; ++i)
        command.arguments.emplace_back(argv[i]);
    const std::string mark = std::string(kRestartVariable) + '=';
    for (char **variable = environ; variable && *variable; ++variable) {
        if (std::strncmp(*variable, mark.c_str(), mark.size()) != 0)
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
    m_envp.push_back(nullptr);

    m_heartbeat.setInterval(std::chrono::seconds(1));
    QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { m_turns.fetch_add(1); });
    m_heartbeat.start();

    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake >= 0)
        m_thread = std::thread([this] { watch(); });
}

MainThreadWatchdog::~MainThreadWatchdog()
{
    if (!m_thread.joinable())
        return;
    m_stop.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    m_thread.join();
    ::close(m_wake);
}

void MainThreadWatchdog::watch()
{
    constexpr std::chrono::milliseconds kLook{1000};
    unsigned long turns = m_turns.load();
    Clock::time_point lastTurn = Clock::now();
    // Looks that found the loop quiet. Counted as well as timed: a process
    // stopped (by a debugger, say) and let go again finds much time passed
    // at its first look, before its event loop had a turn.
    long quietLooks = 0;
    std::optional<Clock::time_point> signalSince;
    while (!m_stop.load()) {
        std::chrono::milliseconds wait = kLook;
        if (signalSince)
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*signalSince + kSignalGrace - Clock::now()),
                              std::chrono::milliseconds(0), kLook);
        pollfd wake{m_wake, POLLIN, 0};
        const int ready = ::poll(&wake, 1, int(wait.count()));
        if (m_stop.load())
            return;
        const Clock::time_point now = Clock::now();

        if (const unsigned long latest = m_turns.load(); latest != turns || !m_armed.load()) {
            turns = latest;
            lastTurn = now;
            quietLooks = 0;
        } else if (ready == 0 && wait == kLook) {
            ++quietLooks;
        }

        // Taken first: the handler counts a signal before the main thread
        // can take it, so more received than taken is a signal still
        // waiting.
        const unsigned taken = TerminationSignals::takenCount();
        if (TerminationSignals::receivedCount() > taken) {
            if (!signalSince)
                signalSince = now;
            else if (now - *signalSince >= kSignalGrace)
                endNow();
        } else {
            signalSince.reset();
        }

        if (!m_endingInOrder.load() && quietLooks >= kHoldLimit / kLook && now - lastTurn >= kHoldLimit) {
            startAgain();
            // Could not: said once per hold, and watched on.
            quietLooks = 0;
            lastTurn = now;
        }
    }
}

void MainThreadWatchdog::startAgain()
{
    char waitPoint[64];
    mainThreadWaitPoint(waitPoint, sizeof waitPoint);
    (Line() << "[Quillmoor] Starting again in place with Qt's accessibility bridge off: the main thread has not "
               "returned to its event loop for "
            << long(kHoldLimit.count()) << " s (it waits in the kernel at " << waitPoint << ")")
        .write();
    // What Qt and the libraries open closes with the exec already; anything
    // opened otherwise would stay open, unused, in every later run.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        const long open = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
        for (int fd = 3; fd < open; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // The new run takes this thread's signal mask.
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    if (!m_executable.empty())
        ::execve(m_executable.c_str(), m_argv.data(), m_envp.data());
    // Gone from its path (an update replaced it): the running copy.
    ::execve("/proc/self/exe", m_argv.data(), m_envp.data());
    (Line() << "[Quillmoor] Could not start again (error " << long(errno) << "); the main thread stays held").write();
}

void MainThreadWatchdog::endNow()
{
    (Line() << "[Quillmoor] The main thread did not take the termination signal within " << long(kSignalGrace.count())
            << " s; ending now")
        .write();
    // Without the exit handlers and destructors of the held thread's
    // objects. An orderly end leaves the hosts section in place too.
    ::_exit(0);
}

} // namespace qm
