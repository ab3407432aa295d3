#pragma once

#include "Hosts/HostsEditRunner.h"
#include "Hosts/HostsSection.h"
#include "Platform/Scheduler.h"
#include "Services/HostsProblem.h"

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
// (kSectionsRecord), each with the folder it was the tag of. The sections of
// this user's profiles whose recorded folder is gone or now has another tag
// (the home moved or renamed) go in the same helper run as the service's next
// write of its own section (at most HostsFileEditor::kMaxGoneProfiles a run),
// so a section does not outlive its profile and one write asks for the
// password once. The unmarked section of earlier versions is taken over only
// by the program that wrote it: decided when the service is made (nothing
// recorded yet, and a list of the earlier form stored), and kept until a
// write of the new form has gone through: until then the stored list is
// never cleared, so a refused or failed write leaves the next start deciding
// the same.
//
// The file is watched: when another program (a network manager, a VPN
// client) rewrites it and drops or changes the section, the section is
// compared again within about a second and written back when it differs. Only
// changes of the hosts file itself count, not of the other files beside it.
//
// The watch's states and their moves (one table; ARCHITECTURE.md has it too):
//
//   state        what it means             what asks next
//   in place     the last write went       a call at once; a change of the file
//                through (or none needed)  after kWatchDelayMs, put back more and
//                                          more slowly while another program keeps
//                                          removing the section (the strip clock)
//   writing      a helper run is under way its end; calls meanwhile are kept and
//                                          the newest list is written after it
//   refused      the password was not      a call at once; else the refusal clock:
//                given                     kFirstBackOff, doubling, at most
//                                          kLongestRefusalBackOff
//   not asked    the password prompt could a call at once; else its own clock on
//                not be shown              the failure schedule
//   failed       the helper ran and could  a call at once; else the failure clock:
//                not write                 kQuickRetries tries kWatchDelayMs apart,
//                                          then kFirstBackOff doubling, at most
//                                          kLongestFailureBackOff
//
// An authentication agent that answered an earlier run (the helper ran
// through it, or a person refused) and now is not there to show the prompt
// has gone away: authenticationAgentGone() says so once, when the list's
// write first finds it gone, however often the clock asks again; an agent
// that answers later and goes again is said again. A desktop that never had
// an agent, or a removal of the section that finds none, says nothing.
// That an agent answered is kept with the profile's own settings
// (keys::kHostsAgentAnswered), written when it changes: a later start of the
// profile, after the program was killed or started again in place, that
// finds no agent says it once too, and is said again only after an agent
// answered and went again.
//
// Each miss (refused, not asked, failed) has a clock of its own: the run's
// outcome picks the clock that sets the next ask, whatever another cause's
// clock said, and each clock's step is kept until a write goes through (or
// the list asks for no section), so misses that take turns still back off.
// Changes of the file never ask sooner than the clock. problem() says which
// miss stands, for the screens; the log says it once an episode, with the
// helper's reason. A failed removal (the list asks for no section) is not
// tried again until the next call.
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

    // The list asks for a section, and its last write did not go through:
    // the websites are not blocked on this computer until a later one does.
    HostsProblem problem() const { return m_problem; }
    // The problem is that the administrator's password was not given.
    bool isRefused() const { return m_problem == HostsProblem::passwordNotGiven; }

    // The pause between a change of the file by someone else and the look at
    // it; changes within it are looked at once.
    static constexpr int kWatchDelayMs = 1000;
    static constexpr int kPutBacksBeforeBackOff = 3;
    static constexpr std::chrono::seconds kPutBackWindow{60};
    static constexpr std::chrono::seconds kFirstBackOff{5};
    static constexpr std::chrono::minutes kLongestBackOff{5};
    // The longest wait between two asks after refusals.
    static constexpr std::chrono::hours kLongestRefusalBackOff{1};
    // A write that failed (or could not ask) is tried again this many times
    // kWatchDelayMs apart before its clock backs off, up to the longest wait.
    static constexpr int kQuickRetries = 3;
    static constexpr std::chrono::hours kLongestFailureBackOff{1};

signals:
    void isActiveChanged(bool isActive);
    void blockedCountChanged(int blockedCount);
    void isRefusedChanged(bool isRefused);
    void problemChanged(qm::HostsProblem problem);
    // The authentication agent that answered earlier has gone: the password
    // prompt is no longer available, so the websites stay unblocked.
    void authenticationAgentGone();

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
    // What asked for the comparison: a caller, a change of the file, or the
    // clock of the last miss.
    enum class Cause { Call, Watch, Retry };
    // How a run ended: the state the watch is in after it.
    enum class Outcome { Written, Refused, NotAsked, Failed };
    // One miss's clock: how many misses of its kind in a row (since the last
    // write that went through), and so how long the next ask waits.
    struct BackOff
    {
        int inARow = 0;
    };
    // The run under way: what it writes, and what goes with it.
    struct Run
    {
        bool removing = false;
        QString key;
        int count = 0;
        QList<QByteArray> gone;
        bool takesUntagged = false;
    };

    QStringList requestedDomains() const;
    void update(Cause cause = Cause::Call);
    bool mayPutBack();
    void startEdit(HostsEditRunner::Command command, const QByteArray &section, const QString &key, int count);
    void ended(const Run &run, const HostsEditRunner::Result &result);
    void wrote(const Run &run);
    void missed(Outcome outcome, const QStringList &messages);
    static std::chrono::milliseconds waitAfter(Outcome outcome, int inARow);
    void askAgainAt(const QDateTime &when);
    void forgetMisses();
    // Notes, here and in the profile's settings, whether an agent answered.
    void setAgentAnswered(bool answered);
    void setProblem(HostsProblem problem);
    void publish(bool active, int count);
    void recordWrittenTag();
    void storeList(const QString &key);
    void watchFile();
    void fileTouched();
    void folderTouched();
    void lookLater(std::chrono::milliseconds delay);
    void compareAfterChange();
    FileStamp stampOfFile() const;

    HostsEditRunner &m_runner;
    const QString m_dataFolder;
    // Recorded tags of this user's sections whose profile is gone, still to be
    // removed: they go with the next write.
    QList<QByteArray> m_staleTags;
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
    // The state after the last run, each miss's clock, and when the clock of
    // the last miss asks next (m_retry waits for it).
    Outcome m_last = Outcome::Written;
    BackOff m_refusals;
    BackOff m_notAsked;
    BackOff m_failures;
    QDateTime m_nextAsk;
    Scheduler::TimerPtr m_retry;
    HostsProblem m_problem = HostsProblem::none;
    // An authentication agent answered a run, in this start or an earlier
    // one of the profile, and has not been found gone since.
    bool m_agentAnswered = false;
    // What the log said of the standing miss: said again only when it changes.
    QString m_missSaid;
    // The strip clock: the watch's own put-backs of the last minute, and its
    // back-off.
    std::deque<QDateTime> m_putBacks;
    std::chrono::milliseconds m_backOff{0};
    QDateTime m_lastPutBack;
    QDateTime m_nextPutBack;
};

} // namespace qm
