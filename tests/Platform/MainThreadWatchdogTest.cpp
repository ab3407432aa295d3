#include "Platform/MainThreadWatchdog.h"

#include "support/Eventually.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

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
