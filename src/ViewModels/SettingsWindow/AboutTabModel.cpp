/*
 * Makes the about content once, at construction, and opens its link on request; with no link, the
 * request does nothing.
 */
#include "ViewModels/SettingsWindow/AboutTabModel.h"

#include "Platform/DesktopActions.h"

namespace qm {

AboutTabModel::AboutTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_content(AboutTabContent::make(m_deps.websiteUrl, m_deps.text))
{
}

void AboutTabModel::openWebsite()
{
    if (m_content.link)
        m_deps.desktop.openUrl(*m_content.link);
}

} // namespace qm
