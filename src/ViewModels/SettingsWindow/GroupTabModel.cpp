/*
 * Fetches the group board for kGroupId and feeds each phase change (loading, loaded, failed)
 * through publish, which rebuilds the content and emits contentChanged.
 */
#include "ViewModels/SettingsWindow/GroupTabModel.h"

#include "Platform/Async.h"
#include "Services/APIService.h"

namespace qm {

GroupTabModel::GroupTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    load();
}

void GroupTabModel::load()
{
    // A board that has loaded is never fetched again. Only the loading and failed phases go on to
    // fetch.
    if (m_input.phase == GroupTabContent::Phase::loaded)
        return;
    // A default Input puts the phase back to loading and drops the old failure and members, so the
    // view shows the placeholder, not the old banner.
    m_input = {};
    publish();
    launch(
        this, m_deps.api.getGroupDashboard(QString::fromLatin1(kGroupId)),
        [this](QList<GroupDashboardEntry> members) {
            m_input.members = std::move(members);
            m_input.phase = GroupTabContent::Phase::loaded;
            publish();
        },
        [this](const std::exception_ptr &error) {
            m_input.phase = GroupTabContent::Phase::failed;
            m_input.error = error;
            publish();
        });
}

void GroupTabModel::publish()
{
    m_content = GroupTabContent::make(m_input, m_deps.text);
    emit contentChanged();
}

} // namespace qm
