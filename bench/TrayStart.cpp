// How soon the program, started as a user's session starts it, is in the tray
// and has its popover on the screen after a click on its item, and what it
// costs while it waits in the tray all day: beside a bare Qt widgets program
// that does the same (baretray/, the floor). Its idle memory is judged
// against the bare tray that has also made one HTTPS request to the backend
// through Qt's network stack, as the program must (TLS and its trust store
// loaded); the ratio to the tray without it is printed for information.
//
// Both run as programs of their own under the same conditions: a private Xvfb
// with openbox, a private session bus with a stand-in panel
// (StatusNotifierWatcher), the development backend run as its own program, a
// scratch profile signed in with one block rule, and always a scratch hosts
// file. Everything is seen from outside, with no hook in either program: the
// item's registration on the bus, its Activate(x, y) sent as a panel sends it,
// and the popover's first drawing through the X DAMAGE extension on a
// connection of this program's own, read on a thread of its own.
//
// Start-ups are repetitions of one benchmark per program, interleaved at
// random so that the machine's changing load falls on both alike. Each
// repetition's time is exec to popover drawn; exec to item registered and
// Activate to popover drawn are its counters.
//
// Idle is measured three times: with nothing in front; with another
// program's window in front all along (the test window program's, made
// active), as on a desktop in use: the blocking engine checks the application
// in front at every poll; and with nothing in front but an accessibility bus
// named in the environment, as with a screen reader on, which Qt's bridge
// dials and talks to.
#include "BuildConfig.h"
#include "Models/BlockRule.h"
#include "Platform/AppEvents.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/Text.h"
#include "Services/APIService.h"
#include "Services/KeychainService.h"
#include "Services/PinningDelegate.h"

#include "BenchmarkProgram.h"
#include "X11Watch.h"
#include "support/PrivateSessionBus.h"
#include "support/RunTask.h"
#include "support/ScratchProfile.h"
#include "support/StatusNotifierWatcher.h"
#include "support/X11Session.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QSslCertificate>
#include <QTimer>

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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace qm;
using namespace qm::bench;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kDeadlineMs = 30000;
// The popover, ours and the floor's.
constexpr QSize kPopoverSize(360, 480);
// Where the panel says its item was clicked: the top right, where a panel's
// tray usually is.
constexpr int kClickX = 1200;
constexpr int kClickY = 12;
// Idle: how long a program is left alone after its item registered before
// its wake-ups are counted, and for how long they are; its resident memory
// is read at the end, a minute after it registered (the start-up's pooled
// threads have ended by then, as they do in a tray left alone).
constexpr int kIdleSettleMs = 40000;
constexpr int kIdleWindowMs = 20000;
constexpr int kStartRepetitions = 10;
constexpr int kIdleRepetitions = 2;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until the condition holds; false after the deadline.
bool runUntil(const std::function<bool()> &condition, int deadlineMs = kDeadlineMs)
{
    return qm::bench::runUntil(condition, deadlineMs);
}

void runFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    runUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}

// Every top-level window, watched from its creation on with a damage object
// of its own: the first damage after the window is mapped is the program's
// first drawing in it.
class DrawWatch : public qm::bench::X11Watch
{
public:
    explicit DrawWatch(const QByteArray &display)
        : X11Watch(display)
    {
        start(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }

    ~DrawWatch() override { stop(); }

    // When a window of this size, mapped at or after `since`, was first drawn
    // into; none yet.
    std::optional<SteadyClock::time_point> drawnSince(QSize size, SteadyClock::time_point since) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[id, window] : m_windows) {
            if (window.width == size.width() && window.height == size.height() && window.mappedAt
                && *window.mappedAt >= since && window.drawnAt)
                return window.drawnAt;
        }
        return std::nullopt;
    }

    // Forgets the windows seen so far.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_windows.clear();
    }

private:
    struct Window
    {
        int width = 0;
        int height = 0;
        std::optional<SteadyClock::time_point> mappedAt;
        std::optional<SteadyClock::time_point> drawnAt;
    };

    void handle(xcb_generic_event_t *event) override
    {
        const SteadyClock::time_point now = SteadyClock::now();
        const uint8_t type = event->response_type & ~0x80;
        if (type == m_damageEvent) {
            const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            // Reported once until taken away: the next drawing is reported
            // again.
            xcb_damage_subtract(m_connection, damaged->damage, XCB_NONE, XCB_NONE);
            xcb_flush(m_connection);
            std::lock_guard lock(m_mutex);
            const auto found = m_windows.find(damaged->drawable);
            if (found != m_windows.end() && found->second.mappedAt && !found->second.drawnAt)
                found->second.drawnAt = now;
            return changed();
        }
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_window_t id = created->window;
            {
                std::lock_guard lock(m_mutex);
                Window &window = m_windows[id];
                window.width = created->width;
                window.height = created->height;
            }
            if (watchWindow(id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)) {
                std::lock_guard lock(m_mutex);
                Window &window = m_windows[id];
                if (!window.mappedAt)
                    window.mappedAt = now;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            std::lock_guard lock(m_mutex);
            const auto found = m_windows.find(configured->window);
            if (found != m_windows.end()) {
                found->second.width = configured->width;
                found->second.height = configured->height;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            std::lock_guard lock(m_mutex);
            const auto found = m_windows.find(mapped->window);
            if (found != m_windows.end() && !found->second.mappedAt)
                found->second.mappedAt = now;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            std::lock_guard lock(m_mutex);
            m_windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        }
        default:
            // Errors for windows gone before they were looked at.
            return;
        }
        changed();
    }

    mutable std::mutex m_mutex;
    std::map<xcb_window_t, Window> m_windows;
};

// A program under test, and whether it makes one request to the backend
// once it is up (the bare tray's --fetch).
struct Program
{
    const char *name;
    const char *path;
    bool fetches = false;
};

const Program kQuillmoor{"quillmoor", QM_PROGRAM};
const Program kBareTray{"baretray", QM_BARE_TRAY_PROGRAM};
const Program kBareTrayWithTls{"baretray_tls", QM_BARE_TRAY_PROGRAM, true};

// One start of a program, in milliseconds from its exec.
struct StartTimes
{
    double registered = 0;
    double drawn = 0;
    double activateToDrawn = 0;
};

// A program left alone in the tray.
struct IdleFigures
{
    double rssMiB = 0;
    double wakeupsPerSecond = 0;
    // Wake-ups per second by thread name, the busiest first.
    std::string byThread;
};

// Resident memory of a process, in KiB; none when it cannot be read.
std::optional<qint64> residentKiB(qint64 pid)
{
    QFile file(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// Voluntary context switches of each thread of a process, by thread id, with
// the thread's name: a thread that goes to sleep and is woken again switches
// once each time (being preempted on a busy machine is no wake-up, and is not
// counted).
std::map<QString, std::pair<QString, qint64>> switchesByThread(qint64 pid)
{
    std::map<QString, std::pair<QString, qint64>> result;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + u"/status"_s));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString name;
        qint64 switches = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                switches = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        result[task] = {name, switches};
    }
    return result;
}

// The desktop, the bus with its panel, the backend and the profile, shared by
// every start of either program.
class Rig
{
public:
    Rig()
    {
        if (!build::kDevelopmentBuild) {
            m_error = u"only a development build edits a scratch hosts file instead of /etc/hosts"_s;
            return;
        }
        if (!m_x11.isRunning()) {
            m_error = m_x11.error();
            return;
        }
        if (!m_bus.isRunning()) {
            m_error = m_bus.error();
            return;
        }
        m_panelBus = m_bus.connect(u"panel"_s);
        m_watcher = std::make_unique<StatusNotifierWatcher>(m_panelBus);
        if (!m_watcher->start()) {
            m_error = u"cannot claim the StatusNotifierWatcher name"_s;
            return;
        }
        m_draws = std::make_unique<DrawWatch>(m_x11.display());
        if (!m_draws->error().isEmpty()) {
            m_error = m_draws->error();
            return;
        }
        if (!startBackend() || !makeProfile())
            return;
        // Each program once, unmeasured: the first start reads its libraries
        // from the disk, and ours registers this computer with the backend.
        for (const Program &program : {kQuillmoor, kBareTray}) {
            QString reason;
            if (!startOnce(program, &reason)) {
                m_error = u"warm-up start of %1: %2"_s.arg(QString::fromUtf8(program.path), reason);
                return;
            }
        }
    }

    ~Rig()
    {
        if (m_backend.state() != QProcess::NotRunning) {
            m_backend.terminate();
            if (!m_backend.waitForFinished(5000))
                m_backend.kill();
            m_backend.waitForFinished(5000);
        }
        m_draws.reset();
        m_watcher.reset();
        QDBusConnection::disconnectFromBus(u"panel"_s);
    }

    const QString &error() const { return m_error; }

    // One start: exec, the item registered, Activate sent at once, the
    // popover drawn; then the program is ended.
    std::optional<StartTimes> startOnce(const Program &program, QString *reason)
    {
        m_draws->clear();
        QString item;
        SteadyClock::time_point registeredAt, activatedAt;
        const QMetaObject::Connection registration
            = QObject::connect(m_watcher.get(), &StatusNotifierWatcher::StatusNotifierItemRegistered, m_watcher.get(),
                               [&](const QString &registered) {
                                   if (!item.isEmpty())
                                       return;
                                   registeredAt = SteadyClock::now();
                                   item = registered;
                                   activatedAt = SteadyClock::now();
                                   activate(item);
                               });
        QProcess process;
        const SteadyClock::time_point start = SteadyClock::now();
        launch(process, program);
        std::optional<SteadyClock::time_point> drawnAt;
        const bool drawn = runUntil([&] {
            if (!item.isEmpty())
                drawnAt = m_draws->drawnSince(kPopoverSize, activatedAt);
            return drawnAt || process.state() == QProcess::NotRunning;
        });
        QObject::disconnect(registration);
        const QByteArray output = end(process);
        if (!drawn || !drawnAt) {
            *reason = (item.isEmpty() ? u"the item did not register"_s : u"no popover was drawn"_s)
                + u"; the program said:\n"_s + QString::fromUtf8(output.right(2000));
            return std::nullopt;
        }
        return StartTimes{msBetween(start, registeredAt), msBetween(start, *drawnAt), msBetween(activatedAt, *drawnAt)};
    }

    // The program started and left alone in the tray with no window of its
    // own open, and with another program's window in front when asked: its
    // resident memory and its wake-ups once it has settled.
    std::optional<IdleFigures> idleOnce(const Program &program, bool windowInFront, bool accessibilityBus,
                                        QString *reason)
    {
        if (accessibilityBus && !m_accessibility.isRunning()) {
            *reason = u"the accessibility bus did not start: "_s + m_accessibility.error();
            return std::nullopt;
        }
        std::unique_ptr<TestWindow> front;
        if (windowInFront) {
            front = std::make_unique<TestWindow>(m_x11, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                                                 QStringList{u"--class"_s, u"editor,Editor"_s});
            if (!front->isReady()) {
                *reason = u"the window to put in front did not start: "_s + front->error();
                return std::nullopt;
            }
        }
        const auto bringFront = [&] {
            if (!front)
                return true;
            m_x11.activate(front->windows().constFirst());
            return m_x11.waitForActiveWindow(front->windows().constFirst(), 10000);
        };
        bool registered = false;
        const QMetaObject::Connection registration
            = QObject::connect(m_watcher.get(), &StatusNotifierWatcher::StatusNotifierItemRegistered, m_watcher.get(),
                               [&](const QString &) { registered = true; });
        QProcess process;
        launch(process, program, accessibilityBus);
        const bool up = runUntil([&] { return registered || process.state() == QProcess::NotRunning; });
        QObject::disconnect(registration);
        std::optional<IdleFigures> figures;
        // In front from the start of the span counted to its end.
        if (up && registered && !bringFront())
            *reason = u"the window was not made active"_s;
        else if (up && registered) {
            runFor(kIdleSettleMs);
            const qint64 pid = process.processId();
            const auto before = switchesByThread(pid);
            QElapsedTimer window;
            window.start();
            runFor(kIdleWindowMs);
            const auto after = switchesByThread(pid);
            const double seconds = window.elapsed() / 1000.0;
            const std::optional<qint64> rss = residentKiB(pid);
            const bool frontStayed = !front || m_x11.activeWindow() == front->windows().constFirst();
            if (!frontStayed)
                *reason = u"another window took the front meanwhile"_s;
            else if (rss && process.state() == QProcess::Running) {
                figures.emplace();
                figures->rssMiB = *rss / 1024.0;
                std::map<QString, qint64> byName;
                qint64 total = 0;
                for (const auto &[task, now] : after) {
                    const auto earlier = before.find(task);
                    const qint64 delta = now.second - (earlier == before.end() ? 0 : earlier->second.second);
                    byName[now.first] += delta;
                    total += delta;
                }
                figures->wakeupsPerSecond = total / seconds;
                std::vector<std::pair<qint64, QString>> ranked;
                for (const auto &[name, count] : byName) {
                    if (count > 0)
                        ranked.emplace_back(count, name);
                }
                std::sort(ranked.rbegin(), ranked.rend());
                for (const auto &[count, name] : ranked)
                    figures->byThread += u"%1 %2/s "_s.arg(name).arg(count / seconds, 0, 'f', 2).toStdString();
            }
        }
        const QByteArray output = end(process);
        if (!figures && reason->isEmpty())
            *reason = u"the program did not stay up in the tray; it said:\n"_s + QString::fromUtf8(output.right(2000));
        return figures;
    }

private:
    bool startBackend()
    {
        m_backend.setProcessChannelMode(QProcess::MergedChannels);
        m_backend.start(QStringLiteral(QM_DEVBACKEND_PROGRAM), {u"--approve-at-once"_s});
        QByteArray said;
        const bool listening = m_backend.waitForStarted(10000) && runUntil([&] {
                                   said += m_backend.readAll();
                                   return said.contains('\n') || m_backend.state() == QProcess::NotRunning;
                               });
        m_baseUrl = QString::fromUtf8(said.left(said.indexOf('\n'))).trimmed();
        if (!listening || !m_baseUrl.startsWith(u"https://"_s)) {
            m_error = u"the development backend did not start: "_s + QString::fromUtf8(said);
            return false;
        }
        // Its log is not read from here on.
        m_backend.setStandardOutputFile(QProcess::nullDevice());
        return true;
    }

    // Signed in through the device-code sign-in (the backend approves every
    // code at once), the onboarding done, and one block rule made through the
    // API, so that the blocking engine runs as it does for a user.
    bool makeProfile()
    {
        QFile hosts(m_profile.hostsFile());
        if (!hosts.open(QIODevice::WriteOnly) || hosts.write("127.0.0.1 localhost\n") < 0) {
            m_error = u"cannot write the scratch hosts file"_s;
            return false;
        }
        hosts.close();
        KeychainService tokens{DataPaths(m_profile.dataHome())};
        APIService::Options options;
        const QString baseUrl = m_baseUrl;
        options.addressSources = [baseUrl] { return BackendAddress::Candidates{baseUrl, std::nullopt, std::nullopt}; };
        options.tokenStore = &tokens;
        options.events = &AppEvents::shared();
        options.pins = PinningDelegate::pinnedHashes();
        options.extraCaCertificates = QSslCertificate::fromPath(QString::fromUtf8(build::kExtraCaFile), QSsl::Pem);
        APIService api(options);
        try {
            const DeviceCodeResponse code = run(api.requestDeviceCode());
            const DeviceCodePollResponse signedIn = run(api.pollDeviceCode(code.deviceCode));
            if (!signedIn.accessToken || !signedIn.refreshToken) {
                m_error = u"the sign-in was not approved"_s;
                return false;
            }
            api.setTokens(*signedIn.accessToken, *signedIn.refreshToken);
            BlockRule rule;
            rule.id = newUuidString();
            rule.enabled = true;
            rule.customDomains = {u"distraction.example"_s};
            rule.unblockPolicy = u"permanent"_s;
            run(api.createBlockRule(rule));
        } catch (const std::exception &error) {
            m_error = u"cannot make the signed-in profile: "_s + QString::fromUtf8(error.what());
            return false;
        }
        Defaults defaults(m_profile.settingsFile());
        defaults.setBool(keys::kOnboardingComplete, true);
        return true;
    }

    void launch(QProcess &process, const Program &program, bool accessibilityBus = false)
    {
        QProcessEnvironment environment = m_profile.environment(m_x11, m_bus, m_baseUrl);
        if (accessibilityBus)
            environment.insert(u"AT_SPI_BUS_ADDRESS"_s, m_accessibility.address());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments;
        if (program.fetches)
            arguments << u"--fetch"_s << m_baseUrl + u"/app-config"_s << u"--ca"_s
                      << QString::fromUtf8(build::kExtraCaFile);
        process.start(QString::fromUtf8(program.path), arguments);
    }

    // Ends the program as a logout does and gives what it wrote.
    QByteArray end(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!runUntil([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
        return process.readAll();
    }

    void activate(const QString &item)
    {
        const qsizetype slash = item.indexOf(u'/');
        QDBusMessage call = QDBusMessage::createMethodCall(item.left(slash), item.mid(slash),
                                                           u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        call << kClickX << kClickY;
        // Not waited for: the answer tells nothing about the popover.
        m_panelBus.send(call);
    }

    X11Session m_x11;
    PrivateSessionBus m_bus;
    // Named to the programs of the idle run with an accessibility bus.
    PrivateSessionBus m_accessibility;
    QDBusConnection m_panelBus{u"unconnected"_s};
    std::unique_ptr<StatusNotifierWatcher> m_watcher;
    std::unique_ptr<DrawWatch> m_draws;
    QProcess m_backend;
    QString m_baseUrl;
    ScratchProfile m_profile;
    QString m_error;
};

Rig *rig = nullptr;

bool rigReady(benchmark::State &state)
{
    if (rig->error().isEmpty())
        return true;
    state.SkipWithError(rig->error().toUtf8().constData());
    return false;
}

// Exec to popover drawn, one start per repetition.
void BM_TrayStart(benchmark::State &state, const Program &program)
{
    if (!rigReady(state))
        return;
    for (auto _ : state) {
        QString reason;
        const std::optional<StartTimes> times = rig->startOnce(program, &reason);
        if (!times) {
            state.SkipWithError(reason.toUtf8().constData());
            return;
        }
        state.SetIterationTime(times->drawn / 1000.0);
        state.counters["registered_ms"] = times->registered;
        state.counters["activate_to_drawn_ms"] = times->activateToDrawn;
    }
}

// Resident memory and wake-ups of the program alone in the tray, with or
// without another program's window in front or an accessibility bus; the
// iteration's time is the span its wake-ups were counted over.
void BM_Idle(benchmark::State &state, const Program &program, bool windowInFront, bool accessibilityBus)
{
    if (!rigReady(state))
        return;
    for (auto _ : state) {
        QString reason;
        const std::optional<IdleFigures> figures = rig->idleOnce(program, windowInFront, accessibilityBus, &reason);
        if (!figures) {
            state.SkipWithError(reason.toUtf8().constData());
            return;
        }
        state.SetIterationTime(kIdleWindowMs / 1000.0);
        state.counters["rss_mib"] = figures->rssMiB;
        state.counters["wakeups_per_s"] = figures->wakeupsPerSecond;
        state.SetLabel(figures->byThread);
    }
}

// The rig, and one start-up and one idle benchmark per program.
void setUp()
{
    rig = new Rig;
    if (!rig->error().isEmpty())
        std::fprintf(stderr, "%s\n", rig->error().toUtf8().constData());

    for (const Program &program : {kQuillmoor, kBareTray}) {
        benchmark::RegisterBenchmark((std::string("BM_TrayStart/") + program.name).c_str(), BM_TrayStart, program)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kStartRepetitions);
    }
    const struct
    {
        const char *name;
        bool windowInFront;
        bool accessibilityBus;
    } idles[] = {
        {"BM_Idle/", false, false},
        {"BM_IdleWindowInFront/", true, false},
        {"BM_IdleAccessibilityBus/", false, true},
    };
    for (const auto &idle : idles) {
        for (const Program &program : {kQuillmoor, kBareTray, kBareTrayWithTls}) {
            // Memory is judged against the floor with TLS; wake-ups with a
            // window in front or a bus need only the plain one.
            if ((idle.windowInFront || idle.accessibilityBus) && program.fetches)
                continue;
            benchmark::RegisterBenchmark((std::string(idle.name) + program.name).c_str(), BM_Idle, program,
                                         idle.windowInFront, idle.accessibilityBus)
                ->UseManualTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->Repetitions(kIdleRepetitions);
        }
    }
}

void printFigures(const TimesReporter &reporter)
{
    // A run's name goes on with its settings ("/repeats:10/manual_time").
    const auto figure = [&](const std::string &benchmark, const char *counter) {
        return counter ? reporter.counter(benchmark, counter) : reporter.time(benchmark);
    };
    struct Ratio
    {
        const char *what;
        const char *benchmark;
        const char *counter;
        const char *unit;
        // The floor's program.
        const char *floor;
        double goal; // 0: for information
        const char *goalText;
    };
    // Each start's click is the first after the program started.
    const Ratio ratios[] = {
        {"exec -> item registered", "BM_TrayStart", "registered_ms", "ms", "baretray", 0, ""},
        {"exec -> popover drawn", "BM_TrayStart", nullptr, "ms", "baretray", 0, ""},
        {"Activate -> popover drawn", "BM_TrayStart", "activate_to_drawn_ms", "ms", "baretray", 2.0,
         " (goal <= 2x, first click included)"},
        {"idle resident memory", "BM_Idle", "rss_mib", "MiB", "baretray_tls", 1.35,
         " (goal <= 1.35x; the floor has made one HTTPS request)"},
        {"idle resident memory", "BM_Idle", "rss_mib", "MiB", "baretray", 0,
         " (the floor without TLS, for information)"},
    };
    std::FILE *out = reporter.figures();
    std::fprintf(out, "Medians, quillmoor / its floor:\n");
    for (const Ratio &ratio : ratios) {
        const auto ours = figure(std::string(ratio.benchmark) + "/quillmoor", ratio.counter);
        const auto floor = figure(std::string(ratio.benchmark) + "/" + ratio.floor, ratio.counter);
        if (!ours || !floor || *floor <= 0)
            continue;
        const double times = *ours / *floor;
        std::fprintf(out, "  %-26s %.2fx  %.2f %s / %.2f %s (%s)%s%s\n", ratio.what, times, *ours, ratio.unit, *floor,
                     ratio.unit, ratio.floor, ratio.goalText, ratio.goal > 0 && times > ratio.goal ? "  OVER" : "");
    }
    // The floor sleeps through: no ratio, the figures themselves, in all
    // threads. Idle, the program wakes little more than its own timers need.
    const struct
    {
        const char *what;
        const char *benchmark;
        double goal;
    } wakeups[] = {
        {"idle wake-ups", "BM_Idle", 0.6},
        {"wake-ups, window in front", "BM_IdleWindowInFront", 1.0},
        {"wake-ups, accessibility bus", "BM_IdleAccessibilityBus", 0.6},
    };
    for (const auto &wakeup : wakeups) {
        const auto ourWakeups = figure(std::string(wakeup.benchmark) + "/quillmoor", "wakeups_per_s");
        const auto floorWakeups = figure(std::string(wakeup.benchmark) + "/baretray", "wakeups_per_s");
        if (ourWakeups && floorWakeups)
            std::fprintf(out, "  %-28s %.2f/s / %.2f/s (goal <= %.1f/s)%s\n", wakeup.what, *ourWakeups, *floorWakeups,
                         wakeup.goal, *ourWakeups <= wakeup.goal ? "" : "  OVER");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Repetitions of both programs take turns at random unless told
    // otherwise.
    return BenchmarkProgram{.defaultFlags = {"--benchmark_enable_random_interleaving=true"},
                            .aggregate = "median",
                            .setUp = setUp,
                            .tearDown = [] { delete rig; },
                            .figures = printFigures}
        .run<QCoreApplication>(argc, argv);
}
