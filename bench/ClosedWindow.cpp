// What the main window leaves behind once it is closed: the memory it still
// holds after every tab was visited, and the timers that still fire while the
// program waits in the tray.
//
// Each figure comes from a fresh process (this program run again with
// --measure), so that what one measurement loaded (fonts, glyphs, the
// certificate store) does not make the next one look cheaper. In it a store
// signed in against the development backend runs the engine's timers on the
// real event loop, and the tray's popover is built and drawn off the screen,
// as the program does at its start, before any window can open. The backend
// is a program of its own, started once by this one: in the measuring
// process its answers would be counted as the window's heap.
//
// Memory: the heap (malloc's bytes in use) and the resident set before the
// window was ever opened and after it was opened, every tab visited and the
// window closed. The floor is a bare Qt window of the same shape (a list of
// twelve items beside a stacked widget, a placeholder per visit), measured
// the same way in a process of its own. Goals: the heap back within 1 MiB of
// where it was, and the resident set within what the floor's window leaves.
//
// Wake-ups: the timer events delivered in the main thread per second, counted
// over a span of idle time (timers that fire, not time spent), before the
// window was ever opened and after it was closed. A bare tray has none; the
// goal is at most one a second either way.

#include "App/AppDelegate.h"
#include "App/Screens/SettingsScreens.h"
#include "App/Screens/ShellContext.h"
#include "BuildConfig.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/UnavailableDnsProxyBackend.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/KeychainService.h"
#include "Services/LocalizationManager.h"
#include "Services/PinningDelegate.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/TabPlaceholder.h"
#include "Views/Shell/StatusItem.h"

#include "BenchmarkProgram.h"
#include "EngineOverFakes.h"
#include "EventLoop.h"
#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeDesktopActions.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/RunTask.h"
#include "support/TempEnv.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <openssl/crypto.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace qm;
using namespace qm::bench;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSize(900, 640);
// How long each tab is left to load and draw, and how long the program is
// left alone before and while its timers are counted.
constexpr int kTabVisitMs = 400;
constexpr int kSettleMs = 2000;
constexpr int kCountMs = 10000;
constexpr int kRepetitions = 3;

void runFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMiB()
{
    QFile file(u"/proc/self/statm"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The program's store and engine over the development backend at `baseUrl`,
// signed in through the device-code sign-in (the backend approves every code
// at once), with the engine's timers on the real event loop.
class World
{
public:
    explicit World(const QString &baseUrl)
        : m_api(clientOptions(baseUrl, m_tokens))
    {
        const DeviceCodeResponse code = run(m_api.requestDeviceCode());
        const DeviceCodePollResponse signedIn = run(m_api.pollDeviceCode(code.deviceCode));
        if (!signedIn.accessToken || !signedIn.refreshToken)
            throw std::runtime_error("the sign-in was not approved");
        m_api.setTokens(*signedIn.accessToken, *signedIn.refreshToken);
        m_engine.state().setCurrentUser(run(m_api.getMe()));
        m_engine.monitor().startMonitoring();
        m_engine.tracker().startTracking();
    }

    ShellContext &context() { return m_engine.context(); }

private:
    // As the program reaches its backend: the development build's pins and
    // anchor.
    static APIService::Options clientOptions(const QString &baseUrl, KeychainService &tokens)
    {
        APIService::Options o;
        o.addressSources = [baseUrl] { return BackendAddress::Candidates{baseUrl, std::nullopt, std::nullopt}; };
        o.tokenStore = &tokens;
        o.events = &AppEvents::shared();
        o.pins = PinningDelegate::pinnedHashes();
        o.extraCaFile = QString::fromUtf8(build::kExtraCaFile);
        return o;
    }

    TempEnv m_env;
    KeychainService m_tokens{m_env.paths()};
    APIService m_api;
    EngineOverFakes m_engine{m_env, m_api};
};

// The floor: a window of the same shape in Qt's own widgets.
class BareWindow : public QWidget
{
public:
    BareWindow()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_list = new QListWidget;
        m_list->setFixedWidth(180);
        for (const SettingsTab &tab : SettingsTab::all())
            m_list->addItem(L.t(QLatin1String(tab.labelKey)));
        m_stack = new QStackedWidget;
        layout->addWidget(m_list);
        layout->addWidget(m_stack, 1);
        selectTab(0);
    }

    void selectTab(int tag)
    {
        QWidget *old = m_stack->currentWidget();
        auto *tab = new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(tag)->labelKey)));
        m_stack->addWidget(tab);
        m_stack->setCurrentWidget(tab);
        m_list->setCurrentRow(tag);
        if (old) {
            m_stack->removeWidget(old);
            old->deleteLater();
        }
    }

private:
    QListWidget *m_list;
    QStackedWidget *m_stack;
};

// The tray's popover as the program builds it at its start, with the icon's
// pictures, drawn off the screen as the program draws it before its icon
// can be clicked, and again when the closed window let go of the fonts. The
// program's main window first opens after this has happened: the fonts of
// the popover's texts (a megabyte and more) are loaded by then, and are not
// the window's to pay for.
struct Popover
{
    std::unique_ptr<QWidget> surface;
    QIcon icon;
};

Popover drawPopoverOffScreen(ShellContext &context)
{
    auto popover = std::make_unique<QFrame>(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popover->setFixedSize(StatusItem::kPopoverSize);
    auto *layout = new QVBoxLayout(popover.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AppDelegate::Screens::standard().popover(context));
    const auto draw = [surface = popover.get()] {
        QImage scratch(StatusItem::kPopoverSize, QImage::Format_ARGB32_Premultiplied);
        surface->render(&scratch);
    };
    draw();
    QObject::connect(&FontCaches::shared(), &FontCaches::released, popover.get(), draw);
    QIcon icon;
    for (int size : {16, 18, 22, 24, 32, 48})
        icon.addPixmap(SystemSymbol::pixmap(u"shield.checkered"_s, size, Color::qmAccent()));
    return {std::move(popover), icon};
}

// Opens the window, visits every tab in turn and closes it; the window is
// kept, as the shell keeps its main window when it is closed.
template <typename Window>
void visitEveryTab(Window &window)
{
    window.resize(kSize);
    window.show();
    runFor(kTabVisitMs);
    for (const SettingsTab &tab : SettingsTab::all()) {
        window.selectTab(int(tab.tag));
        runFor(kTabVisitMs);
    }
    window.close();
    runFor(kSettleMs);
}

// Timer events delivered, over every object of the main thread.
class TimerCount : public QObject
{
public:
    TimerCount() { qApp->installEventFilter(this); }
    ~TimerCount() override { qApp->removeEventFilter(this); }

    // Timers that fired per second over the next `ms`, with the busiest
    // receivers' types.
    std::pair<double, std::string> perSecond(int ms)
    {
        m_counting = true;
        m_count = 0;
        m_byType.clear();
        runFor(ms);
        m_counting = false;
        std::string who;
        for (const auto &[type, count] : m_byType)
            who += type + ":" + std::to_string(count) + " ";
        return {m_count * 1000.0 / ms, who};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_counting && event->type() == QEvent::Timer) {
            ++m_count;
            ++m_byType[watched->metaObject()->className()];
        }
        return false;
    }

private:
    bool m_counting = false;
    qint64 m_count = 0;
    std::map<std::string, qint64> m_byType;
};

// In the process run with --measure: prints "key value" lines.
int measure(const QString &what, const QString &baseUrl)
{
    std::unique_ptr<World> world;
    try {
        world = std::make_unique<World>(baseUrl);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "cannot sign in: %s\n", error.what());
        return 1;
    }
    // Both sides (our window and the floor's) start from the program's state
    // before its main window first opens: signed in, with the popover drawn.
    // This only makes the start fair to both: without it the first text
    // either window draws loads the fonts, and the process's first fonts
    // were counted as what the window left behind.
    const Popover popover = drawPopoverOffScreen(world->context());
    runFor(kSettleMs);
    if (what == u"wakeups"_s) {
        TimerCount timers;
        const auto before = timers.perSecond(kCountMs);
        std::unique_ptr<SettingsWindow> window(makeSettingsWindow(world->context(), SettingsTab::Tag::Dashboard));
        visitEveryTab(*window);
        const auto after = timers.perSecond(kCountMs);
        std::printf("before %f\nafter %f\n", before.first, after.first);
        std::fprintf(stderr, "timers before: %s\ntimers after: %s\n", before.second.c_str(), after.second.c_str());
        return 0;
    }
    const double heap = heapMiB();
    const double rss = residentMiB();
    std::unique_ptr<QWidget> kept;
    if (what == u"ours"_s) {
        std::unique_ptr<SettingsWindow> window(makeSettingsWindow(world->context(), SettingsTab::Tag::Dashboard));
        visitEveryTab(*window);
        kept = std::move(window);
    } else {
        auto window = std::make_unique<BareWindow>();
        visitEveryTab(*window);
        kept = std::move(window);
    }
    std::printf("heap %f\nrss %f\n", heapMiB() - heap, residentMiB() - rss);
    return 0;
}

// The development backend, run once for every measuring process, and where
// it listens.
QProcess *backend = nullptr;
QString backendUrl;

void startBackend()
{
    backend = new QProcess;
    backend->setProcessChannelMode(QProcess::MergedChannels);
    backend->start(QStringLiteral(QM_DEVBACKEND_PROGRAM), {u"--approve-at-once"_s});
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (backend->waitForReadyRead(1000) || (backend->state() == QProcess::Running && waited.elapsed() < 30000)) {
        said += backend->readAll();
        if (said.contains('\n'))
            break;
    }
    const QString url = QString::fromUtf8(said.left(said.indexOf('\n'))).trimmed();
    if (url.startsWith(u"https://"_s))
        backendUrl = url;
    else
        std::fprintf(stderr, "the development backend did not start: %s\n", said.constData());
    // Its log is not read from here on.
    backend->setStandardOutputFile(QProcess::nullDevice());
}

void stopBackend()
{
    if (backend->state() != QProcess::NotRunning) {
        backend->terminate();
        if (!backend->waitForFinished(5000))
            backend->kill();
        backend->waitForFinished(5000);
    }
    delete backend;
    backend = nullptr;
}

// The figures a measuring process printed, by name; empty when it failed.
std::map<std::string, double> measured(const char *what)
{
    if (backendUrl.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {u"--measure"_s, QString::fromLatin1(what), backendUrl});
    std::map<std::string, double> figures;
    if (!process.waitForFinished(5 * 60 * 1000) || process.exitCode() != 0)
        return figures;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    return figures;
}

void BM_MemoryAfterClose(benchmark::State &state, const char *what)
{
    for (auto _ : state) {
        const auto figures = measured(what);
        if (!figures.count("heap")) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(1);
        state.counters["heap_mib"] = figures.at("heap");
        state.counters["rss_mib"] = figures.at("rss");
    }
}

void BM_WakeupsWindowClosed(benchmark::State &state)
{
    for (auto _ : state) {
        const auto figures = measured("wakeups");
        if (!figures.count("after")) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(1);
        state.counters["before_per_s"] = figures.at("before");
        state.counters["after_per_s"] = figures.at("after");
    }
}

BENCHMARK_CAPTURE(BM_MemoryAfterClose, quillmoor, "ours")->UseManualTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(BM_MemoryAfterClose, bare, "floor")->UseManualTime()->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_WakeupsWindowClosed)->UseManualTime()->Iterations(1)->Repetitions(2);

void printFigures(const TimesReporter &reporter)
{
    std::FILE *out = reporter.figures();
    const auto ours = [&](const char *counter) { return reporter.counter("BM_MemoryAfterClose/quillmoor", counter); };
    const auto floor = [&](const char *counter) { return reporter.counter("BM_MemoryAfterClose/bare", counter); };
    if (const auto heap = ours("heap_mib")) {
        std::fprintf(out, "heap after every tab and the window closed: %+.2f MiB (goal <= +1 MiB)%s", *heap,
                     *heap <= 1.0 ? "" : "  OVER");
        if (const auto bare = floor("heap_mib"))
            std::fprintf(out, " (the floor's window: %+.2f MiB)", *bare);
        std::fprintf(out, "\n");
    }
    if (const auto rss = ours("rss_mib"); rss && floor("rss_mib")) {
        const double bare = *floor("rss_mib");
        std::fprintf(out,
                     "resident memory after every tab and the window closed: %+.2f MiB vs the floor's %+.2f MiB "
                     "(goal: within the floor's)%s\n",
                     *rss, bare, *rss <= bare ? "" : "  OVER");
    }
    const auto before = reporter.counter("BM_WakeupsWindowClosed", "before_per_s");
    const auto after = reporter.counter("BM_WakeupsWindowClosed", "after_per_s");
    if (before && after) {
        std::fprintf(out,
                     "timers firing with the main window closed: %.2f/s before it was opened, %.2f/s after it was "
                     "closed; a bare tray 0/s (goal <= 1/s always)%s\n",
                     *before, *after, *before <= 1.0 && *after <= 1.0 ? "" : "  OVER");
    }
}

} // namespace

int main(int argc, char **argv)
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return measure(QString::fromLatin1(argv[2]), QString::fromUtf8(argv[3]));
    }
    return BenchmarkProgram{
        .aggregate = "median", .setUp = startBackend, .tearDown = stopBackend, .figures = printFigures}
        .run<QCoreApplication>(argc, argv);
}
