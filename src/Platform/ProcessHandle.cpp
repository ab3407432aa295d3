#include "Platform/ProcessHandle.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace qm {

namespace {
// Called through syscall() so that the C library's version does not matter;
// the kernel answers ENOSYS when it has no pidfds.
int pidfdOpen(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0u));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

int pidfdSendSignal(int fd, int signal)
{
#ifdef SYS_pidfd_send_signal
    return int(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0u));
#else
    Q_UNUSED(fd);
    Q_UNUSED(signal);
    errno = ENOSYS;
    return -1;
#endif
}
} // namespace

ProcessHandle ProcessHandle::open(qint64 pid)
{
    ProcessHandle handle;
    // Ids outside pid_t's positive range name no single process (0 and
    // negative ids address groups).
    if (pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()))
        return handle;
    const int fd = pidfdOpen(pid_t(pid));
    if (fd < 0)
        return handle;
    handle.m_fd = fd;
    handle.m_pid = pid;
    return handle;
}

ProcessHandle::ProcessHandle(ProcessHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_pid(std::exchange(other.m_pid, 0))
{
}

ProcessHandle &ProcessHandle::operator=(ProcessHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcessHandle::isRunning() const
{
    if (m_fd < 0)
        return false;
    // A pidfd becomes readable when its process ends.
    pollfd entry{m_fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return false;
    return ready == 0;
}

bool ProcessHandle::terminate()
{
    return sendSignal(SIGTERM);
}

bool ProcessHandle::kill()
{
    return sendSignal(SIGKILL);
}

bool ProcessHandle::sendSignal(int signal)
{
    if (m_fd < 0 || m_pid == qint64(::getpid()))
        return false;
    return pidfdSendSignal(m_fd, signal) == 0;
}

} // namespace qm
