// The snapshot of the user's last known data.

#include "State/AppState.h"

#include "Models/Vocabulary.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "State/CachedState.h"

#include <QFile>

namespace qm {

using namespace Qt::Literals::StringLiterals;

void AppState::saveToCache()
{
    // The snapshot takes the user's lists, budget and streak; the sharing code, the configuration
    // gates and the current device id are not written, the last being worked out again on load.
    CachedState state;
    state.streak = m_streak;
    state.blockRules = m_blockRules;
    state.devices = m_devices;
    state.schedules = m_schedules;
    state.tasks = m_tasks;
    state.budget = m_budget;
    state.connections = m_connections;
    // Only the user's display name is kept, not the whole user.
    state.userName = m_currentUser ? m_currentUser->displayName : std::nullopt;
    state.sharingConnections = m_sharingConnections;
    state.guardianRulesForMe = m_guardianRulesForMe;

    const QString path = cacheFilePath();
    // An empty path and a failed write end alike, in one log line.
    if (path.isEmpty() || !writeFileAtomically(path, encodeJsonBytes(state, DateCoding::Reference)))
        log(u"[AppState] Cache write failed: "_s + u"The file “state.dat” could not be saved."_s);
}

void AppState::loadFromCache()
{
    // No bytes back leaves every value as it was.
    const std::optional<QByteArray> bytes = readStoredFile(cacheFilePath(), kMaxSnapshotFileBytes, u"[AppState]");
    if (!bytes)
        return;
    CachedState state;
    // Decoding goes into a local first, so a damaged snapshot is logged and changes no value.
    try {
        state = decodeJsonBytes<CachedState>(*bytes, DateCoding::Reference);
    } catch (const std::exception &error) {
        log(u"[AppState] Cache read failed: "_s + userMessage(error));
        return;
    }

    setStreak(std::move(state.streak));
    setBlockRules(std::move(state.blockRules));
    setDevices(std::move(state.devices));
    setSchedules(std::move(state.schedules));
    setTasks(std::move(state.tasks));
    setBudget(std::move(state.budget));
    setConnections(std::move(state.connections));
    // These two may be absent from the snapshot; then the values in force stay.
    if (state.sharingConnections)
        setSharingConnections(std::move(*state.sharingConnections));
    if (state.guardianRulesForMe)
        setGuardianRulesForMe(std::move(*state.guardianRulesForMe));
    // Derived from the restored devices, as it is not stored.
    setCurrentDeviceId(firstOwnDeviceId(m_devices));
    // Handed over only after every value is set, so blocking follows the snapshot, also offline.
    syncBlockingState();
}

void AppState::clearCache()
{
    const QString path = cacheFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

std::optional<QString> AppState::firstOwnDeviceId(const QList<QMDevice> &devices)
{
    // The first match wins: devices [ios A, macos B, macos C] give B; none of that platform gives
    // nothing.
    for (const QMDevice &device : devices) {
        if (device.platform == vocab::kPlatformMacos)
            return device.id;
    }
    return std::nullopt;
}

} // namespace qm
