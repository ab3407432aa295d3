/*
 * Holds the sheet's input and rebuilds its content with QuickBlockContent::make on each change,
 * announcing it with contentChanged. The installed apps and the duration labels are fetched once,
 * in the constructor. start first checks the enabled flag of the last-built content, then
 * mayStart, and only then hands the session to the monitor and emits finished.
 */
#include "ViewModels/SettingsTabs/QuickBlockModel.h"

#include "Platform/Clock.h"
#include "Services/ApplicationCatalogue.h"
#include "Services/ProcessMonitorService.h"

namespace qm {

QuickBlockModel::QuickBlockModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    m_installedApps = m_deps.catalogue.scan();
    m_input.durations = QuickBlockContent::durations(m_deps.text);
    m_content = QuickBlockContent::make(m_input, m_deps.text);
}

QuickBlockModel::~QuickBlockModel() = default;

void QuickBlockModel::changed()
{
    m_content = QuickBlockContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void QuickBlockModel::chooseDuration(int minutes)
{
    m_input.selectedDuration = minutes;
    changed();
}

void QuickBlockModel::chooseTab(int tab)
{
    m_input.selectedTab = tab;
    changed();
}

void QuickBlockModel::toggleApp(const QString &bundleId)
{
    // QSet::remove reports whether the id was there, so one call both tests and removes; an absent
    // id is added.
    if (!m_input.selectedApps.remove(bundleId))
        m_input.selectedApps.insert(bundleId);
    changed();
}

void QuickBlockModel::setAppSearchText(const QString &text)
{
    // Unchanged text emits nothing. chooseDuration and chooseTab rebuild even for the same value.
    if (text == m_input.appSearchText)
        return;
    m_input.appSearchText = text;
    changed();
}

void QuickBlockModel::setDomainInput(const QString &text)
{
    if (text == m_input.domainInput)
        return;
    m_input.domainInput = text;
    changed();
}

void QuickBlockModel::start()
{
    if (!m_content.startEnabled)
        return;
    if (!QuickBlockContent::mayStart(m_input)) {
        // The websites tab is brought forward so the marked line shows; if it already shows,
        // nothing is emitted.
        if (m_input.selectedTab != QuickBlockInput::kWebsitesTab) {
            m_input.selectedTab = QuickBlockInput::kWebsitesTab;
            changed();
        }
        return;
    }
    const QuickBlockContent::Start session = QuickBlockContent::start(m_input, m_deps.clock.now(), m_deps.zone);
    m_deps.monitor.startQuickBlock(session.bundleIds, session.domains, session.minutes);
    emit finished();
}

} // namespace qm
