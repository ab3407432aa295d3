/*
 * Keeps the schedule tab's content in step with the store. A follower remakes it on each schedule
 * change, and deleteSchedule records the removal's outcome in m_failure before remaking it.
 */
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"

#include "Platform/Async.h"
#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

ScheduleTabModel::ScheduleTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state, {&AppState::schedulesChanged}, [this] { reload(); }, this);
    // Made directly rather than through reload, so the constructor emits no contentChanged.
    m_content = ScheduleTabContent::make(m_deps.state.schedules(), m_failure, m_deps.text);
}

ScheduleTabModel::~ScheduleTabModel() = default;

void ScheduleTabModel::reload()
{
    m_content = ScheduleTabContent::make(m_deps.state.schedules(), m_failure, m_deps.text);
    emit contentChanged();
}

void ScheduleTabModel::deleteSchedule(const QString &id)
{
    auto removal = m_deps.state.removeSchedule(id);
    launch(
        this, std::move(removal),
        [this] {
            // A success drops any earlier failure, so its text leaves the tab.
            m_failure = nullptr;
            reload();
        },
        [this](const std::exception_ptr &error) {
            m_failure = error;
            reload();
        });
}

} // namespace qm
