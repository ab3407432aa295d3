#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

namespace qm::test {

// A stand-in for the desktop panel's StatusNotifierWatcher on a test's
// session bus, with a host registered, so that Qt shows tray icons as
// StatusNotifierItems there. Qt looks for the watcher once, when a program
// starts: start this before the program.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit StatusNotifierWatcher(QDBusConnection bus, QObject *parent = nullptr);
    ~StatusNotifierWatcher() override;

    // Claims org.kde.StatusNotifierWatcher; false when it cannot.
    bool start();

    // The items registered so far, as "service/path".
    QStringList registeredItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Clicks an item the way a panel does: Activate(x, y) on it. False when
    // the item did not answer. Events run while it waits, so an item of this
    // same process answers too.
    bool activate(const QString &item, int x = 0, int y = 0);

public slots:
    void RegisterStatusNotifierItem(const QString &serviceOrPath, const QDBusMessage &message);
    void RegisterStatusNotifierHost(const QString &service);

signals:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection m_bus;
    mutable QMutex m_mutex;
    QStringList m_items;
    bool m_started = false;
};

// A watcher that answers from a thread of its own: a program asks the panel
// whether it hosts items and waits for the answer without running its event
// loop, which a watcher in the same thread could not answer.
class ThreadedStatusNotifierWatcher
{
public:
    explicit ThreadedStatusNotifierWatcher(QDBusConnection bus);
    ~ThreadedStatusNotifierWatcher();
    ThreadedStatusNotifierWatcher(const ThreadedStatusNotifierWatcher &) = delete;
    ThreadedStatusNotifierWatcher &operator=(const ThreadedStatusNotifierWatcher &) = delete;

    bool start();
    QStringList registeredItems() const { return m_watcher->registeredItems(); }
    bool activate(const QString &item, int x = 0, int y = 0) { return m_watcher->activate(item, x, y); }

private:
    QThread m_thread;
    StatusNotifierWatcher *m_watcher;
};

} // namespace qm::test
