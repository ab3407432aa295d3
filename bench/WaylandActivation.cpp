// How quickly an application brought to the front reaches the process
// monitor's decision on a Wayland desktop, and how quickly it is then out of
// view: real Qt windows under a private headless compositor, the workspace
// of that desktop, and the monitor with a recording block screen. On sway
// focus moves through its IPC, which answers once sway has made the change,
// and the window is hidden in its scratchpad; on KWin it moves through
// KWin's window management on a connection of the benchmark's own, which
// hears KWin's new state before its answer to a roundtrip, and the window is
// minimized. That answer is the compositor's own change, and what the
// decision takes beyond it is ours.
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/ProcessMonitorService.h"

#include "WaylandFeature.h"

#if QM_HAVE_WAYLAND
#include "Platform/PlasmaWorkspace.h"
#include "Platform/WlrWorkspace.h"
#endif

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/PlasmaWindowDriver.h"
#include "support/WaylandSession.h"

#include "BenchmarkProgram.h"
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
using namespace qm::bench;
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

const QString kBlockedId = u"org.quillmoor.Blocked"_s;
const QString kNeutralId = u"org.quillmoor.Neutral"_s;

// A compositor with a blocked and a neutral window, watched by that
// desktop's workspace and the monitor.
struct Desktop
{
    explicit Desktop(WaylandSession::Compositor compositor)
        : kind(compositor)
        , session(compositor,
                  compositor == WaylandSession::Compositor::KWin ? QCoreApplication::applicationFilePath() : QString())
    {
        if (!session.isRunning()) {
            error = session.error();
            return;
        }
        folders.write(u"applications/org.quillmoor.Blocked.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Blocked\nExec=blocked\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        if (kind == WaylandSession::Compositor::Sway) {
            workspace = WlrWorkspace::open({session.display(), entries, session.swaySocket()}, &error);
        } else {
            workspace = PlasmaWorkspace::open({session.display(), entries, {}}, &error);
            if (workspace)
                driver = PlasmaWindowDriver::open(session.display(), &error);
        }
        if (!workspace || !error.isEmpty())
            return;
        monitor = std::make_unique<ProcessMonitorService>(
            *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), tabs);
        monitor->configure({.customBlockedBundleIds = {u"org.quillmoor.blocked"_s}});
        monitor->startMonitoring();
        neutral = std::make_unique<WaylandTestWindow>(session, QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM),
                                                      QStringList{u"--app-id"_s, kNeutralId});
        blocked = std::make_unique<WaylandTestWindow>(session, QStringLiteral(QM_WAYLAND_TEST_WINDOW_PROGRAM),
                                                      QStringList{u"--app-id"_s, kBlockedId});
        if (!neutral->isReady() || !blocked->isReady()) {
            error = u"the test windows did not start"_s;
            return;
        }
        // The blocked window is hidden at its launch.
        if (!runUntil([this] {
                if (kind == WaylandSession::Compositor::Sway) {
                    blockedContainer = session.containerOf(kBlockedId);
                    neutralContainer = session.containerOf(kNeutralId);
                    if (!blockedContainer || !neutralContainer)
                        return false;
                } else if (!driver->hasWindow(kNeutralId)) {
                    return false;
                }
                return !presenter.shown.isEmpty() && isBlockedHidden();
            })) {
            error = u"the blocked window was not hidden at its launch"_s;
        }
    }

    // The compositor's own change: focus on the window with this app_id.
    bool focus(const QString &appId)
    {
        if (kind == WaylandSession::Compositor::Sway)
            return session.focus(appId == kBlockedId ? blockedContainer : neutralContainer);
        return driver->activate(appId, kDeadlineMs);
    }

    // The blocked window is out of view, as the compositor says.
    bool isBlockedHidden()
    {
        if (kind == WaylandSession::Compositor::Sway)
            return session.isInScratchpad(blockedContainer);
        return driver->isMinimized(kBlockedId);
    }

    // The neutral window in front, the blocked one hidden, no screen up.
    bool reset()
    {
        presenter.dismiss();
        if (!focus(kNeutralId))
            return false;
        return runUntil([this] {
            const RunningApplicationPtr front = workspace->frontmostApplication();
            return front && front->pid() == neutral->pid() && isBlockedHidden();
        });
    }

    WaylandSession::Compositor kind;
    WaylandSession session;
    FolderFixture folders;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<PlasmaWindowDriver> driver;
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

// Each compositor starts when its first benchmark runs and stays up for the
// rest of the run.
std::map<WaylandSession::Compositor, std::unique_ptr<Desktop>> desktops;

Desktop &desktopOf(WaylandSession::Compositor compositor)
{
    std::unique_ptr<Desktop> &desktop = desktops[compositor];
    if (!desktop) {
        desktop = std::make_unique<Desktop>(compositor);
        if (!desktop->error.isEmpty())
            std::fprintf(stderr, "%s\n", desktop->error.toUtf8().constData());
    }
    return *desktop;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the request to bring the hidden blocked window to the front until the
// monitor has decided (the block screen is up) and until the window is out
// of view again, as the compositor says. The counters: the medians of the
// decision beyond the compositor's own change, and of the time until hidden.
void focusToDecisionAndHidden(benchmark::State &state, WaylandSession::Compositor compositor)
{
    Desktop &desktop = desktopOf(compositor);
    if (!desktop.error.isEmpty()) {
        state.SkipWithError(desktop.error.toUtf8().constData());
        return;
    }
    std::vector<double> beyond;
    std::vector<double> hidden;
    for (auto _ : state) {
        if (!desktop.reset()) {
            state.SkipWithError("the neutral window did not come to the front");
            return;
        }
        const qsizetype shown = desktop.presenter.shown.size();
        const SteadyClock::time_point start = SteadyClock::now();
        if (!desktop.focus(kBlockedId)) {
            state.SkipWithError("the compositor refused the focus");
            return;
        }
        const SteadyClock::time_point changed = SteadyClock::now();
        SteadyClock::time_point decided;
        if (!runUntil([&] {
                decided = SteadyClock::now();
                return desktop.presenter.shown.size() > shown;
            })) {
            state.SkipWithError("the monitor did not decide");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(decided - start).count());
        beyond.push_back(msBetween(changed, decided));
        if (!runUntil([&] { return desktop.isBlockedHidden(); })) {
            state.SkipWithError("the blocked window was not hidden");
            return;
        }
        hidden.push_back(msBetween(start, SteadyClock::now()));
    }
    if (!beyond.empty()) {
        state.counters["beyond_compositor_ms"] = median(beyond);
        state.counters["hidden_ms"] = median(hidden);
    }
}

void BM_SwayFocusToDecisionAndHidden(benchmark::State &state)
{
    focusToDecisionAndHidden(state, WaylandSession::Compositor::Sway);
}
BENCHMARK(BM_SwayFocusToDecisionAndHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_KWinFocusToDecisionAndHidden(benchmark::State &state)
{
    focusToDecisionAndHidden(state, WaylandSession::Compositor::KWin);
}
BENCHMARK(BM_KWinFocusToDecisionAndHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The poll's question: the application in front, read from what sway's
// workspace keeps (and whatever the connection has brought meanwhile).
void BM_FrontmostApplication(benchmark::State &state)
{
    Desktop &desktop = desktopOf(WaylandSession::Compositor::Sway);
    if (!desktop.error.isEmpty()) {
        state.SkipWithError(desktop.error.toUtf8().constData());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop.workspace->frontmostApplication());
}
BENCHMARK(BM_FrontmostApplication)->Unit(benchmark::kMicrosecond);

// Prints the goals against the medians, for each compositor.
void printFigures(const qm::bench::TimesReporter &reporter)
{
    const struct
    {
        const char *compositor;
        const char *benchmark;
    } runs[] = {{"sway", "BM_SwayFocusToDecisionAndHidden"}, {"KWin", "BM_KWinFocusToDecisionAndHidden"}};
    for (const auto &run : runs) {
        const std::string compositor = run.compositor;
        if (const auto beyond = reporter.counter(run.benchmark, "beyond_compositor_ms"))
            reporter.printFigure(compositor + ": decision beyond the compositor's own change", *beyond, " ms",
                                 qm::bench::TimesReporter::Goal::atMost, 1);
        if (const auto hidden = reporter.counter(run.benchmark, "hidden_ms"))
            reporter.printFigure(compositor + ": focus request to hidden", *hidden, " ms",
                                 qm::bench::TimesReporter::Goal::atMost, kFrameMs, "one 60 Hz frame");
    }
}

#endif

} // namespace

int main(int argc, char **argv)
{
#if QM_HAVE_WAYLAND
    return BenchmarkProgram{.aggregate = "median", .tearDown = [] { desktops.clear(); }, .figures = printFigures}
        .run<QCoreApplication>(argc, argv);
#else
    std::fprintf(stderr, "built without Wayland support\n");
    return 0;
#endif
}
