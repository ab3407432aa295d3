#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

void leaveApplication()
{
    QCoreApplication::exit(0);
}

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The handler may only write to a descriptor; the event loop reads it.
int g_pipe[2] = {-1, -1};
// Lock-free, so the handler may count.
std::atomic<unsigned> g_received{0};
std::atomic<unsigned> g_taken{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
// The watcher's descriptor, written to at each arrival; never closed.
std::atomic<int> g_arrivals{-1};
// Set while the process is about to be replaced by a start again in place.
std::atomic<bool> g_endOnArrival{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void handle(int signalNumber)
{
    const int saved = errno;
    // Counted before the main thread can take it; a signal whose byte did
    // not fit is not waiting.
    g_received.fetch_add(1);
    // Sequentially consistent with the watcher's setting of the flag and its
    // read of the count: either it sees this signal and ends instead of
    // starting again, or this handler sees the flag.
    if (g_endOnArrival.load())
        ::_exit(0);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (::write(g_pipe[1], &byte, 1) != 1)
        g_received.fetch_sub(1);
    if (const int arrivals = g_arrivals.load(); arrivals >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(arrivals, &one, sizeof one);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

unsigned TerminationSignals::receivedCount()
{
    return g_received.load();
}

unsigned TerminationSignals::takenCount()
{
    return g_taken.load();
}

int TerminationSignals::arrivalDescriptor()
{
    if (g_arrivals.load() < 0)
        g_arrivals.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    return g_arrivals.load();
}

bool TerminationSignals::endOnArrivalFromNow()
{
    g_endOnArrival.store(true);
    if (g_received.load() == 0)
        return true;
    g_endOnArrival.store(false);
    return false;
}

void TerminationSignals::takeOnTheEventLoopAgain()
{
    g_endOnArrival.store(false);
}

void TerminationSignals::drain()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        g_taken.fetch_add(1);
        emit received(int(byte));
    }
}

} // namespace qm
