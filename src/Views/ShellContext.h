#pragma once

#include "Services/EngineServices.h"
#include "Services/TextLookup.h"

#include <functional>

namespace qm {

class AppState;
class AuthModel;
class DesktopActions;

// What the application delegate hands to every window it builds: the one
// store, the engine's services (backend client, blocking services, tracker,
// catalogue, events, settings, clock, scheduler), the desktop's effects and
// the way to open the main window on a tab. Views take what they need from
// here and never reach for a service on their own, so a test can hand a
// window its own fakes.
struct ShellContext
{
    AppState &state;
    EngineServices services;
    // Opening addresses and copying text, for the models' effects.
    DesktopActions &desktop;
    // Opens the main window (building it when closed) and then selects the
    // tab with this tag (SettingsTab::Tag).
    std::function<void(int tab)> openSettingsToTab;
    // The texts of every screen built from here, in the user's language.
    TextLookup text;
    // The sign-in under way. It outlives the sign-in window, so that an
    // approval completes also when the window closes halfway.
    AuthModel *signIn = nullptr;
};

} // namespace qm
