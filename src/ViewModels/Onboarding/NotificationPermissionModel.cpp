/*
 * Holds the notification page's granted flag, the content rebuilt from it and the one pending
 * move; requestNotifications starts that move, while skip and back drop it before calling out.
 */
#include "ViewModels/Onboarding/NotificationPermissionModel.h"

#include "Platform/Defaults.h"

namespace qm {

NotificationPermissionModel::NotificationPermissionModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Built here so content() is filled before any tap.
    reload();
}

void NotificationPermissionModel::requestNotifications()
{
    // Stored on every tap, even a repeated one.
    m_deps.defaults.setBool(keys::kWantsNotifications, true);
    if (!m_granted) {
        m_granted = true;
        reload();
    }
    if (m_move)
        return;
    m_move = m_deps.scheduler.after(kMoveDelay, [this] {
        // Dropping the handle inside its own callback is allowed.
        m_move.reset();
        if (m_deps.onContinue)
            m_deps.onContinue();
    });
}

void NotificationPermissionModel::skip()
{
    m_move.reset();
    if (m_deps.onContinue)
        m_deps.onContinue();
}

void NotificationPermissionModel::back()
{
    m_move.reset();
    if (m_deps.onBack)
        m_deps.onBack();
}

void NotificationPermissionModel::reload()
{
    m_content = NotificationPermissionContent::make(m_granted, m_deps.text);
    emit contentChanged();
}

} // namespace qm
