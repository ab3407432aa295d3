#pragma once

// This computer as the permissions page's checks see it, set by the test:
// whether monitoring works, whether the hosts helper can run, and an
// autostart entry that is written when asked unless told to fail.

#include "ViewModels/Onboarding/PermissionChecks.h"

namespace qm::test {

class FakePermissionChecks : public PermissionChecks
{
public:
    bool appMonitoringAvailable() const override
    {
        ++reads;
        return monitoring;
    }
    bool hostsHelperCanRun() const override
    {
        ++reads;
        return helper;
    }
    bool launchAtLoginEnabled() const override
    {
        ++reads;
        return entry;
    }
    void enableLaunchAtLogin() override
    {
        ++enables;
        if (entryWritable)
            entry = true;
    }

    bool monitoring = true;
    bool helper = true;
    bool entry = false;
    bool entryWritable = true;

    int enables = 0;
    // Every question asked of this computer.
    mutable int reads = 0;
};

} // namespace qm::test
