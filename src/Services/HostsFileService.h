#pragma once

#include "Hosts/HostsEditRunner.h"
#include "Hosts/HostsSection.h"
#include "Platform/Scheduler.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <optional>

namespace qm {

class Clock;
class Defaults;

// Keeps one marked section in the system hosts file that maps every blocked
// host to the loopback address, so that this computer's own look-ups of
// blocked websites fail.
//
// The section follows the list it is given: the rules' domains
// (applyBlocks) together with the running quick block's domains
// (setSessionDomains). It is rewritten when the hosts it should hold differ
// from the hosts it holds (it grows and it shrinks) and removed when both
// lists are empty. Callers always pass their full lists; the section's own
// expanded host names are never fed back in.
//
// Every change goes through one queue: one privileged edit runs at a time, and
// a call that arrives meanwhile is remembered; when the running edit ends, the
// newest state is written. Main thread only.
//
// The section is this program's own section of the file: its markers name the
// user and the profile (HostsSection::Owner), so another profile or another
// user's program keeps a section of its own beside it, and each reads, writes and
// removes only its own.
//
// The profile's tags that were written are recorded in its data folder
// (kSectionsRecord), each with the folder it was the tag of. When it writes,
// the service first removes this user's sections whose recorded folder is gone
// or now has another tag (the home moved or renamed), so a section does not
// outlive its profile. The unmarked section of earlier versions is taken
// over only by the program that wrote it: on its first write of the new form
// (nothing recorded yet) with a list of the earlier form stored; any other
// program leaves it alone, as another account's.
//
// The file is watched: when another program (a network manager, a VPN
// client) rewrites it and drops or changes the section, the section is
// compared again within about a second and written back when it differs. Only
// changes of the hosts file itself count, not of the other files beside it.
// A program that keeps removing the section is answered more and more
// slowly: after kPutBacksBeforeBackOff put-backs within a minute, the next
// waits kFirstBackOff, each one after it twice as long, up to
// kLongestBackOff. A write that failed (a busy lock, an I/O error) is tried
// again the same way.
//
// A refused write (the password prompt dismissed) is not the guardian's
// decision to lift the block: while the list stands and the section is
// missing, the watch asks again kFirstBackOff later, each time twice as
// late, but at least every kLongestRefusalBackOff; isRefused says so
// meanwhile. Changes of the file do not ask sooner. A changed list, or the
// next call, asks at once.
class HostsFileService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(int blockedCount READ blockedCount WRITE setBlockedCount NOTIFY blockedCountChanged)
    Q_PROPERTY(bool isRefused READ isRefused NOTIFY isRefusedChanged)

public:
    struct Setup
    {
        // This profile's tag (profileTag()); the section written is this user's and this profile's.
        QByteArray profile = "default";
        const Clock *clock = nullptr;   // the wall clock when none
        Scheduler *scheduler = nullptr; // the main thread's timers when none
        // The profile's data folder, which `profile` is the tag of and where
        // the written tags are recorded; none: nothing is recorded.
        QString dataFolder;
    };

    // The record of written tags, in the data folder: one line per tag, the
    // tag, a tab and the folder's canonical path.
    static constexpr char kSectionsRecord[] = "hosts-sections";

    // `hostsPath` is only read here; the runner writes.
    HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, QObject *parent = nullptr);
    HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, Setup setup,
                     QObject *parent = nullptr);
    ~HostsFileService() override;

    // The profile's tag: the first sixteen hex digits of the SHA-256 of the
    // data folder's canonical path. Stable for a profile, different for
    // another HOME or data home.
    static QByteArray profileTag(const QString &dataFolder);

    // Whose section of the file this service keeps.
    const HostsSection::Owner &owner() const { return m_owner; }

    static HostsFileService &shared();

    // The hosts listed inside this program's section, in file order (the
    // domains, their prefixed forms and related hosts); other users' and
    // profiles' sections are not read. Empty when the file cannot be read.
    QStringList getBlockedDomains() const;

    // Reads the section as it stands and publishes what it found: isActive
    // when it lists a host, blockedCount the number of hosts listed. For a
    // screen that shows whether the section is in place before any rule was
    // applied. Returns the hosts listed.
    QStringList probeSection();

    // The section text for a list of domains.
    QString generateHostsEntries(const QStringList &domains) const;

    // The rules' domains. An empty list, with no quick block running, removes
    // the section.
    void applyBlocks(const QStringList &domains);

    // The rules' domains as last given (empty after removeBlocks()).
    const QStringList &ruleDomains() const { return m_ruleDomains; }

    // The running quick block's domains; an empty list when none runs.
    void setSessionDomains(const QStringList &domains);

    // Forgets both lists and removes the section.
    void removeBlocks();

    // A section with the requested hosts is believed to be in place.
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    // The number of domains last applied (the caller's, not the host lines).
    int blockedCount() const { return m_blockedCount; }
    void setBlockedCount(int count);

    // A privileged edit is running.
    bool isApplying() const { return m_isApplying; }

    // The list asks for a section, and its last write was refused (the
    // password prompt dismissed): the websites are not blocked on this
    // computer until a later ask is approved.
    bool isRefused() const { return m_isRefused; }

    // The pause between a change of the file by someone else and the look at
    // it; changes within it are looked at once.
    static constexpr int kWatchDelayMs = 1000;
    static constexpr int kPutBacksBeforeBackOff = 3;
    static constexpr std::chrono::seconds kPutBackWindow{60};
    static constexpr std::chrono::seconds kFirstBackOff{5};
    static constexpr std::chrono::minutes kLongestBackOff{5};
    // The longest wait between two asks after refusals.
    static constexpr std::chrono::hours kLongestRefusalBackOff{1};

signals:
    void isActiveChanged(bool isActive);
    void blockedCountChanged(int blockedCount);
    void isRefusedChanged(bool isRefused);

private:
    // What identifies one state of the hosts file under its name: a change
    // of another file in its folder leaves it as it was.
    struct FileStamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    enum class Cause { Call, Watch };

    QStringList requestedDomains() const;
    void update(Cause cause = Cause::Call);
    bool mayPutBack(const QString &key);
    void startEdit(HostsEditRunner::Command command, const QByteArray &section, const QString &key, int count);
    void publish(bool active, int count);
    bool removeStalePart();
    void recordWrittenTag();
    void refused(const QString &key);
    void clearRefusal();
    void setIsRefused(bool refused);
    void watchFile();
    void fileTouched();
    void folderTouched();
    void lookLater(std::chrono::milliseconds delay);
    void compareAfterChange();
    FileStamp stampOfFile() const;

    HostsEditRunner &m_runner;
    const QString m_dataFolder;
    // Recorded tags of this user's sections whose profile is gone, still to be
    // removed, and how many of them failed this run (each is tried once).
    QList<QByteArray> m_staleTags;
    qsizetype m_staleFailed = 0;
    Defaults &m_defaults;
    const QString m_hostsPath;
    HostsSection::Owner m_owner;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    QStringList m_ruleDomains;
    QStringList m_sessionDomains;
    bool m_isActive = false;
    int m_blockedCount = 0;
    bool m_isApplying = false;
    bool m_pending = false;
    QFileSystemWatcher m_watcher;
    Scheduler::TimerPtr m_look;
    FileStamp m_stamp;
    // The request whose write was refused, when the watch may ask for it
    // again, and how long it waited last.
    std::optional<QString> m_refusedKey;
    QDateTime m_nextAsk;
    std::chrono::milliseconds m_refusalBackOff{0};
    bool m_isRefused = false;
    // The watch's own put-backs of the last minute, and its back-off.
    std::deque<QDateTime> m_putBacks;
    std::chrono::milliseconds m_backOff{0};
    QDateTime m_lastPutBack;
    QDateTime m_nextPutBack;
};

} // namespace qm
