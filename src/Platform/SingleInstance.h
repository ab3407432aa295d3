#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

namespace qm {

// One running program per session: the first claims a name on the session
// bus and answers "Show" from later launches; a later launch asks the first
// to show itself and leaves. So there are never two monitors, two tray icons
// or two block windows, however the program is started (autostart, menu).
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillmoor.Quillmoor")

public:
    static constexpr const char *kServiceName = "org.quillmoor.Quillmoor";
    static constexpr const char *kObjectPath = "/org/quillmoor/Quillmoor";

    enum class Claim {
        First,          // the name is ours; Show calls arrive as showRequested
        AlreadyRunning, // another process holds it and was asked to show itself
        NoBus,          // no session bus: nothing to coordinate with, run anyway
        // Another program holds the name (not this one started again): it is
        // not asked anything, and this launch runs without the name.
        HeldByAnother,
    };

    // `ownExecutable` is the program a holder of the name must be to count
    // as a running instance; by default this process's own executable.
    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QString serviceName = QString::fromLatin1(kServiceName), QObject *parent = nullptr,
                            QString ownExecutable = executableOf(QCoreApplication::applicationPid()));
    ~SingleInstance() override;

    Claim claim();

    // The program a process runs, from /proc, as it was started (an
    // executable replaced since by an update still names its path); empty
    // when it cannot be read.
    static QString executableOf(qint64 pid);

public slots:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Show();

signals:
    void showRequested();

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_ownExecutable;
    bool m_owned = false;
};

} // namespace qm
