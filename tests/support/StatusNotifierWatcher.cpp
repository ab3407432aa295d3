/*
 * Serves the org.kde.StatusNotifierWatcher interface on a given bus connection, keeps the list of
 * items that register with it, and can call Activate on one of them. start() exports the object
 * before it claims the service name. After that, bus calls arrive as the slots below. The item
 * list is guarded by a mutex because the threaded wrapper reads it from the caller's thread while
 * the watcher lives on its own thread. The wrapper creates, starts and deletes the watcher on that
 * thread through blocking queued calls.
 */
#include "support/StatusNotifierWatcher.h"

#include <QDBusConnectionInterface>

namespace qm::test {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kService = u"org.kde.StatusNotifierWatcher"_s;
const QString kPath = u"/StatusNotifierWatcher"_s;
const QString kItemPath = u"/StatusNotifierItem"_s;

} // namespace

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

StatusNotifierWatcher::~StatusNotifierWatcher()
{
    // Unregisters only when start() claimed the name, so a watcher that was never started leaves
    // the bus alone.
    if (m_started) {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }
}

bool StatusNotifierWatcher::start()
{
    if (!m_bus.isConnected())
        return false;
    if (!m_bus.registerObject(kPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                  | QDBusConnection::ExportAllSignals))
        return false;
    m_started = m_bus.registerService(kService);
    return m_started;
}

// Examples: "/StatusNotifierItem" sent from ":1.42" becomes ":1.42/StatusNotifierItem", and
// "org.x.Item-1" becomes "org.x.Item-1/StatusNotifierItem".
void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString &serviceOrPath, const QDBusMessage &message)
{
    // Items name their bus name (their path is the usual one) or their path
    // (on the caller's connection).
    const QString item = serviceOrPath.startsWith(u'/') ? message.service() + serviceOrPath : serviceOrPath + kItemPath;
    {
        QMutexLocker lock(&m_mutex);
        // A repeated registration is not listed twice, but the signal below still fires for it.
        if (!m_items.contains(item))
            m_items.append(item);
    }
    emit StatusNotifierItemRegistered(item);
}

// The host's name is ignored, since isHostRegistered() is always true.
void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString &)
{
    emit StatusNotifierHostRegistered();
}

bool StatusNotifierWatcher::activate(const QString &item, int x, int y)
{
    // Splits at the first slash, so ":1.42/StatusNotifierItem" calls ":1.42" at
    // "/StatusNotifierItem". A slash at 0 leaves no service, and -1 means there is no path.
    const qsizetype slash = item.indexOf(u'/');
    if (slash <= 0)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(item.left(slash), item.mid(slash),
                                                       u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
    call << x << y;
    // Waits at most 10 s. A timeout or an error reply returns false.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

ThreadedStatusNotifierWatcher::ThreadedStatusNotifierWatcher(QDBusConnection bus)
    : m_watcher(new StatusNotifierWatcher(std::move(bus)))
{
    m_watcher->moveToThread(&m_thread);
    m_thread.start();
}

ThreadedStatusNotifierWatcher::~ThreadedStatusNotifierWatcher()
{
    StatusNotifierWatcher *watcher = m_watcher;
    // Deleted on its own thread, which unregisters it there. The call blocks, so the watcher is
    // gone before the thread is asked to quit.
    QMetaObject::invokeMethod(
        watcher, [watcher] { delete watcher; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool ThreadedStatusNotifierWatcher::start()
{
    bool started = false;
    StatusNotifierWatcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher, [watcher, &started] { started = watcher->start(); }, Qt::BlockingQueuedConnection);
    return started;
}

} // namespace qm::test
