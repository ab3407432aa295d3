#pragma once

#include <QList>
#include <QString>

namespace qm {

// The ids of the windows the delegate builds and keeps itself.
namespace windowids {
inline constexpr const char *kOnboarding = "onboarding";
inline constexpr const char *kAuth = "auth";
inline constexpr const char *kMaintenance = "maintenance";
inline constexpr const char *kForceUpdate = "force-update";
} // namespace windowids

// What the store says right now about the gates and the user.
struct WindowStateSnapshot
{
    bool isMaintenanceMode = false;
    bool requiresForceUpdate = false;
    bool isOnboarding = false;
    bool isAuthenticated = false;
    // The store is loading again because a gate cleared; when that load ends
    // the first-window rule decides, so nothing opens the sign-in window
    // meanwhile.
    bool isReloading = false;
};

// The state the windows were last arranged for.
struct WindowMemory
{
    bool wasMaintenance = false;
    bool wasForceUpdate = false;
    bool wasOnboarding = false;
    bool wasAuthenticated = false;
    // The wizard ended in this session and nobody has signed in since: the
    // sign-in that follows leads on to the dashboard, as the wizard's last
    // page promised.
    bool signInFollowsWizard = false;

    // Taken when the window-state tracking starts: the gates as they stand,
    // and nobody counted as signed in yet.
    static WindowMemory startingFrom(const WindowStateSnapshot &state);

    friend bool operator==(const WindowMemory &, const WindowMemory &) = default;
};

// One thing the delegate does with its windows or services.
struct WindowStep
{
    enum class Kind { Close, Open, StartServices, OpenDashboard };
    Kind kind;
    QString windowId; // empty for StartServices and OpenDashboard

    static WindowStep close(const char *id) { return {Kind::Close, QString::fromLatin1(id)}; }
    static WindowStep open(const char *id) { return {Kind::Open, QString::fromLatin1(id)}; }
    static WindowStep startServices() { return {Kind::StartServices, {}}; }
    // The main window, on its dashboard.
    static WindowStep openDashboard() { return {Kind::OpenDashboard, {}}; }

    friend bool operator==(const WindowStep &, const WindowStep &) = default;
};

// Which gate window the user should see: the first window after a load, and
// the moves between windows as the store changes. Pure: the delegate carries
// the steps out in the order given.
class WindowChoice
{
public:
    // After a load has ended: maintenance, else the required update, else
    // onboarding when pending; signed in opens nothing and starts the
    // services; otherwise sign-in.
    static WindowStep firstWindow(const WindowStateSnapshot &state);

    // One look at the store: the steps for what changed since `memory`, which
    // is brought up to date.
    static QList<WindowStep> tick(WindowMemory &memory, const WindowStateSnapshot &state);
};

} // namespace qm
