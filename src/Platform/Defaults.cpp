#include "Platform/Defaults.h"

#include "Platform/Files.h"
#include "Platform/IniCodec.h"
#include "Platform/KeptFile.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const auto kLogTag = u"[Defaults]";

} // namespace

QByteArray Defaults::encode(const QVariantMap &values)
{
    return IniCodec::encode(values);
}

QVariantMap Defaults::decode(const QByteArray &text)
{
    return IniCodec::decode(text);
}

Defaults::Defaults(const QString &file, Scheduler &scheduler)
    : m_scheduler(scheduler)
{
    m_shared.file = file;
    read(m_shared);
    if (takeWaitingChanges(m_shared))
        write();
}

Defaults::Defaults(const QString &file, const QString &profileFile, Scheduler &scheduler)
    : m_scheduler(scheduler)
{
    m_shared.file = file;
    read(m_shared);
    m_profile.emplace();
    m_profile->file = profileFile;
    // The data folder holds the tokens: it stays private when made here.
    m_profile->folderPermissions = kPrivateFolder;
    if (read(*m_profile) == StoredFile::Missing)
        takeProfileKeysFromSharedFile();
    // Over what the files hold and what moved between them: the changes
    // waiting since before a start again in place are newer than either.
    takeWaitingChanges(m_shared);
    takeWaitingChanges(*m_profile);
    if (m_shared.pending() || m_profile->pending())
        write();
}

Defaults::~Defaults()
{
    // The program ends: what waits for the lock goes out now, under the lock
    // if it comes free within a moment, otherwise without it.
    if (m_retry)
        flush(kLockPatienceAtQuit, true);
    m_retry.reset();
}

Defaults &Defaults::shared()
{
    static Defaults defaults(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("quillmoor/quillmoor.ini")),
                             profileFileIn(DataPaths::standard()));
    return defaults;
}

QString Defaults::profileFileIn(const DataPaths &paths)
{
    return QDir(paths.dataHome()).filePath(QLatin1StringView(DataPaths::kAppFolderName) + u"/settings.ini"_s);
}

bool Defaults::isProfileKey(QStringView key)
{
    return key == QLatin1StringView(keys::kCurrentDeviceId) || key == QLatin1StringView(keys::kHostsHash)
        || key == QLatin1StringView(keys::kHostsAgentAnswered);
}

StoredFile Defaults::read(Store &store)
{
    // Anything but a regular file of sensible size is moved aside, and the
    // settings start empty. A file that cannot be read starts them empty too,
    // but stays: the first write reads it again and keeps what it holds.
    const StoredBytes stored = readStoredFileState(store.file, kMaxSettingsFileBytes, kLogTag);
    if (stored.state == StoredFile::Readable)
        store.values = decode(stored.bytes);
    else if (stored.state == StoredFile::Unreadable)
        log(u"[Defaults] Could not read "_s + QFileInfo(store.file).fileName() + u"; it is left as it is"_s);
    return stored.state;
}

void Defaults::takeProfileKeysFromSharedFile()
{
    // Settings stored before the profile had a file of its own: the values
    // found in the shared file become this profile's, and leave the shared
    // file, so that a profile made later never takes them for its own.
    const QStringList names = m_shared.values.keys();
    for (const QString &name : names) {
        if (!isProfileKey(name))
            continue;
        m_profile->values.insert(name, m_shared.values.take(name));
        m_profile->changed.insert(name);
        m_shared.changed.insert(name);
    }
}

namespace {

// The suffix of a settings file's name that names its waiting file,
// followed by the process's mark.
const QString kWaitingInfix = u".waiting-"_s;

KeptFile waitingChangesOf(const QString &file, QFileDevice::Permissions folderPermissions)
{
    const QFileInfo info(file);
    return KeptFile::ofThisProcess(info.path(), info.fileName() + kWaitingInfix, QString(), kMaxSettingsFileBytes,
                                   QStringView(kLogTag).toString(), folderPermissions);
}

} // namespace

QString Defaults::waitingFileOf(const QString &file)
{
    return waitingChangesOf(file, {}).path();
}

bool Defaults::takeWaitingChanges(Store &store)
{
    store.waitingFile = waitingFileOf(store.file);
    // Left by a run that ended without writing them (killed, its power
    // cut): others may have written newer values since, so they go unread.
    const QFileInfo info(store.file);
    KeptFile::sweepEnded(info.path(), info.fileName() + kWaitingInfix, QString());

    const StoredBytes stored = waitingChangesOf(store.file, store.folderPermissions).read();
    if (stored.state != StoredFile::Readable)
        return false;
    store.waitingKept = true;
    store.waitingBytes = stored.bytes;
    const QVariantMap changes = decode(stored.bytes);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A key removed is kept as no value.
        if (it->isValid())
            store.values.insert(it.key(), *it);
        else
            store.values.remove(it.key());
        store.changed.insert(it.key());
    }
    if (changes.isEmpty()) {
        keepWaitingChanges(store);
        return false;
    }
    log(u"[Defaults] "_s + QString::number(changes.size()) + u" change(s) of "_s + info.fileName()
        + u" still wait from before the start again in place"_s);
    return true;
}

void Defaults::keepWaitingChanges(Store &store)
{
    if (store.changed.isEmpty()) {
        if (store.waitingKept && !waitingChangesOf(store.file, store.folderPermissions).remove())
            log(u"[Defaults] Could not remove "_s + QFileInfo(store.waitingFile).fileName());
        store.waitingKept = false;
        store.waitingBytes.clear();
        return;
    }
    QVariantMap changes;
    for (const QString &key : std::as_const(store.changed))
        changes.insert(key, store.values.value(key));
    QByteArray bytes = encode(changes);
    if (store.waitingKept && bytes == store.waitingBytes)
        return;
    if (!waitingChangesOf(store.file, store.folderPermissions).write(bytes)) {
        if (!store.waitingFailureLogged)
            log(u"[Defaults] Could not keep the waiting settings in "_s + QFileInfo(store.waitingFile).fileName()
                + u"; a start again in place would lose them"_s);
        store.waitingFailureLogged = true;
        return;
    }
    store.waitingFailureLogged = false;
    store.waitingKept = true;
    store.waitingBytes = std::move(bytes);
}

Defaults::Store &Defaults::storeOf(const QString &key)
{
    return m_profile && isProfileKey(key) ? *m_profile : m_shared;
}

const Defaults::Store &Defaults::storeOf(const QString &key) const
{
    return m_profile && isProfileKey(key) ? *m_profile : m_shared;
}

bool Defaults::contains(const char *key) const
{
    const QString name = QLatin1StringView(key);
    return storeOf(name).values.contains(name);
}

void Defaults::remove(const char *key)
{
    const QString name = QLatin1StringView(key);
    Store &store = storeOf(name);
    if (store.values.remove(name) > 0) {
        store.changed.insert(name);
        write();
    } else if (store.unsaved) {
        write();
    }
}

bool Defaults::boolValue(const char *key) const
{
    const QString name = QLatin1StringView(key);
    const QVariant value = storeOf(name).values.value(name);
    // The INI format gives back text; only a stored Boolean counts.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString() == QLatin1String("true");
    return false;
}

void Defaults::setBool(const char *key, bool value)
{
    set(key, value);
}

std::optional<QString> Defaults::string(const char *key) const
{
    const QString name = QLatin1StringView(key);
    const QVariant value = storeOf(name).values.value(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void Defaults::setString(const char *key, const QString &value)
{
    set(key, value);
}

std::optional<QByteArray> Defaults::data(const char *key) const
{
    const QString name = QLatin1StringView(key);
    const QVariant value = storeOf(name).values.value(name);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void Defaults::setData(const char *key, const QByteArray &value)
{
    set(key, value);
}

void Defaults::set(const char *key, QVariant value)
{
    const QString name = QLatin1StringView(key);
    Store &store = storeOf(name);
    const auto it = store.values.constFind(name);
    // An equal value is not written again: the hand-over stores its list
    // after every look at the hosts file.
    if (it != store.values.cend() && it->typeId() == value.typeId() && *it == value && !store.unsaved)
        return;
    store.values.insert(name, std::move(value));
    store.changed.insert(name);
    write();
}

void Defaults::sync()
{
    if (m_shared.unsaved || (m_profile && m_profile->unsaved) || m_retry)
        flush();
}

void Defaults::write()
{
    // A write waiting for the lock takes this change along when it goes.
    if (!m_retry) {
        flush();
        return;
    }
    for (Store *store : {&m_shared, m_profile ? &*m_profile : nullptr}) {
        if (store && store->pending())
            keepWaitingChanges(*store);
    }
}

void Defaults::flush(std::chrono::milliseconds patience, bool lastChance)
{
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + patience;
    QString busyLock;
    for (Store *store : {&m_shared, m_profile ? &*m_profile : nullptr}) {
        if (!store || !store->pending())
            continue;
        const auto left = std::max(milliseconds(0), duration_cast<milliseconds>(deadline - steady_clock::now()));
        const Written written = writeStore(*store, left, lastChance);
        // Whatever did not go out waits on disk too, and what went out
        // waits no longer.
        keepWaitingChanges(*store);
        if (written == Written::LockBusy && busyLock.isEmpty())
            busyLock = QFileInfo(store->file).fileName() + u".lock"_s;
    }
    if (busyLock.isEmpty()) {
        m_retry.reset();
        m_retryDelay = milliseconds(0);
        m_lockBusyLogged = false;
        return;
    }
    // Said once for as long as the lock stays busy, not at every change.
    if (!m_lockBusyLogged)
        log(u"[Defaults] Could not lock "_s + busyLock
            + u": another program holds it; the settings are written once it is free"_s);
    m_lockBusyLogged = true;
    if (!m_retry)
        retryLater();
}

void Defaults::retryLater()
{
    // Another program holds the lock for a moment only, as a rule; one that
    // holds it for long is asked less and less often, each try waking the
    // main thread.
    m_retryDelay = m_retryDelay.count() == 0 ? kFirstRetry : std::min(2 * m_retryDelay, kLongestRetry);
    m_retry = m_scheduler.after(m_retryDelay, [this] {
        // This try is due: the next one, if the lock is still busy, is put
        // further off.
        m_retry.reset();
        flush();
    });
}

Defaults::Written Defaults::writeStore(Store &store, std::chrono::milliseconds patience, bool lastChance)
{
    const auto fail = [&store](const QString &why) {
        if (!store.unsaved)
            log(u"[Defaults] Could not write "_s + QFileInfo(store.file).fileName() + u": "_s + why
                + u"; kept in memory"_s);
        store.unsaved = true;
        return Written::Failed;
    };
    if (!ensureFolder(QFileInfo(store.file).absolutePath(), store.folderPermissions))
        return fail(u"no folder"_s);
    // From the read to the rename, no other writer of the file comes between.
    const QString lockFile = store.file + u".lock"_s;
    const FileLock lock(lockFile, patience);
    if (lock.state() == FileLock::State::Busy && !lastChance)
        return Written::LockBusy;
    if (lock.state() == FileLock::State::Busy)
        log(u"[Defaults] Another program still holds "_s + QFileInfo(lockFile).fileName()
            + u" as the program ends; the waiting settings are written without the lock"_s);
    else if (!lock.isLocked())
        log(u"[Defaults] Could not lock "_s + QFileInfo(lockFile).fileName() + u"; going on without it"_s);
    // What the file holds now, with whatever another program wrote there
    // since. Anything at the place that is no regular file (a FIFO, a folder,
    // a huge file) is moved aside, so that the rename below replaces nothing
    // but a file; then, as when the file went missing, the settings held
    // here are written whole.
    const StoredBytes stored = readStoredFileState(store.file, kMaxSettingsFileBytes, kLogTag);
    if (stored.state == StoredFile::Unreadable)
        return fail(u"the file there could not be read"_s);
    QVariantMap merged = stored.state == StoredFile::Readable ? decode(stored.bytes) : store.values;
    for (const QString &key : std::as_const(store.changed)) {
        if (const auto it = store.values.constFind(key); it != store.values.cend())
            merged.insert(key, *it);
        else
            merged.remove(key);
    }
    if (!writeFileAtomically(store.file, encode(merged)))
        return fail(u"the write failed"_s);
    store.values = std::move(merged);
    store.changed.clear();
    store.unsaved = false;
    return Written::Done;
}

QString Defaults::fileName() const
{
    return m_shared.file;
}

} // namespace qm
