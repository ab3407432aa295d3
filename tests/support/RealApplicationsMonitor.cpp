/*
 * Builds the monitor over the given workspace with its own fake presenter and notifier, the system
 * clock, the main scheduler and an unreadable tab reader. It configures two blocked ids, with
 * beta-tool permanent, and starts monitoring.
 */
#include "support/RealApplicationsMonitor.h"

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

namespace qm::test {

using namespace Qt::StringLiterals;

RealApplicationsMonitor::RealApplicationsMonitor(Workspace &workspace)
    : monitor(
        workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), browserTabs)
{
    monitor.configure({.customBlockedBundleIds = {u"org.quillmoor.testalpha"_s, u"beta-tool"_s},
                       .bundleIdPolicies = {{u"beta-tool"_s, u"permanent"_s}}});
    monitor.startMonitoring();
}

} // namespace qm::test
