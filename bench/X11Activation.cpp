// How quickly an application brought to the front reaches the process
// monitor's decision on an X11 desktop: real windows under a private Xvfb
// and openbox, the X11 workspace, and the monitor with a recording block
// screen.
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/X11Workspace.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/ProcessMonitorService.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadlineMs = 10000;

// Runs the event loop until the condition holds; false after the deadline.
bool runUntil(const std::function<bool()> &condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop when nothing else does, so the deadline is noticed.
    QTimer wake;
    wake.start(100);
    while (!condition()) {
        if (elapsed.elapsed() > kDeadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One desktop for all benchmarks: a blocked application and a neutral one.
struct Desktop
{
    Desktop()
    {
        if (!session.isRunning()) {
            error = session.error();
            return;
        }
        folders.write(u"applications/org.quillmoor.BenchBlocked.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Blocked\nExec=blocked\n");
        auto entries = std::make_shared<DesktopEntryIndex>(
            QStringList{folders.path(u"applications"_s)}, u"C"_s);
        workspace = X11Workspace::open({session.display(), entries}, &error);
        if (!workspace)
            return;
        blocked = std::make_unique<TestWindow>(
            session, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
            QStringList{u"--gtk-app-id"_s, u"org.quillmoor.BenchBlocked"_s});
        neutral = std::make_unique<TestWindow>(session, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                                               QStringList{u"--class"_s, u"neutral,Neutral"_s});
        if (!blocked->isReady() || !neutral->isReady()) {
            error = blocked->isReady() ? neutral->error() : blocked->error();
            return;
        }
        monitor = std::make_unique<ProcessMonitorService>(
            *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(),
            Scheduler::main(), browserTabs);
        monitor->configure({.customBlockedBundleIds = {u"org.quillmoor.benchblocked"_s}});
        monitor->startMonitoring();
    }

    // The neutral window in front, the block screen down: the next
    // activation of the blocked application is decided afresh.
    bool reset()
    {
        session.activate(neutral->windows().first());
        if (!session.waitForActiveWindow(neutral->windows().first(), kDeadlineMs))
            return false;
        // Everything up to the neutral window's activation has been acted on
        // (a late look at the blocked one would put its screen up again)...
        QCoreApplication::processEvents();
        // ...before the screen goes down.
        presenter.dismiss();
        return true;
    }

    X11Session session;
    FolderFixture folders;
    QString error;
    std::unique_ptr<X11Workspace> workspace;
    std::unique_ptr<TestWindow> blocked;
    std::unique_ptr<TestWindow> neutral;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    UnreadableBrowserTabReader browserTabs;
    std::unique_ptr<ProcessMonitorService> monitor;
};

Desktop *desktop = nullptr;

// False, with the benchmark skipped, when the desktop could not be set up.
bool desktopReady(benchmark::State &state)
{
    if (desktop->error.isEmpty())
        return true;
    state.SkipWithError(desktop->error.toUtf8().constData());
    return false;
}

// Times each iteration from the request to activate the blocked window
// until the condition holds. watch() is asked for the condition once the
// neutral window is back in front, before the request.
void timeActivation(benchmark::State &state, const std::function<std::function<bool()>()> &watch,
                    const char *failure)
{
    if (!desktopReady(state))
        return;
    const quint32 blocked = desktop->blocked->windows().first();
    for (auto _ : state) {
        if (!desktop->reset()) {
            state.SkipWithError("the neutral window did not come to the front");
            return;
        }
        const std::function<bool()> arrived = watch();
        QElapsedTimer timer;
        timer.start();
        desktop->session.activate(blocked);
        if (!arrived()) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// From the request to activate the blocked window to the monitor putting the
// block screen up: the window manager's focus change, the property event, the
// workspace's identification and the monitor's decision.
void BM_FocusRequestToMonitorDecision(benchmark::State &state)
{
    timeActivation(state, [] {
        const qsizetype shown = desktop->presenter.shown.size();
        return [shown] { return runUntil([shown] { return desktop->presenter.shown.size() > shown; }); };
    }, "the monitor did not decide");
}
BENCHMARK(BM_FocusRequestToMonitorDecision)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The window manager's share of the above: from the same request until it
// reports the window active on the root window. What is left of the first
// benchmark is ours.
void BM_FocusRequestToWindowManagerChange(benchmark::State &state)
{
    timeActivation(state, [] {
        return [] { return desktop->session.waitForActiveWindow(desktop->blocked->windows().first(), kDeadlineMs); };
    }, "the window manager did not activate the window");
}
BENCHMARK(BM_FocusRequestToWindowManagerChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The 2 s poll's question: one property read, the window's application
// taken from what was worked out when it was first seen.
void BM_FrontmostApplication(benchmark::State &state)
{
    if (!desktopReady(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop->workspace->frontmostApplication());
}
BENCHMARK(BM_FrontmostApplication)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    desktop = new Desktop;
    if (!desktop->error.isEmpty())
        std::fprintf(stderr, "%s\n", desktop->error.toUtf8().constData());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete desktop;
    return 0;
}
