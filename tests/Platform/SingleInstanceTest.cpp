#include "Platform/SingleInstance.h"

#include "support/PrivateSessionBus.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::PrivateSessionBus;

TEST(SingleInstance, TheSecondLaunchAsksTheFirstToShowItself)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    {
        SingleInstance first(bus.connect(QStringLiteral("first-launch")));
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

        SingleInstance second(bus.connect(QStringLiteral("second-launch")));
        EXPECT_EQ(second.claim(), SingleInstance::Claim::AlreadyRunning);
        EXPECT_EQ(shown.count(), 1);
    }
    // Once the first has gone, the next launch is the first again.
    SingleInstance third(bus.connect(QStringLiteral("third-launch")));
    EXPECT_EQ(third.claim(), SingleInstance::Claim::First);

    EXPECT_EQ(SingleInstance(QDBusConnection(QStringLiteral("no-bus"))).claim(), SingleInstance::Claim::NoBus);

    for (const char *name : {"first-launch", "second-launch", "third-launch"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
}
