// The hand-over of the rules to the blocking engine.

#include "State/AppState.h"

#include "Platform/DataPaths.h"
#include "Platform/Files.h"
#include "Services/HostsFileService.h"
#include "Services/ProcessMonitorService.h"
#include "State/BlockingHandOver.h"

#include <QDir>

namespace qm {

void AppState::syncBlockingState()
{
    if (!m_categoryDomains) {
        // Read once: changed list files take effect at the next start.
        m_categoryDomains = CategoryBlockLists::load(
            m_deps.blockListFolders.isEmpty() ? CategoryBlockLists::installedFolders() : m_deps.blockListFolders);
    }
    applyHandOver(BlockingHandOver::make({
        .blockRules = m_blockRules,
        .guardianRules = m_guardianRulesForMe,
        .schedules = m_schedules,
        .sharingConnections = m_sharingConnections,
        .budget = m_budget,
        .categoryDomains = *m_categoryDomains,
    }));
}

void AppState::applyHandOver(const BlockingHandOver &handOver)
{
    // The DNS proxy reads its list from the shared container. A failed write
    // leaves the previous list; the other paths still get the new rules.
    const QString container = m_deps.services.paths.groupContainer();
    if (!container.isEmpty())
        writeFileAtomically(QDir(container).filePath(QStringLiteral("blocked-config.json")),
                            handOver.configFileBytes());

    // The section follows the list, an empty one included: a rule switched
    // off or deleted stops blocking its sites.
    m_deps.services.hosts.applyBlocks(handOver.domains);

    ProcessMonitorService &monitor = m_deps.services.monitor;
    monitor.configure(handOver.monitor);
    monitor.setGuardianMessage(handOver.guardianMessage);
    monitor.setGuardianIllustrationKey(handOver.guardianIllustrationKey);
    monitor.setGuardianFlexibilityMode(handOver.guardianFlexibilityMode);
    monitor.updateBudget(handOver.budget);
}

} // namespace qm
