#pragma once

#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/ProcessMonitorService.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"

namespace qm::test {

// The process monitor over a real workspace, started and blocking the test
// programs' two entries: "org.quillmoor.testalpha" flexibly (hidden, behind
// a screen that may be passed) and "beta-tool" permanently (terminated). The
// block screen is a fake that keeps what it was asked to show; no browser is
// read.
struct RealApplicationsMonitor
{
    explicit RealApplicationsMonitor(Workspace &workspace);

    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    UnreadableBrowserTabReader browserTabs;
    ProcessMonitorService monitor;
};

} // namespace qm::test
