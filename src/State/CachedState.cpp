#include "State/CachedState.h"

#include "Platform/Files.h"

#include <QDir>

namespace qm {

using namespace Qt::Literals::StringLiterals;

std::optional<CachedState> CachedState::readStored(const DataPaths &paths)
{
    const QString folder = paths.appSupportSubfolder(QString::fromLatin1(kFolderName));
    if (folder.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes
        = readStoredFile(QDir(folder).filePath(QString::fromLatin1(kFileName)), kMaxSnapshotFileBytes, u"[AppState]");
    if (!bytes)
        return std::nullopt;
    try {
        return decodeJsonBytes<CachedState>(*bytes, DateCoding::Reference);
    } catch (const std::exception &) {
        // The store's own load says so when it reads the same file.
        return std::nullopt;
    }
}

CachedState CachedState::decode(const JsonReader &reader)
{
    CachedState state;
    state.streak = reader.required<Streak>("streak"_L1);
    state.blockRules = reader.required<QList<BlockRule>>("blockRules"_L1);
    state.devices = reader.required<QList<QMDevice>>("devices"_L1);
    state.schedules = reader.required<QList<BlockSchedule>>("schedules"_L1);
    state.tasks = reader.required<QList<QMTask>>("tasks"_L1);
    state.budget = reader.optional<ScreenTimeBudget>("budget"_L1);
    state.connections = reader.required<QList<SharingConnection>>("connections"_L1);
    state.sharingConnections = reader.optional<QList<SharingConnection>>("sharingConnections"_L1);
    state.guardianRulesForMe = reader.optional<QList<GuardianBlockRule>>("guardianRulesForMe"_L1);
    return state;
}

void CachedState::encode(JsonWriter &writer) const
{
    writer.required("streak"_L1, streak);
    writer.required("blockRules"_L1, blockRules);
    writer.required("devices"_L1, devices);
    writer.required("schedules"_L1, schedules);
    writer.required("tasks"_L1, tasks);
    writer.optional("budget"_L1, budget);
    writer.required("connections"_L1, connections);
    writer.optional("userName"_L1, userName);
    writer.optional("sharingConnections"_L1, sharingConnections);
    writer.optional("guardianRulesForMe"_L1, guardianRulesForMe);
}

} // namespace qm
