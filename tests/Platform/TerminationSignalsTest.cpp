#include "Platform/TerminationSignals.h"

#include "support/Eventually.h"
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace qm;

TEST(TerminationSignals, EachEndingSignalArrivesOnTheEventLoop)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.isInstalled());
    QSignalSpy received(&termination, &TerminationSignals::received);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_EQ(::raise(signalNumber), 0);
    // Nothing happens inside the handler; the loop delivers them in order.
    EXPECT_EQ(received.count(), 0);
    QM_ASSERT_EVENTUALLY((received.count()) == (3), 5000);
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGINT);
    EXPECT_EQ(received.at(2).at(0).toInt(), SIGHUP);
}

// Starting the program again in place would lose a signal that arrives
// meanwhile. Once a watcher is about to start again, a signal ends the
// process at once, with the status of an orderly end; a signal that came
// before keeps the watcher from starting again at all.
TEST(TerminationSignals, ASignalAroundAStartAgainEndsTheProcess)
{
    // In a process of its own, started afresh: a fork of this one would
    // carry its threads' locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals termination;
            if (TerminationSignals::endOnArrivalFromNow())
                ::raise(SIGTERM);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            TerminationSignals termination;
            ::raise(SIGTERM);
            std::_Exit(TerminationSignals::endOnArrivalFromNow() ? 3 : 4);
        },
        ::testing::ExitedWithCode(4), "");
}
