#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QProcessEnvironment>

#include <memory>

namespace qm {

class FileLock;

// One running program per session, profile and display: the first claims a
// name on the session bus and answers "Show" from later launches; a later
// launch of the same profile on the same display asks the first to show
// itself and leaves. So there are never two monitors, two tray icons or two
// block windows for one user, however the program is started (autostart,
// menu).
//
// A launch leaves only for a running instance that can stand in for it: this
// same program, serving the same profile (its settings and data folders) and
// showing its windows on the same display, that answers. An instance started
// with another home, on another display or on none, one that is stopped or
// hung, or another program holding the name, would leave nothing enforced
// where this launch runs.
//
// Beside the name, the running instance holds a claim: a lock file of the
// name's own in the profile's data folder, locked for as long as the
// program runs. The name is let go of for a moment when the program starts
// again in place (see MainThreadWatchdog), the claim is not: its descriptor
// stays open across the start again and the run started again takes it
// back. A launch that finds the claim held never takes the name: it waits
// (kClaimWaitMs at most) for the holder to be on the bus, and then steps
// aside as for any running instance, so what a start again in place keeps
// stays with the program.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillmoor.Quillmoor")

public:
    static constexpr const char *kServiceName = "org.quillmoor.Quillmoor";
    static constexpr const char *kObjectPath = "/org/quillmoor/Quillmoor";
    // How long a later launch waits for the running instance's answer.
    static constexpr int kAnswerTimeoutMs = 5000;
    // How long a launch that finds the claim held waits for its holder to
    // be on the bus (a program starting again in place is there within a
    // second or so).
    static constexpr int kClaimWaitMs = 10000;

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
    // `profile` and `display` name what this process serves; a holder must
    // serve the same. By default the name on the bus is one of this profile
    // and display's own.
    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QString serviceName = {},
                            QObject *parent = nullptr,
                            QString ownExecutable = executableOf(QCoreApplication::applicationPid()),
                            QString profile = currentProfile(), QString display = currentDisplay());
    ~SingleInstance() override;

    Claim claim();

    // In the run started again in place: the claim's descriptor the held run
    // kept open (MainThreadWatchdog::takeKeptDescriptor()), which claim()
    // takes back. Given to no claim, it closes with this object.
    void takeBackClaim(int descriptor);
    // While the name is this instance's (claim() said First): the descriptor
    // that holds the claim, to keep open across a start again in place; -1
    // otherwise.
    int claimDescriptor() const;

    // The program a process runs, from /proc, as it was started (an
    // executable replaced since by an update still names its path); empty
    // when it cannot be read.
    static QString executableOf(qint64 pid);
    // The name (as the kernel keeps it) of a process of this user that
    // withholds its executable from this user's other programs: one that
    // may not be debugged or dumped, as this program makes itself. Empty for
    // any other process: its executable can be read, it is gone, or it runs
    // as another user.
    static QString withheldNameOf(qint64 pid);
    // The name the kernel keeps for a process started from `executable`.
    static QString processNameOf(const QString &executable);

    // This process's profile: its settings folder and its data folder.
    static QString currentProfile();
    // The profile of the settings and data folders under these homes, by
    // the folders' real paths. The folders are made when missing, so that a
    // home reached through a link names the same profile before they exist
    // and after.
    static QString profileOf(const QString &configHome, const QString &dataHome);

    // The display this process's windows go to and its workspace watches.
    static QString currentDisplay();
    // The same for a window platform ("xcb", "wayland", "offscreen") and an
    // environment ($DISPLAY, $WAYLAND_DISPLAY, $XDG_RUNTIME_DIR), with the
    // different spellings of one X11 display or Wayland socket made one.
    static QString displayOf(const QString &platformName, const QProcessEnvironment &environment);

    // The bus name of the instance of a profile on a display.
    static QString serviceNameFor(const QString &profile, const QString &display);

public slots:
    // Called over the bus by a later launch that serves `served` (its
    // profile and display); shows this instance only when it serves the
    // same, and answers with what it serves.
    Q_SCRIPTABLE QString Show(const QString &served);

signals:
    void showRequested();

private:
    // Waits, kClaimWaitMs at most, for the name to have an owner.
    bool waitForTheHolder();
    // The name is another's: whether that is this program serving the same,
    // asked to show itself.
    Claim askTheHolder();

    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_ownExecutable;
    // The profile and the display, one per line.
    QString m_served;
    bool m_owned = false;
    QString m_claimFile;
    int m_keptClaim = -1;
    std::unique_ptr<FileLock> m_claim;
};

} // namespace qm
