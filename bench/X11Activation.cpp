// How quickly an application brought to the front reaches the process
// monitor's decision on an X11 desktop, and how quickly the block window is
// then on the screen and drawn: real windows under a private Xvfb and
// openbox, the X11 workspace, and the monitor with a recording block screen,
// a bare window, or the real block window. This program's own windows are Qt
// windows on the same display.
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Platform/X11Workspace.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"
#include "Views/BlockModal/BlockModalWindow.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/X11Session.h"

#include "BenchmarkProgram.h"
#include "X11Watch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace qm;
using namespace qm::test;
using namespace qm::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadlineMs = 10000;

using SteadyClock = std::chrono::steady_clock;

// Runs the event loop until the condition holds; false after the deadline.
bool runUntil(const std::function<bool()> &condition)
{
    return qm::bench::runUntil(condition, kDeadlineMs);
}

// Our windows as another program sees them: the moment each is mapped and
// exposed, and then first drawn in (the DAMAGE extension's report), and the
// window manager's change of the active window. Every top-level window is
// watched from its creation on.
class ScreenWatch : public qm::bench::X11Watch
{
public:
    explicit ScreenWatch(const QByteArray &display)
        : X11Watch(display)
    {
        if (!error().isEmpty())
            return;
        const char *name = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        m_activeWindow = atom ? atom->atom : XCB_NONE;
        std::free(atom);
        start(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    }

    ~ScreenWatch() override { stop(); }

    // When the window was first seen mapped and then exposed (or found
    // viewable) at or after `since`; none yet.
    std::optional<SteadyClock::time_point> onScreenSince(quint32 window, SteadyClock::time_point since) const
    {
        std::lock_guard lock(m_mutex);
        bool mapped = false;
        for (const Sighting &s : m_sightings) {
            if (s.window != window || s.at < since)
                continue;
            if (s.kind == Kind::Viewable || (mapped && s.kind == Kind::Exposed))
                return s.at;
            if (s.kind == Kind::Mapped)
                mapped = true;
        }
        return std::nullopt;
    }

    // When the window was first drawn in after it came on the screen at or
    // after `since`: the first frame its program put into it; none yet.
    std::optional<SteadyClock::time_point> drawnSince(quint32 window, SteadyClock::time_point since) const
    {
        std::lock_guard lock(m_mutex);
        bool mapped = false;
        bool onScreen = false;
        for (const Sighting &s : m_sightings) {
            if (s.window != window || s.at < since)
                continue;
            if (onScreen && s.kind == Kind::Drawn)
                return s.at;
            if (s.kind == Kind::Viewable || (mapped && s.kind == Kind::Exposed))
                onScreen = true;
            if (s.kind == Kind::Mapped)
                mapped = true;
        }
        return std::nullopt;
    }

    // When the window manager first changed the active window at or after
    // `since`; none yet.
    std::optional<SteadyClock::time_point> activatedSince(SteadyClock::time_point since) const
    {
        std::lock_guard lock(m_mutex);
        for (const Sighting &s : m_sightings) {
            if (s.kind == Kind::Activated && s.at >= since)
                return s.at;
        }
        return std::nullopt;
    }

    // Forgets what was seen before now.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_sightings.clear();
    }

private:
    enum class Kind { Mapped, Exposed, Viewable, Activated, Drawn };
    struct Sighting
    {
        xcb_window_t window;
        Kind kind;
        SteadyClock::time_point at;
    };

    void record(xcb_window_t window, Kind kind)
    {
        {
            std::lock_guard lock(m_mutex);
            m_sightings.push_back({window, kind, SteadyClock::now()});
        }
        changed();
    }

    void handle(xcb_generic_event_t *event) override
    {
        switch (event->response_type & ~0x80) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_window_t window = created->window;
            // Each drawing reported as it happens (the report goes with the
            // window when it is destroyed).
            if (watchWindow(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE,
                            XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))
                record(window, Kind::Viewable);
            break;
        }
        case XCB_MAP_NOTIFY:
            record(reinterpret_cast<xcb_map_notify_event_t *>(event)->window, Kind::Mapped);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto *changed = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (changed->window == m_root && changed->atom == m_activeWindow)
                record(m_root, Kind::Activated);
            break;
        }
        case XCB_EXPOSE:
            record(reinterpret_cast<xcb_expose_event_t *>(event)->window, Kind::Exposed);
            break;
        default:
            if ((event->response_type & ~0x80) == m_damageEvent)
                record(reinterpret_cast<xcb_damage_notify_event_t *>(event)->drawable, Kind::Drawn);
            break;
        }
    }

    xcb_atom_t m_activeWindow = XCB_NONE;
    mutable std::mutex m_mutex;
    std::vector<Sighting> m_sightings;
};

// One desktop for all benchmarks: a blocked application and a neutral one.
struct Desktop
{
    explicit Desktop(X11Session &session)
        : session(session)
    {
        if (!session.isRunning()) {
            error = session.error();
            return;
        }
        folders.write(u"applications/org.quillmoor.BenchBlocked.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Blocked\nExec=blocked\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        workspace = X11Workspace::open({session.display(), entries}, &error);
        if (!workspace)
            return;
        blocked = std::make_unique<TestWindow>(session, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                                               QStringList{u"--gtk-app-id"_s, u"org.quillmoor.BenchBlocked"_s});
        neutral = std::make_unique<TestWindow>(session, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                                               QStringList{u"--class"_s, u"neutral,Neutral"_s});
        if (!blocked->isReady() || !neutral->isReady()) {
            error = blocked->isReady() ? neutral->error() : blocked->error();
            return;
        }
        watch = std::make_unique<ScreenWatch>(session.display());
        if (!watch->error().isEmpty()) {
            error = u"cannot watch the display: "_s + watch->error();
            return;
        }
        startApplication();
    }

    // Where the running application stands when its first screen is due:
    // Qt has put windows up before (the tray's, the main window), and the
    // block window was prepared when monitoring first started.
    void startApplication()
    {
        {
            QWidget first;
            first.show();
            runUntil([&] { return first.windowHandle() && first.windowHandle()->isExposed(); });
        }
        BlockModalWindow::prepare(text);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString text(const QString &key, const QHash<QString, QString> &params) { return L.t(key, params); }

    // The neutral window in front, the block screen down: the next
    // activation of the blocked application is decided afresh.
    bool reset(BlockScreenPresenter &presenter)
    {
        session.activate(neutral->windows().first());
        if (!session.waitForActiveWindow(neutral->windows().first(), kDeadlineMs))
            return false;
        // Everything up to the neutral window's activation has been acted on
        // (a late look at the blocked one would put its screen up again)...
        QCoreApplication::processEvents();
        // ...before the screen goes down.
        presenter.dismiss();
        // Taken off the screen before the next one is timed.
        QCoreApplication::processEvents();
        return true;
    }

    X11Session &session;
    FolderFixture folders;
    QString error;
    std::unique_ptr<X11Workspace> workspace;
    std::unique_ptr<TestWindow> blocked;
    std::unique_ptr<TestWindow> neutral;
    std::unique_ptr<ScreenWatch> watch;
    // The block window's size for the monitor's request about the blocked
    // application (measureBlockWindow()): the bare window's too.
    QSize blockWindowSize;
    UnreadableBrowserTabReader browserTabs;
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

// The monitor, watching the desktop for one benchmark run and putting its
// screens up through the given presenter.
struct Guard
{
    explicit Guard(BlockScreenPresenter &presenter)
        : monitor(
            *desktop->workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(),
            desktop->browserTabs)
    {
        monitor.configure({.customBlockedBundleIds = {u"org.quillmoor.benchblocked"_s}});
        monitor.startMonitoring();
    }
    ~Guard() { monitor.stopMonitoring(); }

    FakeNotifier notifier;
    ProcessMonitorService monitor;
};

// Asks the monitor once for the blocked application's screen, through the
// real controller, and keeps the size of the window it would show: the bare
// window is that large, so that both put up as many pixels.
void measureBlockWindow()
{
    if (!desktop->error.isEmpty())
        return;
    BlockModalWindowController controller(
        [](const BlockScreenContent &content, const BlockScreenActions &actions) -> std::unique_ptr<BlockWindow> {
            desktop->blockWindowSize = BlockModalWindow(content, actions).fittingSize();
            return nullptr;
        },
        {}, Clock::system(), &Desktop::text, AppEvents::shared());
    {
        Guard guard(controller);
        if (desktop->reset(controller)) {
            desktop->session.activate(desktop->blocked->windows().first());
            runUntil([] { return desktop->blockWindowSize.isValid(); });
        }
        desktop->reset(controller);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!desktop->blockWindowSize.isValid())
        desktop->error = u"the monitor did not ask for the block screen"_s;
}

// The first iteration of each benchmark in this process, by benchmark: the
// first time its window went up (later repetitions find it warmed up).
std::map<std::string, double> firstMs;

// Each iteration's time, kept to report the first and the median beside the
// mean the library reports.
void reportSamples(benchmark::State &state, const char *benchmark, std::vector<double> samples,
                   const std::string &prefix = {})
{
    if (samples.empty())
        return;
    firstMs.emplace(benchmark, samples.front() * 1e3);
    state.counters[prefix + "first_ms"] = samples.front() * 1e3;
    std::sort(samples.begin(), samples.end());
    state.counters[prefix + "median_ms"] = samples[samples.size() / 2] * 1e3;
}

// Times each iteration from the request to activate the blocked window
// until arrival() says when the awaited thing happened (none: not yet).
// watch() is asked for arrival() once the neutral window is back in front,
// before the request.
using Arrival = std::function<std::optional<SteadyClock::time_point>()>;
// One activation of the blocked window from the neutral one: seconds from
// the request until arrival() says when the awaited thing happened; none
// after the deadline (with the reason).
std::optional<double> timeOnce(BlockScreenPresenter &presenter,
                               const std::function<Arrival(SteadyClock::time_point start)> &watch, const char *failure,
                               const char **reason, SteadyClock::time_point *startedAt = nullptr)
{
    if (!desktop->reset(presenter)) {
        *reason = "the neutral window did not come to the front";
        return std::nullopt;
    }
    desktop->watch->clear();
    const SteadyClock::time_point start = SteadyClock::now();
    if (startedAt)
        *startedAt = start;
    const Arrival arrival = watch(start);
    std::optional<SteadyClock::time_point> arrived;
    desktop->session.activate(desktop->blocked->windows().first());
    if (!runUntil([&] { return bool(arrived = arrival()); })) {
        *reason = failure;
        return std::nullopt;
    }
    return std::chrono::duration<double>(*arrived - start).count();
}

void timeActivation(benchmark::State &state, const char *benchmark, BlockScreenPresenter &presenter,
                    const std::function<Arrival(SteadyClock::time_point start)> &watch, const char *failure)
{
    if (!desktopReady(state))
        return;
    Guard guard(presenter);
    std::vector<double> samples;
    for (auto _ : state) {
        const char *reason = nullptr;
        const std::optional<double> seconds = timeOnce(presenter, watch, failure, &reason);
        if (!seconds) {
            state.SkipWithError(reason);
            return;
        }
        samples.push_back(*seconds);
        state.SetIterationTime(*seconds);
    }
    desktop->reset(presenter);
    reportSamples(state, benchmark, std::move(samples));
}

// From the request to activate the blocked window to the monitor putting the
// block screen up: the window manager's focus change, the property event, the
// workspace's identification and the monitor's decision.
void BM_FocusRequestToMonitorDecision(benchmark::State &state)
{
    FakeBlockScreenPresenter presenter;
    // What the decision took beyond the window manager's change, as another
    // program on the display saw that change, in the same activation.
    std::vector<double> beyond;
    timeActivation(
        state, "BM_FocusRequestToMonitorDecision", presenter,
        [&](SteadyClock::time_point start) -> Arrival {
            const qsizetype shown = presenter.shown.size();
            return [&presenter, &beyond, shown, start]() -> std::optional<SteadyClock::time_point> {
                if (presenter.shown.size() <= shown)
                    return std::nullopt;
                const SteadyClock::time_point decided = SteadyClock::now();
                if (const auto changed = desktop->watch->activatedSince(start))
                    beyond.push_back(std::chrono::duration<double, std::milli>(decided - *changed).count());
                return decided;
            };
        },
        "the monitor did not decide");
    if (!beyond.empty()) {
        std::sort(beyond.begin(), beyond.end());
        state.counters["beyond_wm_ms"] = beyond[beyond.size() / 2];
    }
}
BENCHMARK(BM_FocusRequestToMonitorDecision)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The window manager's share of the above: from the same request until it
// reports the window active on the root window. What is left of the first
// benchmark is ours.
void BM_FocusRequestToWindowManagerChange(benchmark::State &state)
{
    FakeBlockScreenPresenter presenter;
    timeActivation(
        state, "BM_FocusRequestToWindowManagerChange", presenter,
        [](SteadyClock::time_point) -> Arrival {
            return []() -> std::optional<SteadyClock::time_point> {
                if (desktop->session.waitForActiveWindow(desktop->blocked->windows().first(), kDeadlineMs))
                    return SteadyClock::now();
                return std::nullopt;
            };
        },
        "the window manager did not activate the window");
}
BENCHMARK(BM_FocusRequestToWindowManagerChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The floor of putting a window on the screen: a bare Qt window of the block
// window's kind (frameless, above the others, see-through where nothing is
// drawn) and exactly its size, made when the monitor decides and shown by the
// block window's own steps. The X server pays by the pixel for such a window,
// so the two differ only in what is built and drawn in them.
class BareWindowPresenter : public BlockScreenPresenter
{
public:
    void showBlockModal(const BlockScreenRequest &, DismissAction onDismissAction) override
    {
        takeDown();
        m_pending = std::move(onDismissAction);
        window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_TranslucentBackground);
        BlockModalWindow::showAboveAll(window, desktop->blockWindowSize);
    }

    void dismiss() override
    {
        takeDown();
        if (auto action = std::exchange(m_pending, nullptr))
            action(BlockScreenExit::Closed);
    }

    void bringToFront() override
    {
        if (window) {
            window->raise();
            window->activateWindow();
        }
    }

    ~BareWindowPresenter() override { takeDown(); }

    QPointer<QWidget> window;

private:
    void takeDown()
    {
        if (!window)
            return;
        window->hide();
        window->deleteLater();
        window = nullptr;
    }

    DismissAction m_pending;
};

// When the window (once it exists) has been seen on the screen since start.
std::optional<SteadyClock::time_point> seenOnScreen(const QPointer<QWidget> &window, SteadyClock::time_point start)
{
    if (!window || !window->internalWinId())
        return std::nullopt;
    return desktop->watch->onScreenSince(quint32(window->internalWinId()), start);
}

// When the window (once it exists) was first drawn in after it came on the
// screen since start.
std::optional<SteadyClock::time_point> seenDrawn(const QPointer<QWidget> &window, SteadyClock::time_point start)
{
    if (!window || !window->internalWinId())
        return std::nullopt;
    return desktop->watch->drawnSince(quint32(window->internalWinId()), start);
}

// Both of the screens below, one after the other: the monitor's presenter
// for the benchmark's current screen.
class ScreenSwitch : public BlockScreenPresenter
{
public:
    ScreenSwitch(BlockScreenPresenter &first, BlockScreenPresenter &second)
        : m_first(first)
        , m_second(second)
    {
    }
    void showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction) override
    {
        (useSecond ? m_second : m_first).showBlockModal(request, std::move(onDismissAction));
    }
    void dismiss() override
    {
        m_first.dismiss();
        m_second.dismiss();
    }
    void bringToFront() override { (useSecond ? m_second : m_first).bringToFront(); }
    bool useSecond = false;

private:
    BlockScreenPresenter &m_first;
    BlockScreenPresenter &m_second;
};

// One screen put up from the request to activate the blocked window: when
// it was on the screen (mapped and exposed) and when its first frame was
// drawn in, in seconds from the request, as another program on the display
// saw them.
struct ScreenTimes
{
    double onScreen = 0;
    double drawn = 0;
};

std::optional<ScreenTimes> timeScreen(BlockScreenPresenter &presenter, const QPointer<QWidget> &window,
                                      const char *name, std::string *reason)
{
    const auto onScreen = [&window](SteadyClock::time_point start) -> Arrival {
        return [&window, start] { return seenOnScreen(window, start); };
    };
    const std::string upFailure = std::string("the ") + name + " window did not come up";
    const char *failure = nullptr;
    SteadyClock::time_point start;
    const std::optional<double> up = timeOnce(presenter, onScreen, upFailure.c_str(), &failure, &start);
    if (!up) {
        *reason = failure;
        return std::nullopt;
    }
    std::optional<SteadyClock::time_point> drawn;
    if (!runUntil([&] { return bool(drawn = seenDrawn(window, start)); })) {
        *reason = std::string("nothing was drawn in the ") + name + " window";
        return std::nullopt;
    }
    return ScreenTimes{*up, std::chrono::duration<double>(*drawn - start).count()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From the request to activate the blocked window until the screen is
// mapped and exposed, and until its first frame is drawn in, as another
// program on the display sees it: the real block window, through its real
// controller, against the floor of a bare window of its kind and size. Each
// iteration times one of each, so that the machine's changing load falls on
// both alike; the iteration's time is the block window's on the screen.
void BM_FocusRequestToWindowOnScreen(benchmark::State &state)
{
    if (!desktopReady(state))
        return;
    BareWindowPresenter bare;
    QPointer<QWidget> shown;
    QSize size;
    BlockModalWindowController controller(
        [&](const BlockScreenContent &content, const BlockScreenActions &actions) {
            std::unique_ptr<BlockWindow> window = BlockModalWindow::make(content, actions);
            shown = static_cast<BlockModalWindow &>(*window).window();
            return window;
        },
        {}, Clock::system(), &Desktop::text, AppEvents::shared());
    ScreenSwitch screens(bare, controller);
    Guard guard(screens);
    std::vector<double> bareSamples, blockSamples, ratios;
    std::vector<double> bareDrawn, blockDrawn, drawnRatios;
    for (auto _ : state) {
        std::string reason;
        screens.useSecond = false;
        const std::optional<ScreenTimes> bareTimes = timeScreen(screens, bare.window, "bare", &reason);
        screens.useSecond = true;
        const std::optional<ScreenTimes> blockTimes
            = bareTimes ? timeScreen(screens, shown, "block", &reason) : std::nullopt;
        if (!blockTimes) {
            state.SkipWithError(reason.c_str());
            return;
        }
        if (shown)
            size = shown->size();
        bareSamples.push_back(bareTimes->onScreen);
        blockSamples.push_back(blockTimes->onScreen);
        ratios.push_back(blockTimes->onScreen / bareTimes->onScreen);
        bareDrawn.push_back(bareTimes->drawn);
        blockDrawn.push_back(blockTimes->drawn);
        drawnRatios.push_back(blockTimes->drawn / bareTimes->drawn);
        state.SetIterationTime(blockTimes->onScreen);
    }
    desktop->reset(screens);
    reportSamples(state, "bare", bareSamples, "bare_");
    reportSamples(state, "block", blockSamples, "block_");
    reportSamples(state, "bare_drawn", bareDrawn, "bare_drawn_");
    reportSamples(state, "block_drawn", blockDrawn, "block_drawn_");
    if (!ratios.empty()) {
        state.counters["ratio_median"] = median(ratios);
        state.counters["drawn_ratio_median"] = median(drawnRatios);
    }
    // Both windows are this large.
    if (size.isValid())
        state.SetLabel(QStringLiteral("%1x%2, bare %3x%4")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(desktop->blockWindowSize.width())
                           .arg(desktop->blockWindowSize.height())
                           .toStdString());
}
BENCHMARK(BM_FocusRequestToWindowOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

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

// The windows on the session's display and the monitor over them, and the
// block window's size.
void setUpDesktop(X11Session &session)
{
    desktop = new Desktop(session);
    measureBlockWindow();
    if (!desktop->error.isEmpty())
        std::fprintf(stderr, "%s\n", desktop->error.toUtf8().constData());
}

// Prints what the goals are about, from the medians: of the iterations of
// single runs, and of the runs' medians when repeated.
void printFigures(const TimesReporter &reporter)
{
    std::FILE *out = reporter.figures();
    const auto decision = reporter.counter("BM_FocusRequestToMonitorDecision", "median_ms");
    const auto change = reporter.counter("BM_FocusRequestToWindowManagerChange", "median_ms");
    if (decision && change)
        std::fprintf(out, "monitor decision - window manager change: %.3f ms of %.3f ms, separate runs\n",
                     *decision - *change, *decision);
    if (const auto beyond = reporter.counter("BM_FocusRequestToMonitorDecision", "beyond_wm_ms"))
        reporter.printFigure("  in the same activation, beyond the window manager's change seen from outside", *beyond,
                             " ms", TimesReporter::Goal::atMost, 1);
    const std::string screen = "BM_FocusRequestToWindowOnScreen";
    const struct
    {
        const char *what;
        // The samples' names (reportSamples()), and the counter of the
        // iterations' own ratios.
        std::string block, bare, ratio;
    } figures[] = {
        {"on screen", "block", "bare", "ratio_median"},
        {"drawn", "block_drawn", "bare_drawn", "drawn_ratio_median"},
    };
    for (const auto &f : figures) {
        const auto block = reporter.counter(screen, f.block + "_median_ms");
        const auto bare = reporter.counter(screen, f.bare + "_median_ms");
        if (!block || !bare)
            continue;
        char times[64];
        std::snprintf(times, sizeof times, "%.2f ms / %.2f ms", *block, *bare);
        reporter.printFigure(std::string("block window / bare window ") + f.what, *block / *bare, "x",
                             TimesReporter::Goal::atMost, 1.5, times);
        if (const auto ratio = reporter.counter(screen, f.ratio))
            std::fprintf(out, "  median of the iterations' own ratios: %.2fx\n", *ratio);
        if (firstMs.count(f.block) && firstMs.count(f.bare))
            std::fprintf(out, "  first show in this process: %.2fx, %.2f ms / %.2f ms\n",
                         firstMs[f.block] / firstMs[f.bare], firstMs[f.block], firstMs[f.bare]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The desktop comes first: this program's windows go on its display.
    auto session = std::make_unique<X11Session>();
    if (session->isRunning()) {
        qputenv("DISPLAY", session->display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return BenchmarkProgram{.aggregate = "median",
                            .setUp = [&session] { setUpDesktop(*session); },
                            .tearDown = [] { delete desktop; },
                            .figures = printFigures}
        .run<QApplication>(argc, argv);
}
