#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace qm::test {

// A session bus of its own (a dbus-daemon) for a test that runs programs
// which claim names on it: nothing collides with other tests or the user's
// session. The daemon stops when the object goes.
class PrivateSessionBus
{
public:
    // The daemon, and the services it starts, run in this environment.
    explicit PrivateSessionBus(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &error() const { return m_error; }
    // For DBUS_SESSION_BUS_ADDRESS.
    const QString &address() const { return m_address; }
    // The daemon's process (to stop it, say).
    qint64 processId() const { return m_daemon.processId(); }

    // A connection of this process to the bus, under a name of its own.
    QDBusConnection connect(const QString &name) const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace qm::test
