#include "Platform/MainThreadWatchdog.h"
#include "Platform/TerminationSignals.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Act = MainThreadWatchdog::Rule::Act;
using Clock = MainThreadWatchdog::Clock;
using Ms = std::chrono::milliseconds;

namespace {

// The rule followed in made-up time, with the main thread and the kernel's
// timer as the watchdog has them: the main thread notes a turn at each event
// and moves the timer on at most once a kTimerStep; the watching thread wakes
// when the timer runs out, when it asked to look again, or when a signal
// arrives.
struct World
{
    // The main thread's own work: a turn this often (0: none).
    Ms ownTurnsEvery{0};
    // The main thread starts an event then and does not come back from it:
    // no turn after it, no answer, no signal taken.
    std::optional<Ms> heldFrom;
    std::optional<Ms> signalAt;
    std::optional<Ms> endingFrom;
    // The whole process stopped (by a debugger, say) for a span.
    std::optional<Ms> stoppedFrom;
    Ms stoppedFor{0};
};

struct Outcome
{
    Act act = Act::Sleep;
    Ms at{0};
    int asks = 0;
    // Times the watching thread woke.
    int looks = 0;
};

Outcome follow(const World &world, Ms until)
{
    constexpr Ms never = Ms::max();
    const Clock::time_point origin = Clock::time_point(std::chrono::hours(1));
    const auto held = [&](Ms at) { return world.heldFrom && at > *world.heldFrom; };
    // Whatever falls in a stop happens as the process is let go.
    const auto afterStop = [&](Ms at) {
        if (world.stoppedFrom && at >= *world.stoppedFrom && at < *world.stoppedFrom + world.stoppedFor)
            return *world.stoppedFrom + world.stoppedFor;
        return at;
    };

    MainThreadWatchdog::Rule rule;
    Outcome outcome;
    Ms lastTurn{0}, timerMoved{0}, timerDue = MainThreadWatchdog::kAskAfter;
    Ms nextOwn = world.ownTurnsEvery > Ms(0) ? world.ownTurnsEvery : never;
    std::optional<Ms> answerAt, lookAgain, holdStart = world.heldFrom;
    bool signalArrived = false;
    unsigned received = 0, taken = 0;
    const auto turn = [&](Ms at) {
        lastTurn = at;
        if (at - timerMoved >= MainThreadWatchdog::kTimerStep) {
            timerMoved = at;
            timerDue = at + MainThreadWatchdog::kAskAfter;
        }
        if (received > taken)
            ++taken;
    };

    for (;;) {
        Ms wake = std::min(timerDue, lookAgain.value_or(never));
        if (world.signalAt && !signalArrived)
            wake = std::min(wake, *world.signalAt);
        wake = afterStop(wake);
        const Ms mainNext = afterStop(std::min({nextOwn, answerAt.value_or(never), holdStart.value_or(never)}));
        // On a tie the watching thread looks first, as after a stop.
        if (mainNext < wake && mainNext <= until && !held(mainNext)) {
            turn(mainNext);
            if (mainNext >= nextOwn)
                nextOwn += world.ownTurnsEvery;
            if (answerAt && mainNext >= *answerAt)
                answerAt.reset();
            if (holdStart && mainNext >= *holdStart)
                holdStart.reset();
            continue;
        }
        if (wake > until)
            return outcome;
        if (world.signalAt && !signalArrived && wake >= *world.signalAt) {
            signalArrived = true;
            ++received;
            // A main thread that runs takes it at once.
            if (!held(wake))
                turn(wake);
        }
        if (timerDue <= wake)
            timerDue = never;
        ++outcome.looks;
        MainThreadWatchdog::Rule::Look look;
        look.now = origin + wake;
        look.lastTurn = origin + lastTurn;
        look.loopRunning = true;
        look.ending = world.endingFrom && wake >= *world.endingFrom;
        look.received = received;
        look.taken = taken;
        const MainThreadWatchdog::Rule::Decision decision = rule.look(look);
        lookAgain.reset();
        if (decision.lookAgain)
            lookAgain = std::max(wake, std::chrono::ceil<Ms>(*decision.lookAgain - origin));
        if (decision.act == Act::AskForATurn) {
            ++outcome.asks;
            if (!held(wake))
                answerAt = wake + Ms(1);
        } else if (decision.act != Act::Sleep) {
            outcome.act = decision.act;
            outcome.at = wake;
            return outcome;
        }
    }
}

} // namespace

// Ten minutes of each life of the main thread: what the watchdog does, when,
// and what it costs in wake-ups of its own.
TEST(MainThreadWatchdogRule, AHoldIsJudgedWithinTheLimitAndAnIdleLoopNever)
{
    constexpr Ms kTenMinutes = 600s;
    struct Case
    {
        const char *name;
        World world;
        Act act;
        // When the act comes, from when to when.
        Ms from{0}, by{0};
        // Most asks and wake-ups of the watching thread over the span.
        int asks = 0, looks = 0;
    };
    const Case cases[] = {
        {.name = "its own timers every 2 s: the watching thread never wakes",
         .world = {.ownTurnsEvery = 2s},
         .act = Act::Sleep},
        {.name = "its own timers every 4.5 s: still never", .world = {.ownTurnsEvery = 4500ms}, .act = Act::Sleep},
        {.name = "nothing of its own: asked once in each quiet spell, never held",
         .world = {},
         .act = Act::Sleep,
         .asks = 600 / 5,
         .looks = 600 / 5 + 1},
        {.name = "held after its own timers every 2 s",
         .world = {.ownTurnsEvery = 2s, .heldFrom = 31s},
         .act = Act::StartAgain,
         .from = 41s,
         .by = 42s,
         .asks = 1,
         .looks = 3},
        {.name = "held after quiet spells",
         .world = {.heldFrom = 33s},
         .act = Act::StartAgain,
         .from = 43s,
         .by = 44s,
         .asks = 7,
         .looks = 9},
        {.name = "stopped for a minute and let go",
         .world = {.ownTurnsEvery = 2s, .stoppedFrom = 30s, .stoppedFor = 60s},
         .act = Act::Sleep,
         .asks = 1,
         .looks = 2},
        {.name = "held, the signal not taken within the grace",
         .world = {.ownTurnsEvery = 2s, .heldFrom = 31s, .signalAt = 32s},
         .act = Act::EndForTheSignal,
         .from = 35s,
         .by = 35s,
         .asks = 1,
         .looks = 4},
        {.name = "held, the signal in the last seconds before the start again",
         .world = {.ownTurnsEvery = 2s, .heldFrom = 31s, .signalAt = 39500ms},
         .act = Act::EndWhileHeld,
         .from = 41s,
         .by = 42s,
         .asks = 1,
         .looks = 4},
        {.name = "the signal taken, then held while ending",
         .world = {.ownTurnsEvery = 2s, .heldFrom = 31s, .signalAt = 30500ms, .endingFrom = 30500ms},
         .act = Act::EndWhileHeld,
         .from = 41s,
         .by = 42s,
         .asks = 1,
         .looks = 3},
        {.name = "held while ending after a quit",
         .world = {.ownTurnsEvery = 2s, .heldFrom = 31s, .endingFrom = 30s},
         .act = Act::EndWhileHeld,
         .from = 41s,
         .by = 42s,
         .asks = 1,
         .looks = 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = follow(c.world, kTenMinutes);
        EXPECT_EQ(outcome.act, c.act);
        if (c.act != Act::Sleep) {
            EXPECT_GE(outcome.at, c.from);
            EXPECT_LE(outcome.at, c.by);
        }
        EXPECT_LE(outcome.asks, c.asks);
        EXPECT_LE(outcome.looks, c.looks);
    }
}

namespace {

// Voluntary context switches of one thread of this process: a thread that
// goes to sleep and is woken again switches once each time.
long wakeUps(const QString &thread)
{
    QFile status(u"/proc/self/task/"_s + thread + u"/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return -1;
}

char threadState(const QString &thread)
{
    QFile stat(u"/proc/self/task/"_s + thread + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : '?';
}

std::set<QString> threadsOfThisProcess()
{
    const QStringList tasks = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {tasks.begin(), tasks.end()};
}

// Runs the event loop for a span, with a timer of the test's own firing
// `every` (none: the loop has nothing to do); the number of firings.
int runLoop(std::chrono::milliseconds span, std::optional<std::chrono::milliseconds> every)
{
    QEventLoop loop;
    QTimer own;
    own.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&own, &QTimer::timeout, [&] { ++fired; });
    if (every)
        own.start(*every);
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return fired;
}

} // namespace

// The watchdog adds no wake-up to a program that sleeps between its own
// timers: the main thread is woken by nothing of the watchdog's, and the
// watching thread sleeps as long as the loop keeps turning.
TEST(MainThreadWatchdog, CostsNoWakeUpOfItsOwnWhileTheLoopTurns)
{
    const QString mainThread = QString::number(::getpid());
    const std::set<QString> before = threadsOfThisProcess();
    MainThreadWatchdog watchdog(MainThreadWatchdog::Command::ofThisProcess(0, nullptr));
    std::set<QString> added;
    for (const QString &thread : threadsOfThisProcess()) {
        if (!before.contains(thread))
            added.insert(thread);
    }
    ASSERT_EQ(added.size(), 1U);
    const QString watching = *added.begin();
    // Started and gone to sleep.
    QM_ASSERT_EVENTUALLY(threadState(watching) == 'S', 10000);
    watchdog.loopStarting();

    // A loop with nothing to do, for less than the quiet that is asked for a
    // turn: neither thread wakes but for the end of the span.
    long mainBefore = wakeUps(mainThread);
    long watchingBefore = wakeUps(watching);
    runLoop(2500ms, std::nullopt);
    EXPECT_LE(wakeUps(mainThread) - mainBefore, 1);
    EXPECT_EQ(wakeUps(watching) - watchingBefore, 0);

    // The program's own timers, for longer than that quiet: they carry the
    // proof of life, and the watching thread still sleeps.
    mainBefore = wakeUps(mainThread);
    watchingBefore = wakeUps(watching);
    const int fired = runLoop(7s, 450ms);
    EXPECT_LE(wakeUps(mainThread) - mainBefore, fired + 1);
    EXPECT_EQ(wakeUps(watching) - watchingBefore, 0);
}

namespace {

// The held program below: this test program again, limited to the probe.
constexpr const char *kHeldProbeVariable = "QM_WATCHDOG_HELD_PROBE";
// A file the held program keeps open across its start again in place.
constexpr const char *kKeptFileVariable = "QM_WATCHDOG_KEPT_FILE";

// The inode of an open descriptor; -1 when it is not open.
long long inodeOf(int fd)
{
    struct stat info = {};
    return fd >= 0 && ::fstat(fd, &info) == 0 ? static_cast<long long>(info.st_ino) : -1;
}

} // namespace

// A program whose main thread holds for good once its loop runs, watched as
// the program watches its own: it says "holding" on its standard output
// first. Started again in place, it says so, with the inode of the
// descriptor it was given back, and ends.
TEST(MainThreadWatchdogProbe, HeldProgram)
{
    const QByteArray how = qgetenv(kHeldProbeVariable);
    if (how.isEmpty())
        GTEST_SKIP() << "runs only when the held-program tests start it";
    const int kept = MainThreadWatchdog::takeKeptDescriptor();
    if (MainThreadWatchdog::takeRestartMark()) {
        std::printf("started again, keeping %lld\n", inodeOf(kept));
        std::fflush(stdout);
        return;
    }

    // As this program was started, arguments that the test framework took
    // out included.
    QFile commandLine(u"/proc/self/cmdline"_s);
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    std::vector<std::string> arguments;
    for (const QByteArray &argument : commandLine.readAll().split('\0')) {
        if (!argument.isEmpty())
            arguments.emplace_back(argument.toStdString());
    }
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    MainThreadWatchdog watchdog(MainThreadWatchdog::Command::ofThisProcess(int(arguments.size()), argv.data()));
    TerminationSignals termination;
    ASSERT_TRUE(termination.isInstalled());
    const int keep = ::open(qgetenv(kKeptFileVariable).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(keep, 0);
    watchdog.keepAcrossStartAgain(keep);
    if (how == "ending")
        watchdog.endingInOrder();
    watchdog.loopStarting();
    QTimer::singleShot(0, [] {
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    QEventLoop().exec();
}

// The watchdog never waits on the standard error: given a pipe that nobody
// reads and that is full (a launcher that never drains it), a held program
// still ends for a termination signal, or as it ends in order, and still
// starts again in place, with the descriptor it keeps and without its log
// line.
TEST(MainThreadWatchdog, AFullStandardErrorHoldsNeitherTheEndNorTheStartAgain)
{
    enum class Then { Signal, Nothing };
    struct Case
    {
        const char *name;
        const char *how;
        Then then;
        bool startsAgain;
    };
    const Case cases[] = {
        {"a termination signal while held", "hold", Then::Signal, false},
        {"a hold while ending in order", "ending", Then::Nothing, false},
        {"a hold", "hold", Then::Nothing, true},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString keptFile = folder.filePath(u"kept"_s);
    {
        QFile file(keptFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct stat keptInfo = {};
    ASSERT_EQ(::stat(QFile::encodeName(keptFile).constData(), &keptInfo), 0);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int pipe[2] = {-1, -1};
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kHeldProbeVariable), QString::fromLatin1(c.how));
        environment.insert(QString::fromLatin1(kKeptFileVariable), keptFile);
        program.setProcessEnvironment(environment);
        const int writeEnd = pipe[1];
        program.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
        QByteArray output;
        QObject::connect(&program, &QProcess::readyReadStandardOutput,
                         [&] { output += program.readAllStandardOutput(); });
        program.start(QCoreApplication::applicationFilePath(),
                      {u"--gtest_filter=MainThreadWatchdogProbe.HeldProgram"_s});
        ASSERT_TRUE(program.waitForStarted(10000));
        QM_ASSERT_EVENTUALLY(output.contains("holding\n"), 30000) << output.toStdString();

        // Filled to the last byte through an open file of the test's own, so
        // that the program's stays as it was (blocking).
        const int filler = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(pipe[1])).constData(),
                                  O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const QByteArray page(4096, 'x');
        while (::write(filler, page.constData(), size_t(page.size())) > 0) { }
        while (::write(filler, "x", 1) > 0) { }
        ::close(filler);
        ::close(pipe[1]);

        if (c.then == Then::Signal)
            ::kill(pid_t(program.processId()), SIGTERM);
        // Started again (its environment carries the mark), the program logs
        // as any program starts: the pipe is read from then on.
        ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
        const QString environ = u"/proc/%1/environ"_s.arg(program.processId());
        const auto readOn = [&] {
            QFile startedWith(environ);
            if (!startedWith.open(QIODevice::ReadOnly)
                || !startedWith.readAll().contains(MainThreadWatchdog::kRestartVariable))
                return;
            char chunk[4096];
            while (::read(pipe[0], chunk, sizeof chunk) > 0) { }
        };
        // Only against a hang: a hold is judged within about fifteen seconds.
        QM_EXPECT_EVENTUALLY((readOn(), program.state() == QProcess::NotRunning), 60000) << output.toStdString();
        ::close(pipe[0]);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
            continue;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
        const QByteArray startedAgain = "started again, keeping " + QByteArray::number(qint64(keptInfo.st_ino)) + '\n';
        EXPECT_EQ(output.contains(startedAgain), c.startsAgain) << output.toStdString();
    }
}
