#pragma once

#include "Platform/DataPaths.h"
#include "Platform/Files.h"
#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace qm {

// The names under which the application stores its settings.
namespace keys {
inline constexpr const char *kOnboardingComplete = "qm_onboarding_complete";
inline constexpr const char *kOnboardingSetup = "qm_onboarding_setup";
inline constexpr const char *kWantsNotifications = "qm_wants_notifications";
inline constexpr const char *kHostsHash = "qm_hosts_hash";
// An authentication agent answered a write of the hosts section and has not
// been found gone since.
inline constexpr const char *kHostsAgentAnswered = "qm_hosts_agent_answered";
inline constexpr const char *kLanguage = "qm_language";
inline constexpr const char *kCurrentDeviceId = "qm_current_device_id";
inline constexpr const char *kApiBaseUrl = "qm_api_base_url";
} // namespace keys

// The user's stored settings: an INI file under $XDG_CONFIG_HOME/quillmoor/,
// read and written by key. A value stored with another type reads as absent.
//
// The files are read when the settings are made, and only when they are
// regular files within their size limit; from then on the settings live in
// memory and every change is written out at once, whole and atomically. So
// a file deleted, or replaced by a FIFO, while the program runs neither
// loses a setting nor stalls the program: the next write puts a regular file
// back.
//
// Another program of the user's (a second instance, a tool, another
// profile) may share the file. A write therefore reads the file again under
// a lock and lays only the keys changed here over what it holds, so that
// neither undoes the other's keys; and a file that is there but cannot be
// read is never written over. The lock is tried once: while another program
// holds it, the changes wait in memory (where reads see them) and a timer
// tries again, so that the window never waits on another program. The tries
// come kFirstRetry apart at first and twice as far apart each time after, up
// to kLongestRetry, so that a lock held for long does not keep waking the
// main thread. When the program ends, what still waits is written under the
// lock if it comes free within kLockPatienceAtQuit, and otherwise without
// it, saying so in the log.
//
// A program held for good is started again in place (see
// MainThreadWatchdog), without the chance to end in order. So whatever waits
// is also kept in a private file beside the settings file, named with this
// process's mark (waitingFileOf), rewritten whenever the waiting set
// changes and removed once it has gone out. The run started again in place
// takes it back when its settings are made, as changes that still wait,
// before any change of its own; the first write that goes through lays them
// over the file under the lock. A waiting file whose process has ended
// otherwise is removed unread: what others wrote since may be newer.
//
// Profiles whose data folders differ share the settings folder, but each is
// signed in to its own account: the keys of the account and of the profile
// (its device id, the hashed list of its hosts-file section, whether an
// authentication agent answered its writes) are kept in the profile's own
// file in its data folder, beside the tokens, so that no
// profile ever takes another's. A profile that has no such file yet takes
// them from the shared file once, which then no longer holds them.
class Defaults
{
public:
    // Every key in the one file given; tests pass a temporary one.
    explicit Defaults(const QString &file, Scheduler &scheduler = Scheduler::main());
    // The profile's keys in profileFile, the others in the shared file.
    Defaults(const QString &file, const QString &profileFile, Scheduler &scheduler = Scheduler::main());
    // Writes what is still waiting for the lock, waiting for it a little.
    ~Defaults();
    Defaults(const Defaults &) = delete;
    Defaults &operator=(const Defaults &) = delete;

    // How far apart the tries for a busy lock come: the first, and at most.
    static constexpr std::chrono::milliseconds kFirstRetry{200};
    static constexpr std::chrono::milliseconds kLongestRetry{5000};
    // How long the end of the program waits for the lock at most, for all
    // files together.
    static constexpr std::chrono::milliseconds kLockPatienceAtQuit{1000};

    static Defaults &shared();
    // The profile's own settings file in its data folder.
    static QString profileFileIn(const DataPaths &paths);
    // The keys kept in the profile's own file.
    static bool isProfileKey(QStringView key);

    bool contains(const char *key) const;
    void remove(const char *key);

    // Missing or not a Boolean reads as false.
    bool boolValue(const char *key) const;
    void setBool(const char *key, bool value);

    std::optional<QString> string(const char *key) const;
    void setString(const char *key, const QString &value);

    std::optional<QByteArray> data(const char *key) const;
    void setData(const char *key, const QByteArray &value);

    // Writes the settings out now when an earlier write failed or waits for
    // the lock (trying the lock once).
    void sync();
    // The shared file.
    QString fileName() const;
    // Where this process keeps the changes that wait to go into a settings
    // file.
    static QString waitingFileOf(const QString &file);

    // The INI text of a set of settings, and the settings of an INI text, in
    // the format QSettings reads and writes.
    static QByteArray encode(const QVariantMap &values);
    static QVariantMap decode(const QByteArray &text);

private:
    // One file and what this program holds of it.
    struct Store
    {
        QString file;
        // The folder's own permissions when it is made; none: as it comes.
        QFileDevice::Permissions folderPermissions;
        QVariantMap values;
        // Keys set or removed here since the last write that went through.
        QSet<QString> changed;
        // The last write failed: the next change or sync() tries again.
        bool unsaved = false;
        // waitingFileOf(file), and whether something is there.
        QString waitingFile;
        bool waitingKept = false;
        // What was last written there, so that an unchanged set is not
        // written again at every try.
        QByteArray waitingBytes;
        // Said once until a write of it goes through.
        bool waitingFailureLogged = false;

        bool pending() const { return unsaved || !changed.isEmpty(); }
    };
    enum class Written { Done, Failed, LockBusy };

    Store &storeOf(const QString &key);
    const Store &storeOf(const QString &key) const;
    StoredFile read(Store &store);
    // Takes back the changes this process left waiting before it was
    // started again in place; true when there were any.
    bool takeWaitingChanges(Store &store);
    // Keeps the store's waiting changes on disk, or removes them there
    // when none waits.
    void keepWaitingChanges(Store &store);
    void takeProfileKeysFromSharedFile();
    void set(const char *key, QVariant value);
    // After a change: unless a retry waits for the lock already.
    void write();
    // Writes every store with changes. Patience: how long to wait for a busy
    // lock, for all stores together; lastChance: then write without it
    // rather than keep waiting.
    void flush(std::chrono::milliseconds patience = {}, bool lastChance = false);
    Written writeStore(Store &store, std::chrono::milliseconds patience, bool lastChance);
    // The next try while another program holds a lock, twice as far off as
    // the one before (the first kFirstRetry off), kLongestRetry at most.
    void retryLater();

    Store m_shared;
    std::optional<Store> m_profile;
    Scheduler &m_scheduler;
    // Tries the writes again while another program holds a lock.
    Scheduler::TimerPtr m_retry;
    // How far off the last try was put; zero while nothing waits.
    std::chrono::milliseconds m_retryDelay{0};
    bool m_lockBusyLogged = false;
};

} // namespace qm
