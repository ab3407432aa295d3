#include "Platform/SingleInstance.h"

#include "support/LogCapture.h"
#include "support/PrivateSessionBus.h"

#include <QFileInfo>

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

// Any program of the user can hold the name; a launch that left for it would
// leave nothing enforced. Only this program started before counts: the
// holder's process and its executable are looked up on the bus.
TEST(SingleInstance, ANameHeldByAnotherProgramIsNotLeftFor)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    const QString ownExecutable = SingleInstance::executableOf(QCoreApplication::applicationPid());
    EXPECT_EQ(ownExecutable, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    {
        // The holder runs this test program; the launch below is told it is
        // another program.
        SingleInstance holder(bus.connect(QStringLiteral("holder")));
        QSignalSpy shown(&holder, &SingleInstance::showRequested);
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);

        test::LogCapture logs;
        SingleInstance launch(bus.connect(QStringLiteral("launch")),
                              SingleInstance::serviceNameFor(SingleInstance::currentProfile()), nullptr,
                              QStringLiteral("/usr/bin/quillmoor"));
        EXPECT_EQ(launch.claim(), SingleInstance::Claim::HeldByAnother);
        EXPECT_EQ(shown.count(), 0) << "the holder was asked to show itself";
        EXPECT_EQ(logs.countContaining(
                      QStringLiteral("[Quillmoor] The session name is held by another program (process %1, %2)")
                          .arg(QCoreApplication::applicationPid())
                          .arg(ownExecutable)),
                  1);
    }
    EXPECT_TRUE(SingleInstance::executableOf(0).isEmpty());
    for (const char *name : {"holder", "launch"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
}

// A launch leaves only for an instance that stands in for it: this program,
// serving the same profile, that answers. One serving another profile (the
// program started with another home, never signed in) is neither left for
// nor shown; a holder that does not answer is not left for either.
TEST(SingleInstance, OnlyAnAnsweringInstanceOfTheSameProfileIsLeftFor)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    const QString name = QStringLiteral("org.quillmoor.Quillmoor.test");
    const QString exe = SingleInstance::executableOf(QCoreApplication::applicationPid());
    {
        SingleInstance holder(bus.connect(QStringLiteral("holder")), name, nullptr, exe, QStringLiteral("/home/a"));
        QSignalSpy shown(&holder, &SingleInstance::showRequested);
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);

        SingleInstance otherProfile(bus.connect(QStringLiteral("other")), name, nullptr, exe,
                                    QStringLiteral("/home/b"));
        EXPECT_EQ(otherProfile.claim(), SingleInstance::Claim::HeldByAnother);
        EXPECT_EQ(shown.count(), 0);

        SingleInstance sameProfile(bus.connect(QStringLiteral("same")), name, nullptr, exe, QStringLiteral("/home/a"));
        EXPECT_EQ(sameProfile.claim(), SingleInstance::Claim::AlreadyRunning);
        EXPECT_EQ(shown.count(), 1);
    }
    {
        // Holds the name and answers nothing of ours.
        QDBusConnection squatter = bus.connect(QStringLiteral("squatter"));
        ASSERT_TRUE(squatter.registerService(name));
        test::LogCapture logs;
        SingleInstance launch(bus.connect(QStringLiteral("launch")), name, nullptr, exe, QStringLiteral("/home/a"));
        EXPECT_EQ(launch.claim(), SingleInstance::Claim::NoAnswer);
        EXPECT_EQ(logs.countContaining(QStringLiteral("[Quillmoor] The running instance did not answer")), 1);
    }
    // Each profile has a name of its own on the bus.
    EXPECT_NE(SingleInstance::serviceNameFor(QStringLiteral("/home/a")),
              SingleInstance::serviceNameFor(QStringLiteral("/home/b")));
    EXPECT_TRUE(SingleInstance::serviceNameFor(QStringLiteral("/home/a"))
                    .startsWith(QString::fromLatin1(SingleInstance::kServiceName) + u'.'));
    for (const char *connection : {"holder", "other", "same", "squatter", "launch"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(connection));
}
