#pragma once

#include "Platform/WindowedApplication.h"
#include "Platform/Workspace.h"

namespace qm {

// When a workspace tells a launch or an activation, whatever the display
// server. An application's first window is its launch, told once; what ran
// before we looked is not launched. The front moving to another application
// is an activation. Focus moving between windows of one application does not
// bring it to the front again; focus that passes through no window at all
// (the desktop, or a window manager between two windows) does: an
// application brought back from there is told once more rather than missed.
class LaunchActivationRule
{
public:
    // What runs when we start looking was launched before: no launch for it.
    template <typename Applications>
    void ranBefore(const Applications &running)
    {
        for (const auto &application : running) {
            WindowedApplication &windowed = *application;
            windowed.m_announced = true;
        }
    }
    // The application in front when we start looking (null: none) is the one
    // a change moves from.
    void startFrom(RunningApplicationPtr front) { m_front = std::move(front); }

    // A window of the application was seen: true when that is its launch.
    bool isLaunch(WindowedApplication &application);
    // The application in front now (null: none): true when that is an
    // activation to tell.
    bool isActivation(const RunningApplicationPtr &front);
    // The application in front was made anew for the same process (its
    // identity came later): the front has not moved.
    void replace(const RunningApplicationPtr &before, const RunningApplicationPtr &after);
    // Nothing is in front any more (the display went away).
    void reset() { m_front.reset(); }

private:
    RunningApplicationPtr m_front;
};

} // namespace qm
