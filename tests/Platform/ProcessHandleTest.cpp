#include "Platform/ProcessHandle.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

using namespace qm;

namespace {
// A child that runs until told otherwise.
struct Sleeper
{
    Sleeper()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        started = process.waitForStarted();
    }
    ~Sleeper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QProcess process;
    bool started = false;
};
} // namespace

TEST(ProcessHandle, TerminatesAndKillsTheHeldChild)
{
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "kill" : "terminate");
        Sleeper child;
        ASSERT_TRUE(child.started);
        ProcessHandle handle = ProcessHandle::open(child.process.processId());
        ASSERT_TRUE(handle.isValid());
        EXPECT_TRUE(handle.isRunning());

        EXPECT_TRUE(force ? handle.kill() : handle.terminate());
        ASSERT_TRUE(child.process.waitForFinished(30000));
        EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(handle.isRunning());
    }
}

TEST(ProcessHandle, SignalsNothingOnceTheProcessIsReaped)
{
    Sleeper child;
    ASSERT_TRUE(child.started);
    ProcessHandle handle = ProcessHandle::open(child.process.processId());
    ASSERT_TRUE(handle.isValid());
    EXPECT_TRUE(handle.sendSignal(0));

    // Ended and reaped by someone else: its id is free for the system to
    // hand out again, and the handle must not reach whoever gets it.
    child.process.kill();
    ASSERT_TRUE(child.process.waitForFinished(30000));
    EXPECT_FALSE(handle.isRunning());
    EXPECT_FALSE(handle.sendSignal(0));
    EXPECT_FALSE(handle.terminate());
    EXPECT_FALSE(handle.kill());

    // A moved-from handle holds nothing.
    ProcessHandle moved = std::move(handle);
    EXPECT_FALSE(handle.isValid());
    EXPECT_TRUE(moved.isValid());
}

TEST(ProcessHandle, RefusesOwnProcessAndIdsOfNoSingleProcess)
{
    ProcessHandle self = ProcessHandle::open(QCoreApplication::applicationPid());
    ASSERT_TRUE(self.isValid());
    EXPECT_TRUE(self.isRunning());
    // Signal 0 only checks; even that is refused for our own process.
    EXPECT_FALSE(self.sendSignal(0));

    for (const qint64 pid : {qint64(0), qint64(-1), qint64(1) << 40}) {
        ProcessHandle none = ProcessHandle::open(pid);
        EXPECT_FALSE(none.isValid()) << pid;
        EXPECT_FALSE(none.isRunning()) << pid;
        EXPECT_FALSE(none.sendSignal(0)) << pid;
    }
}
