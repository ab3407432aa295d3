/*
 * Keeps the maintenance window's content in step with the store's maintenance message.
 */
#include "ViewModels/AppGate/MaintenanceModel.h"

#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

MaintenanceModel::MaintenanceModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state, {&AppState::maintenanceMessageChanged}, [this] { reload(); }, this);
    // Built without a signal here; reload repeats the same build and then emits contentChanged.
    m_content = MaintenanceContent::make(m_deps.state.maintenanceMessage(), m_deps.text);
}

void MaintenanceModel::reload()
{
    m_content = MaintenanceContent::make(m_deps.state.maintenanceMessage(), m_deps.text);
    emit contentChanged();
}

} // namespace qm
