#include "ViewModels/SettingsTabs/StreakTabModel.h"

#include "Platform/Clock.h"
#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

StreakTabModel::StreakTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state, {&AppState::streakChanged}, [this] { reload(); }, this);
    reload();
}

void StreakTabModel::reload()
{
    // The week row is read from the clock at each redraw: a new streak on a
    // new day moves today's column with it.
    m_content = StreakTabContent::make(m_deps.state.streak(), m_deps.clock.now().toLocalTime().date(), m_deps.text);
    emit contentChanged();
}

} // namespace qm
