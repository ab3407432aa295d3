/*
 * Chooses the gate windows. firstWindow picks one step from a snapshot in fixed priority, and tick
 * compares a snapshot with WindowMemory, emitting close and open steps for each gate that came or
 * went and updating the memory as it goes. Maintenance and the required update take precedence:
 * while either holds, onboarding and sign-in changes wait, and their memory flags stay put so a
 * later tick after the gate clears handles them.
 */
#include "ViewModels/Shell/WindowChoice.h"

namespace qm {

WindowMemory WindowMemory::startingFrom(const WindowStateSnapshot &state)
{
    // wasAuthenticated starts false, so a tick that sees a signed-in user treats the sign-in as
    // new.
    return {state.isMaintenanceMode, state.requiresForceUpdate, state.isOnboarding, false};
}

WindowStep WindowChoice::firstWindow(const WindowStateSnapshot &state)
{
    if (state.isMaintenanceMode)
        return WindowStep::open(windowids::kMaintenance);
    if (state.requiresForceUpdate)
        return WindowStep::open(windowids::kForceUpdate);
    if (state.isOnboarding)
        return WindowStep::open(windowids::kOnboarding);
    if (state.isAuthenticated)
        return WindowStep::startServices();
    return WindowStep::open(windowids::kAuth);
}

QList<WindowStep> WindowChoice::tick(WindowMemory &memory, const WindowStateSnapshot &state)
{
    QList<WindowStep> steps;

    if (!memory.wasMaintenance && state.isMaintenanceMode) {
        // Sign-in is closed first so the maintenance window is the only gate showing.
        steps << WindowStep::close(windowids::kAuth) << WindowStep::open(windowids::kMaintenance);
        memory.wasMaintenance = true;
    }
    // Also right after the step above, when maintenance came and went.
    if (memory.wasMaintenance && !state.isMaintenanceMode) {
        steps << WindowStep::close(windowids::kMaintenance);
        // While the store reloads, firstWindow decides once the load ends, so sign-in is not
        // opened here.
        if (!state.isAuthenticated && !state.isReloading)
            steps << WindowStep::open(windowids::kAuth);
        memory.wasMaintenance = false;
    }
    // Once shown, the required-update window stays: nothing here closes it.
    if (!memory.wasForceUpdate && state.requiresForceUpdate) {
        steps << WindowStep::close(windowids::kAuth) << WindowStep::open(windowids::kForceUpdate);
        memory.wasForceUpdate = true;
    }
    // Stops before the onboarding and sign-in checks, leaving their memory unchanged for a tick
    // after the gate clears.
    if (state.isMaintenanceMode || state.requiresForceUpdate)
        return steps;

    if (memory.wasOnboarding && !state.isOnboarding) {
        steps << WindowStep::close(windowids::kOnboarding) << WindowStep::open(windowids::kAuth);
        memory.wasOnboarding = false;
        // Remembered so the next sign-in also opens the dashboard.
        memory.signInFollowsWizard = true;
    }
    if (!memory.wasAuthenticated && state.isAuthenticated) {
        steps << WindowStep::close(windowids::kAuth) << WindowStep::startServices();
        // Otherwise the new user is left with the tray icon alone.
        if (memory.signInFollowsWizard)
            steps << WindowStep::openDashboard();
        memory.wasAuthenticated = true;
        memory.signInFollowsWizard = false;
    }
    // Past here memory says signed in and the store says not, a sign-out, so sign-in opens again.
    if (!memory.wasAuthenticated || state.isAuthenticated)
        return steps;

    steps << WindowStep::open(windowids::kAuth);
    memory.wasAuthenticated = false;
    return steps;
}

} // namespace qm
