/*
 * Builds the required-update window's content from the store and builds it again, emitting
 * contentChanged, whenever the store's update message, update address or required version changes.
 */
#include "ViewModels/AppGate/ForceUpdateModel.h"

#include "Platform/DesktopActions.h"
#include "State/AppState.h"
#include "ViewModels/Shared/StoreFollower.h"

namespace qm {

ForceUpdateModel::ForceUpdateModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    new StoreFollower(
        m_deps.state,
        {&AppState::forceUpdateMessageChanged, &AppState::forceUpdateUrlChanged, &AppState::requiredVersionChanged},
        [this] { reload(); }, this);
    // The first content is set without a signal, since nothing can be connected to the model yet.
    m_content = make();
}

void ForceUpdateModel::openUpdate()
{
    if (m_content.updateTarget)
        m_deps.desktop.openUrl(*m_content.updateTarget);
}

ForceUpdateContent ForceUpdateModel::make() const
{
    // A store without a minimum version shows "0.0.0" for it.
    const QString zero = QStringLiteral("0.0.0");
    const AppState &state = m_deps.state;
    // Both versions fall back to zero separately: an empty build version shows "v0.0.0" as
    // current, and a missing required version shows "v0.0.0" as required.
    return ForceUpdateContent::make(state.forceUpdateMessage(), state.forceUpdateUrl(),
                                    m_deps.buildVersion.isEmpty() ? zero : m_deps.buildVersion,
                                    state.requiredVersion().value_or(zero), m_deps.text);
}

void ForceUpdateModel::reload()
{
    m_content = make();
    emit contentChanged();
}

} // namespace qm
