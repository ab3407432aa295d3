// What reading a browser's front tab over the accessibility bus costs, on a
// real Chromium (under a private Xvfb, session bus and accessibility bus,
// tests/support/ChromiumSession.h). The floor is the bare walk: plain
// blocking calls over the same connection with the same library (Qt D-Bus)
// from the application down to the first entry of the first tool bar, and
// its text; no process check, no window states, nothing remembered.
//
//   BM_ReaderRead  one read as the monitor makes it: the reader's thread,
//                  the walk with what it remembers, the answer back on the
//                  main thread. Goal: at most 1.5 x the bare walk.
//   BM_FirstWalk   the reader's walk on a window it has not seen (what the
//                  first read costs). Goal: at most 1.5 x the bare walk.
//
// And the 2.0 s poll's share of one core while the browser is in front:
// the CPU time of one read in this process (both threads) and in the
// browser's process (less what the browser spends as long without reads),
// over 2.0 s. Goal: under 1 %.

#include "Platform/AtSpiAddressWalk.h"
#include "Platform/AtSpiBrowserTabReader.h"
#include "Platform/AtSpiBusTree.h"

#include "support/ChromiumSession.h"
#include "support/FakeWorkspace.h"

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<test::ChromiumSession> g_session;
std::unique_ptr<AtSpiBrowserTabReader> g_reader;
std::unique_ptr<AtSpiBusClient> g_bus;
QString g_setUpError;
// Kept for the runs that report it.
std::string g_errorText;
double g_cpuPerReadMs = -1;
// The same without taking off what the browser spends without reads.
double g_cpuPerReadGrossMs = -1;

std::optional<QString> readOnce()
{
    std::optional<QString> address;
    bool answered = false;
    QEventLoop loop;
    g_reader->readFrontTabAddress(
        {test::FakeApplication::make(u"chromium"_s, u"Chromium"_s, u"chromium"_s, g_session->browserPid()),
         u"Chromium"_s, u"-"_s},
        [&](BrowserTabReading reading) {
            address = std::move(reading.address);
            answered = true;
            loop.quit();
        });
    if (!answered)
        loop.exec();
    return address;
}

// Plain calls, nothing more: the floor.
std::optional<QString> bareWalk(AtSpiTree &tree, const AtSpiObject &application)
{
    std::function<std::optional<AtSpiObject>(const AtSpiObject &, bool)> find;
    find = [&](const AtSpiObject &object, bool inToolBar) -> std::optional<AtSpiObject> {
        const auto children = tree.children(object);
        if (!children)
            return std::nullopt;
        for (const AtSpiObject &child : *children) {
            const auto role = tree.role(child);
            if (!role || *role == AtSpiTree::documentWeb)
                continue;
            if (inToolBar && (*role == AtSpiTree::entry || *role == AtSpiTree::comboBox))
                return child;
            if (auto found = find(child, inToolBar || *role == AtSpiTree::toolBar))
                return found;
        }
        return std::nullopt;
    };
    const auto field = find(application, false);
    if (!field)
        return std::nullopt;
    return tree.text(*field);
}

AtSpiObject browserApplication(AtSpiTree &tree)
{
    const auto applications = tree.applications();
    for (const AtSpiObject &application : applications.value_or(QList<AtSpiObject>{}))
        if (tree.processIdOf(application.service) == g_session->browserPid())
            return application;
    return {};
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
        + usage.ru_stime.tv_usec / 1e3;
}

double browserCpuMs()
{
    QFile stat(u"/proc/%1/stat"_s.arg(g_session->browserPid()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis: utime and stime are
    // the 12th and 13th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void setUp()
{
    g_session = std::make_unique<test::ChromiumSession>();
    if (!g_session->isRunning()) {
        g_setUpError = g_session->skipReason() + g_session->error();
        return;
    }
    qputenv("AT_SPI_BUS_ADDRESS", g_session->accessibilityBus().toUtf8());
    g_reader = std::make_unique<AtSpiBrowserTabReader>();
    // Wait until the page is loaded and its address shows.
    const QString expected = u"https://blocked.test/some/Path?q=1"_s;
    const bool shown = QTest::qWaitFor([] { return readOnce() == u"https://blocked.test/some/Path?q=1"_s; }, 60000);
    if (!shown) {
        g_setUpError = u"Chromium never showed "_s + expected;
        return;
    }
    g_bus = std::make_unique<AtSpiBusClient>();
    if (!g_bus->open(g_session->accessibilityBus(), QDeadlineTimer(30'000))) {
        g_setUpError = u"The accessibility bus did not answer"_s;
        return;
    }

    // The poll's share of a core: many reads, CPU time on both sides. The
    // browser spends time of its own while the reads go on (its page, its
    // timers); what it spends over as long a time without reads, before and
    // after them, is taken off, so what remains is what the reads cost it.
    constexpr int reads = 200;
    const auto idleBrowserMs = [](qint64 forMs) {
        const double before = browserCpuMs();
        QTest::qWait(int(forMs));
        return browserCpuMs() - before;
    };
    QElapsedTimer readsTook;
    readsTook.start();
    const double self = processCpuMs();
    const double browser = browserCpuMs();
    for (int i = 0; i < reads; ++i)
        readOnce();
    const double selfMs = processCpuMs() - self;
    const double browserMs = browserCpuMs() - browser;
    const qint64 tookMs = readsTook.elapsed();
    const double idleMs = (idleBrowserMs(tookMs) + idleBrowserMs(tookMs)) / 2;
    g_cpuPerReadGrossMs = (selfMs + browserMs) / reads;
    g_cpuPerReadMs = std::max(0.0, selfMs + browserMs - idleMs) / reads;
}

void rememberError()
{
    g_errorText = g_setUpError.toStdString();
}

void tearDown()
{
    g_reader.reset();
    g_bus.reset();
    g_session.reset();
}

void BM_BareWalk(benchmark::State &state)
{
    if (!g_setUpError.isEmpty())
        return state.SkipWithError(g_errorText.c_str());
    AtSpiBusTree tree(*g_bus);
    const AtSpiObject application = browserApplication(tree);
    // A read that meets the browser rebuilding part of its window finds
    // nothing; counted, not fatal: the next poll reads again.
    int misses = 0;
    for (auto _ : state) {
        auto text = bareWalk(tree, application);
        if (!text)
            ++misses;
        benchmark::DoNotOptimize(text);
    }
    state.counters["misses"] = misses;
}

void BM_FirstWalk(benchmark::State &state)
{
    if (!g_setUpError.isEmpty())
        return state.SkipWithError(g_errorText.c_str());
    AtSpiBusTree tree(*g_bus);
    AtSpiAddressWalk walk;
    int misses = 0;
    for (auto _ : state) {
        walk.forget();
        // The front window is read; without a window manager that marks it
        // active, the only window on screen with an address field.
        auto text = walk.read(tree, g_session->browserPid());
        if (!text)
            ++misses;
        benchmark::DoNotOptimize(text);
    }
    state.counters["misses"] = misses;
}

void BM_ReaderRead(benchmark::State &state)
{
    if (!g_setUpError.isEmpty())
        return state.SkipWithError(g_errorText.c_str());
    int misses = 0;
    for (auto _ : state) {
        auto address = readOnce();
        if (!address)
            ++misses;
        benchmark::DoNotOptimize(address);
    }
    state.counters["misses"] = misses;
}

BENCHMARK(BM_BareWalk)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstWalk)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReaderRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

void printFigures(const TimesReporter &reporter)
{
    // Runs timed in real time carry it in their names.
    reporter.printRatio("BM_ReaderRead/real_time", "BM_BareWalk/real_time", 1.5);
    reporter.printRatio("BM_FirstWalk/real_time", "BM_BareWalk/real_time", 1.5);
    if (g_cpuPerReadMs >= 0) {
        std::fprintf(reporter.figures(),
                     "poll every 2.0 s while the browser is in front: %.3f ms of CPU per read (this process and the "
                     "browser's, less the browser's own without reads; %.3f ms with it)\n",
                     g_cpuPerReadMs, g_cpuPerReadGrossMs);
        reporter.printFigure("  share of one core", g_cpuPerReadMs / 2000.0 * 100.0, " %", TimesReporter::Goal::under,
                             1);
    } else
        std::fprintf(reporter.figures(), "no figures: %s\n", qPrintable(g_setUpError));
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.defaultFlags = BenchmarkProgram::repeatedInRandomTurns(5),
                            .aggregate = "median",
                            .setUp =
                                [] {
                                    setUp();
                                    rememberError();
                                },
                            .tearDown = tearDown,
                            .figures = printFigures}
        .run<QCoreApplication>(argc, argv);
}
