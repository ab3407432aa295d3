// How quickly an application brought to the front reaches the process
// monitor's decision on a wlroots desktop, and how quickly it is then out of
// view: real Qt windows under a private headless sway, the wlroots workspace
// (hiding through sway's IPC), and the monitor with a recording block
// screen. Focus is moved through sway's IPC, which answers once sway has
// made the change: that answer is the compositor's own change, and what the
// decision takes beyond it is ours.
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/ProcessMonitorService.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/WlrWorkspace.h"
#endif

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/WaylandSession.h"

#include "TimesReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

#if QM_HAVE_WAYLAND

constexpr int kDeadlineMs = 10000;
// One frame at 60 Hz.
constexpr double kFrameMs = 1000.0 / 60.0;

using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until the condition holds; false after the deadline.
bool runUntil(const std::function<bool()> &condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop when nothing else does, so the deadline is noticed.
    QTimer wake;
    wake.start(50);
    while (!condition()) {
        if (elapsed.elapsed() > kDeadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// sway with a blocked and a neutral window, watched by the workspace and the
// monitor.
struct Desktop
{
    Desktop()
    {
        if (!session.isRunning()) {
            error = session.error();
            return;
        }
        folders.write(u"applications/org.quillmoor.Blocked.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Blocked\nExec=blocked\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        workspace = WlrWorkspace::open({session.display(), entries, session.swaySocket()}, &error);
        if (!workspace)
            return;
        monitor = std::make_unique<ProcessMonitorService>(
            *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), tabs);
        monitor->configure({.customBlockedBundleIds = {u"org.quillmoor.blocked"_s}});
        monitor->startMonitoring();
        neutral = std::make_unique<WaylandTestWindow>(session, QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM),
                                                      QStringList{u"--app-id"_s, u"org.quillmoor.Neutral"_s});
        blocked = std::make_unique<WaylandTestWindow>(session, QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM),
                                                      QStringList{u"--app-id"_s, u"org.quillmoor.Blocked"_s});
        if (!neutral->isReady() || !blocked->isReady()) {
            error = u"the test windows did not start"_s;
            return;
        }
        // The blocked window is hidden at its launch.
        if (!runUntil([this] {
                blockedContainer = session.containerOf(u"org.quillmoor.Blocked"_s);
                neutralContainer = session.containerOf(u"org.quillmoor.Neutral"_s);
                return blockedContainer && neutralContainer && !presenter.shown.isEmpty()
                    && session.isInScratchpad(blockedContainer);
            })) {
            error = u"the blocked window was not hidden at its launch"_s;
        }
    }

    // The neutral window in front, the blocked one hidden, no screen up.
    bool reset()
    {
        presenter.dismiss();
        if (!session.focus(neutralContainer))
            return false;
        return runUntil([this] {
            const RunningApplicationPtr front = workspace->frontmostApplication();
            return front && front->pid() == neutral->pid() && session.isInScratchpad(blockedContainer);
        });
    }

    WaylandSession session{WaylandSession::Compositor::Sway};
    FolderFixture folders;
    std::unique_ptr<WlrWorkspace> workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    UnreadableBrowserTabReader tabs;
    std::unique_ptr<ProcessMonitorService> monitor;
    std::unique_ptr<WaylandTestWindow> neutral;
    std::unique_ptr<WaylandTestWindow> blocked;
    qint64 blockedContainer = 0;
    qint64 neutralContainer = 0;
    QString error;
};

Desktop *desktop = nullptr;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the request to bring the hidden blocked window to the front until the
// monitor has decided (the block screen is up) and until the window is out
// of view again (back in sway's scratchpad, as sway's tree says). The
// counters: the medians of the decision beyond sway's own change, and of
// the time until hidden.
void BM_SwayFocusToDecisionAndHidden(benchmark::State &state)
{
    if (!desktop->error.isEmpty()) {
        state.SkipWithError(desktop->error.toUtf8().constData());
        return;
    }
    std::vector<double> beyond;
    std::vector<double> hidden;
    for (auto _ : state) {
        if (!desktop->reset()) {
            state.SkipWithError("the neutral window did not come to the front");
            return;
        }
        const qsizetype shown = desktop->presenter.shown.size();
        const SteadyClock::time_point start = SteadyClock::now();
        if (!desktop->session.focus(desktop->blockedContainer)) {
            state.SkipWithError("sway refused the focus");
            return;
        }
        const SteadyClock::time_point changed = SteadyClock::now();
        SteadyClock::time_point decided;
        if (!runUntil([&] {
                decided = SteadyClock::now();
                return desktop->presenter.shown.size() > shown;
            })) {
            state.SkipWithError("the monitor did not decide");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(decided - start).count());
        beyond.push_back(msBetween(changed, decided));
        if (!runUntil([] { return desktop->session.isInScratchpad(desktop->blockedContainer); })) {
            state.SkipWithError("the blocked window was not hidden");
            return;
        }
        hidden.push_back(msBetween(start, SteadyClock::now()));
    }
    if (!beyond.empty()) {
        state.counters["beyond_sway_ms"] = median(beyond);
        state.counters["hidden_ms"] = median(hidden);
    }
}
BENCHMARK(BM_SwayFocusToDecisionAndHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The poll's question: the application in front, read from what the
// workspace keeps (and whatever the connection has brought meanwhile).
void BM_FrontmostApplication(benchmark::State &state)
{
    if (!desktop->error.isEmpty()) {
        state.SkipWithError(desktop->error.toUtf8().constData());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop->workspace->frontmostApplication());
}
BENCHMARK(BM_FrontmostApplication)->Unit(benchmark::kMicrosecond);

// Prints the goals against the medians.
class GoalReporter : public qm::bench::TimesReporter
{
public:
    GoalReporter()
        : TimesReporter("median")
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        TimesReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            for (const auto &[counter, value] : run.counters)
                m_counters[counter] = value.value;
        }
    }

    void Finalize() override
    {
        TimesReporter::Finalize();
        if (m_counters.count("beyond_sway_ms"))
            std::fprintf(figures(), "decision beyond sway's own change: %.3f ms (goal <= 1 ms)\n",
                         m_counters["beyond_sway_ms"]);
        if (m_counters.count("hidden_ms"))
            std::fprintf(figures(), "focus request to hidden: %.3f ms (goal <= one 60 Hz frame, %.1f ms)\n",
                         m_counters["hidden_ms"], kFrameMs);
    }

private:
    std::map<std::string, double> m_counters;
};

#endif

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
#if QM_HAVE_WAYLAND
    desktop = new Desktop;
    if (!desktop->error.isEmpty())
        std::fprintf(stderr, "%s\n", desktop->error.toUtf8().constData());
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete desktop;
#else
    std::fprintf(stderr, "built without Wayland support\n");
#endif
    benchmark::Shutdown();
    return 0;
}
