#pragma once

#include <functional>

namespace qm {

class APIService;
class AppEvents;
class AppState;
class AuthModel;
class DNSProxyManager;
class HostsFileService;
class ProcessMonitorService;
class ScreenTimeTracker;

// What the application delegate hands to every window it builds: the one
// store, the backend client and the engine services, and the way to open the
// main window on a tab. Views take what they need from here and never reach
// for a service on their own, so a test can hand a window its own fakes.
struct ShellContext
{
    AppState &state;
    APIService &api;
    ProcessMonitorService &monitor;
    HostsFileService &hosts;
    DNSProxyManager &dnsProxy;
    ScreenTimeTracker &tracker;
    AppEvents &events;
    // Opens the main window (building it when closed) and then selects the
    // tab with this tag.
    std::function<void(int tab)> openSettingsToTab;
    // The sign-in under way. It outlives the sign-in window, so that an
    // approval completes also when the window closes halfway.
    AuthModel *signIn = nullptr;
};

} // namespace qm
