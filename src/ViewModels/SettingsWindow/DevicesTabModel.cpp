/*
 * Keeps the devices tab content in step with the store. reload rebuilds it from the device list
 * and this computer's device id, once at construction and again whenever either of the two
 * changes, and then emits contentChanged.
 */
#include "ViewModels/SettingsWindow/DevicesTabModel.h"

#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

DevicesTabModel::DevicesTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state, {&AppState::devicesChanged, &AppState::currentDeviceIdChanged}, [this] { reload(); }, this);
    reload();
}

void DevicesTabModel::reload()
{
    m_content = DevicesTabContent::make(m_deps.state.devices(), m_deps.state.currentDeviceId(), m_deps.text);
    emit contentChanged();
}

} // namespace qm
