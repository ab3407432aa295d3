#pragma once

#include "Services/EngineServices.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <functional>

namespace qm {

class AppState;
class AuthModel;
class DesktopActions;

// What the application delegate hands to every screen it builds: the one
// store, the engine's services (backend client, blocking services, tracker,
// catalogue, events, settings, clock, scheduler), the desktop's effects and
// the way to open the main window on a tab. Only the makers under
// App/Screens read it: each makes its screen's model from what that model
// needs and hands the model to the view, so a view never sees the store or
// a service, and a test can hand a screen its own fakes.
struct ShellContext
{
    AppState &state;
    EngineServices services;
    // Opening addresses and copying text, for the models' effects.
    DesktopActions &desktop;
    // Opens the main window (building it when closed) and then selects the
    // tab with this tag.
    std::function<void(SettingsTab::Tag tab)> openSettingsToTab;
    // The texts of every screen built from here, in the user's language.
    TextLookup text;
    // The sign-in under way. It outlives the sign-in window, so that an
    // approval completes also when the window closes halfway.
    AuthModel *signIn = nullptr;
};

} // namespace qm
