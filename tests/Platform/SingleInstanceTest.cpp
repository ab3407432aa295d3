#include "Platform/SingleInstance.h"

#include "support/LogCapture.h"
#include "support/PrivateSessionBus.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;
using qm::test::PrivateSessionBus;

namespace {

// The instances made here serve a profile under a home of their own: the
// profile's folders are made where it lives, never in the user's.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
    }

    test::SavedEnvironmentVariable configHome{"XDG_CONFIG_HOME"};
    test::SavedEnvironmentVariable dataHome{"XDG_DATA_HOME"};
    QTemporaryDir home;
};

QProcessEnvironment environmentOf(std::initializer_list<std::pair<QString, QString>> variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}

} // namespace

TEST_F(SingleInstanceTest, TheSecondLaunchAsksTheFirstToShowItself)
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

// The program started again in place lets the name go with its old bus
// connection and keeps its claim's descriptor open across the exec. A launch
// in that moment leaves the name to it: it waits until the run started again
// has taken its claim back, and the name, and then steps aside as for any
// running instance.
TEST_F(SingleInstanceTest, ALaunchLeavesTheNameToAClaimKeptAcrossAStartAgain)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    int kept = -1;
    {
        SingleInstance held(bus.connect(u"held"_s));
        ASSERT_EQ(held.claim(), SingleInstance::Claim::First);
        ASSERT_GE(held.claimDescriptor(), 0);
        // The same open file, as an exec keeps it.
        kept = ::fcntl(held.claimDescriptor(), F_DUPFD_CLOEXEC, 3);
        ASSERT_GE(kept, 0);
    }
    QDBusConnection::disconnectFromBus(u"held"_s);

    SingleInstance restarted(bus.connect(u"restarted"_s));
    restarted.takeBackClaim(kept);
    QSignalSpy shown(&restarted, &SingleInstance::showRequested);
    SingleInstance launch(bus.connect(u"launch"_s));
    // While the launch waits, the run started again comes to its claim.
    QTimer::singleShot(0, &restarted, [&restarted] { EXPECT_EQ(restarted.claim(), SingleInstance::Claim::First); });
    EXPECT_EQ(launch.claim(), SingleInstance::Claim::AlreadyRunning);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_LT(launch.claimDescriptor(), 0);

    for (const char *name : {"restarted", "launch"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
}

// Any program of the user can hold the name; a launch that left for it would
// leave nothing enforced. Only this program started before counts: the
// holder's process and its executable are looked up on the bus.
TEST_F(SingleInstanceTest, ANameHeldByAnotherProgramIsNotLeftFor)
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
        SingleInstance launch(
            bus.connect(QStringLiteral("launch")),
            SingleInstance::serviceNameFor(SingleInstance::currentProfile(), SingleInstance::currentDisplay()), nullptr,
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
TEST_F(SingleInstanceTest, OnlyAnAnsweringInstanceOfTheSameProfileIsLeftFor)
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
    const QString display = SingleInstance::currentDisplay();
    EXPECT_NE(SingleInstance::serviceNameFor(QStringLiteral("/home/a"), display),
              SingleInstance::serviceNameFor(QStringLiteral("/home/b"), display));
    EXPECT_TRUE(SingleInstance::serviceNameFor(QStringLiteral("/home/a"), display)
                    .startsWith(QString::fromLatin1(SingleInstance::kServiceName) + u'.'));
    for (const char *connection : {"holder", "other", "same", "squatter", "launch"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(connection));
}

// A copy of the program started by the same user with no display, with its
// windows drawn off-screen, or on another X server serves the same profile
// but stands in for nothing here: nothing it shows is seen, nothing it
// watches is this desktop. A launch leaves only for the instance on its own
// display, however that display is spelt; next to any other it runs, and
// holds the name of its own display.
TEST_F(SingleInstanceTest, ALaunchLeavesOnlyForAnInstanceOnItsOwnDisplay)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    const QString exe = SingleInstance::executableOf(QCoreApplication::applicationPid());
    const QString profile = u"/home/a"_s;
    const QString launchDisplay = SingleInstance::displayOf(u"xcb"_s, environmentOf({{u"DISPLAY"_s, u":0"_s}}));

    struct Holder
    {
        const char *name;
        QString platform;
        QProcessEnvironment environment;
        SingleInstance::Claim launch;
    };
    const Holder holders[] = {
        {"the same X server, spelt otherwise", u"xcb"_s, environmentOf({{u"DISPLAY"_s, u"unix:0.0"_s}}),
         SingleInstance::Claim::AlreadyRunning},
        {"no display, windows off-screen", u"offscreen"_s, environmentOf({{u"DISPLAY"_s, QString()}}),
         SingleInstance::Claim::First},
        {"the same X server, windows off-screen", u"offscreen"_s, environmentOf({{u"DISPLAY"_s, u":0"_s}}),
         SingleInstance::Claim::First},
        {"another X server", u"xcb"_s, environmentOf({{u"DISPLAY"_s, u":1"_s}}), SingleInstance::Claim::First},
    };
    for (const Holder &h : holders) {
        SCOPED_TRACE(h.name);
        {
            SingleInstance holder(bus.connect(u"holder"_s), {}, nullptr, exe, profile,
                                  SingleInstance::displayOf(h.platform, h.environment));
            QSignalSpy shown(&holder, &SingleInstance::showRequested);
            ASSERT_EQ(holder.claim(), SingleInstance::Claim::First);

            SingleInstance launch(bus.connect(u"launch"_s), {}, nullptr, exe, profile, launchDisplay);
            EXPECT_EQ(launch.claim(), h.launch);
            EXPECT_EQ(shown.count(), h.launch == SingleInstance::Claim::AlreadyRunning ? 1 : 0);
        }
        QDBusConnection::disconnectFromBus(u"launch"_s);
        QDBusConnection::disconnectFromBus(u"holder"_s);
    }
}

// One X11 display or Wayland socket has several spellings; the launches on it
// must find each other whichever they were given. What differs in where the
// windows go or what is watched is another display.
TEST(SingleInstanceDisplay, SpellingsOfOneDisplayAreOneAndOthersDiffer)
{
    struct Pair
    {
        const char *name;
        QString platform;
        QProcessEnvironment environment;
        QString otherPlatform;
        QProcessEnvironment other;
        bool same;
    };
    const auto x11 = [](const QString &display) { return environmentOf({{u"DISPLAY"_s, display}}); };
    const auto wayland = [](const QString &socket, const QString &runtime) {
        return environmentOf({{u"WAYLAND_DISPLAY"_s, socket}, {u"XDG_RUNTIME_DIR"_s, runtime}});
    };
    const Pair pairs[] = {
        {"screen 0 named", u"xcb"_s, x11(u":0"_s), u"xcb"_s, x11(u":0.0"_s), true},
        {"the local socket named", u"xcb"_s, x11(u":0"_s), u"xcb"_s, x11(u"unix:0"_s), true},
        {"another display number", u"xcb"_s, x11(u":0"_s), u"xcb"_s, x11(u":1"_s), false},
        {"another screen", u"xcb"_s, x11(u":0"_s), u"xcb"_s, x11(u":0.1"_s), false},
        // A forwarded display (ssh) is reached over TCP on the local host.
        {"over TCP", u"xcb"_s, x11(u":10"_s), u"xcb"_s, x11(u"localhost:10"_s), false},
        {"no display", u"xcb"_s, x11(u":0"_s), u"xcb"_s, x11(QString()), false},
        {"windows off-screen", u"xcb"_s, x11(u":0"_s), u"offscreen"_s, x11(u":0"_s), false},
        {"a socket by its path", u"wayland"_s, wayland(u"wayland-0"_s, u"/run/user/1000"_s), u"wayland"_s,
         wayland(u"/run/user/1000/wayland-0"_s, u"/run/user/1000"_s), true},
        {"another socket", u"wayland"_s, wayland(u"wayland-0"_s, u"/run/user/1000"_s), u"wayland"_s,
         wayland(u"wayland-1"_s, u"/run/user/1000"_s), false},
        {"another runtime folder", u"wayland"_s, wayland(u"wayland-0"_s, u"/run/user/1000"_s), u"wayland"_s,
         wayland(u"wayland-0"_s, u"/run/user/1001"_s), false},
    };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.name);
        const QString one = SingleInstance::displayOf(p.platform, p.environment);
        const QString other = SingleInstance::displayOf(p.otherPlatform, p.other);
        EXPECT_EQ(one == other, p.same) << one.toStdString() << " / " << other.toStdString();
        EXPECT_EQ(SingleInstance::serviceNameFor(u"/home/a"_s, one)
                      == SingleInstance::serviceNameFor(u"/home/a"_s, other),
                  p.same);
    }
}

// A home reached through a link: the profile's name is that of the real
// folders, before they exist (the first start) and after (every later
// launch), so that a second launch in the first session still finds the
// first. The folders are made as the settings and the data store make them.
TEST(SingleInstanceProfile, AHomeReachedThroughALinkNamesOneProfileBeforeAndAfterItsFoldersExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(u"real"_s);
    const QString link = dir.filePath(u"link"_s);
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, link));

    const QString first = SingleInstance::profileOf(link + u"/config"_s, link + u"/data"_s);
    const QString later = SingleInstance::profileOf(link + u"/config"_s, link + u"/data"_s);
    EXPECT_EQ(first, later);
    EXPECT_EQ(first, SingleInstance::profileOf(real + u"/config"_s, real + u"/data"_s));
    EXPECT_TRUE(QFileInfo(real + u"/config/quillmoor"_s).isDir());
    EXPECT_EQ(test::fileMode(real + u"/data/"_s + QString::fromLatin1(DataPaths::kAppFolderName)), 0700);
}
