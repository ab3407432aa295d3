#pragma once

namespace qm {

class APIService;
class AppEvents;
class ApplicationCatalogue;
class Clock;
class DNSProxyManager;
class DataPaths;
class Defaults;
class HostsFileService;
class ProcessMonitorService;
class Scheduler;
class ScreenTimeTracker;
class TamperReportOutbox;

// The services the application runs on, listed once: the composition root
// makes one bundle of the process's own instances, a test one of its doubles,
// and the store, the delegate and every window take it (or the part they
// need) from there. A new service is added here and in shared(), nowhere else.
//
// References only: the bundle owns nothing and is copied freely.
struct EngineServices
{
    APIService &api;
    ProcessMonitorService &monitor;
    HostsFileService &hosts;
    DNSProxyManager &dnsProxy;
    ScreenTimeTracker &tracker;
    // The installed applications, for the pickers of rules and quick blocks.
    ApplicationCatalogue &catalogue;
    AppEvents &events;
    Defaults &defaults;
    Scheduler &scheduler;
    const Clock &clock;
    // The data folder and the container shared with the DNS proxy.
    const DataPaths &paths;
    // Every tamper report goes through it, so that none is lost.
    TamperReportOutbox &tamperReports;

    // The process's own instances (made in the composition root).
    static EngineServices shared();
};

} // namespace qm
