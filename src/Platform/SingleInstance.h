#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

namespace qm {

// One running program per session and profile: the first claims a name on
// the session bus and answers "Show" from later launches; a later launch of
// the same profile asks the first to show itself and leaves. So there are
// never two monitors, two tray icons or two block windows for one user,
// however the program is started (autostart, menu).
//
// A launch leaves only for a running instance that can stand in for it: this
// same program, serving the same profile (its settings and data folders),
// that answers. An instance started with another home, one that is stopped
// or hung, or another program holding the name, would leave nothing enforced.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillmoor.Quillmoor")

public:
    static constexpr const char *kServiceName = "org.quillmoor.Quillmoor";
    static constexpr const char *kObjectPath = "/org/quillmoor/Quillmoor";
    // How long a later launch waits for the running instance's answer.
    static constexpr int kAnswerTimeoutMs = 5000;

    enum class Claim {
        First,          // the name is ours; Show calls arrive as showRequested
        AlreadyRunning, // this program of this profile holds it and was asked to show itself
        NoBus,          // no session bus: nothing to coordinate with, run anyway
        // Another program holds the name (not this one started again), or
        // this program serving another profile: this launch runs without the
        // name.
        HeldByAnother,
        // The holder did not answer (stopped, hung, or no such object): this
        // launch runs without the name.
        NoAnswer,
    };

    // `ownExecutable` is the program a holder of the name must be to count
    // as a running instance; by default this process's own executable.
    // `profile` names what this process serves; a holder must serve the
    // same. By default the name on the bus is one of this profile's own.
    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QString serviceName = {},
                            QObject *parent = nullptr,
                            QString ownExecutable = executableOf(QCoreApplication::applicationPid()),
                            QString profile = currentProfile());
    ~SingleInstance() override;

    Claim claim();

    // The program a process runs, from /proc, as it was started (an
    // executable replaced since by an update still names its path); empty
    // when it cannot be read.
    static QString executableOf(qint64 pid);

    // This process's profile: its settings folder and its data folder.
    static QString currentProfile();
    // The bus name of a profile's instance.
    static QString serviceNameFor(const QString &profile);

public slots:
    // Called over the bus by a later launch serving `profile`; shows this
    // instance only when it serves the same, and answers with its own.
    Q_SCRIPTABLE QString Show(const QString &profile);

signals:
    void showRequested();

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_ownExecutable;
    QString m_profile;
    bool m_owned = false;
};

} // namespace qm
