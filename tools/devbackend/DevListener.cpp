#include "DevListener.h"

#include "Platform/Log.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Refusals under way at once; more wait for one to end.
constexpr int kMaxRefusing = 32;
// How soon accepting is tried again after the process ran out of descriptors.
constexpr std::chrono::milliseconds kAcceptRetry{100};

} // namespace

DevListener::DevListener(Settings settings, DevConnection::Handler handler, QObject *parent)
    : QTcpServer(parent)
    , m_settings(std::move(settings))
    , m_handler(std::move(handler))
{
    m_retryAccept.setSingleShot(true);
    m_retryAccept.setInterval(kAcceptRetry);
    connect(&m_retryAccept, &QTimer::timeout, this, [this] {
        if (isListening() && m_waiting.empty())
            resumeAccepting();
    });
    connect(this, &QTcpServer::acceptError, this, &DevListener::acceptFailed);
}

DevListener::~DevListener()
{
    for (const qintptr descriptor : m_waiting)
        ::close(int(descriptor));
}

void DevListener::acceptFailed()
{
    // Out of descriptors (or another failure of accept itself): the waiting
    // connection stays queued in the kernel until there is room again.
    pauseAccepting();
    if (!m_acceptFailing)
        log(u"[DevBackend] Accepting failed (%1); trying again until it works"_s.arg(errorString()));
    m_acceptFailing = true;
    m_retryAccept.start();
}

void DevListener::incomingConnection(qintptr descriptor)
{
    m_acceptFailing = false;
    take(descriptor);
}

void DevListener::take(qintptr descriptor)
{
    if (m_open >= m_settings.maxConnections) {
        if (m_refusing >= kMaxRefusing) {
            // The server accepts in a loop that goes on past a pause until
            // the kernel's queue is empty: these few wait here.
            pauseAccepting();
            m_waiting.push_back(descriptor);
            return;
        }
        refuse(descriptor);
        return;
    }
    ++m_open;
    auto *connection = new DevConnection(descriptor, m_settings.tls, m_settings.limits, m_handler, this);
    connect(connection, &DevConnection::closed, this, [this] { --m_open; });
}

void DevListener::refuse(qintptr descriptor)
{
    ++m_refusing;
    DevConnection::Limits limits = m_settings.limits;
    limits.idleTimeout = std::min(limits.idleTimeout, m_settings.refusalTime);
    limits.headTimeout = std::min(limits.headTimeout, m_settings.refusalTime);
    auto *refusal = new DevConnection(
        descriptor, m_settings.tls, limits,
        [](DevConnection &connection, DevRequest) {
            connection.respond(DevReply::error(503, u"Too many connections"_s).withHeader("Retry-After", "1"), true);
        },
        this);
    connect(refusal, &DevConnection::closed, this, &DevListener::refusalEnded);
}

void DevListener::refusalEnded()
{
    --m_refusing;
    if (!m_waiting.empty()) {
        const qintptr next = m_waiting.front();
        m_waiting.pop_front();
        // There may be room by now to serve it.
        take(next);
        return;
    }
    if (isListening() && !m_acceptFailing)
        resumeAccepting();
}

int DevListener::connectionCapForDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    const auto descriptors = qint64(limit.rlim_cur);
    return int(std::clamp<qint64>((descriptors - kMaxRefusing - 64) / 2, 8, 4096));
}

quint64 DevListener::raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return quint64(limit.rlim_cur);
}

} // namespace qm::dev
