#include "Platform/TerminationSignals.h"

#include "support/Eventually.h"
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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
