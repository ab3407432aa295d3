/*
 * Runs FreedesktopNotifier against a fake notification service registered on a second session-bus
 * connection under a name unique to the process. The tests check what a post sends to Notify, and
 * that postFinished reports false when the service or the bus is missing. notificationTapped must
 * fire only for the default action, on an id the service gave this notifier that is not yet
 * closed, sent from the service's own connection. requestAuthorization is answered by whether the
 * service replies. Every test skips when no session bus is reachable.
 */
#include "Platform/FreedesktopNotifier.h"

#include "support/Eventually.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QVariantMap>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace qm;

namespace {

// A stand-in for the desktop's notification service, on its own connection
// to the session bus.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call, holding every argument but the id to replace.
    struct Call
    {
        QString appName, appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public slots:
    // Exported as the interface's Notify method, ignoring the id to replace; returning the call
    // count hands out ids 1, 2, 3 in posting order, and NotificationTaps relies on that.
    uint Notify(const QString &appName, uint, const QString &appIcon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls << Call{appName, appIcon, summary, body, actions, hints, timeout};
        emit received();
        return uint(calls.size());
    }

    // QtDBus sends the out parameters as extra reply arguments after the returned name.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

signals:
    void received();
};

QString uniqueServiceName(const char *tag)
{
    // The tag and the process id keep names apart across tests and concurrent runs: pid 1234 gives
    // org.quillmoor.TestNotify.P1234.
    return QStringLiteral("org.quillmoor.Test%1.P%2").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid());
}

} // namespace

TEST(FreedesktopNotifier, PostsTitleAndBodyToTheService)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // A separate named connection gives the service its own unique bus name, so its messages can
    // be told apart from the notifier's.
    QDBusConnection serviceBus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));
    ASSERT_TRUE(serviceBus.isConnected());
    const QString name = uniqueServiceName("Notify");
    FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(name));

    // The notifier is pointed at the test's name instead of the standard service name.
    FreedesktopNotifier notifier(QDBusConnection::sessionBus(), name);
    QSignalSpy finished(&notifier, &FreedesktopNotifier::postFinished);
    // The fields are an id, the title and the body; the title arrives as both appName and summary.
    notifier.post({QStringLiteral("ID-1"), QStringLiteral("Quillmoor"), QStringLiteral("Quick block session ended.")});
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    ASSERT_EQ(service.calls.size(), 1);
    const auto &call = service.calls[0];
    EXPECT_EQ(call.appName, "Quillmoor");
    // The installed icon's name, and the menu entry daemons group by.
    EXPECT_EQ(call.appIcon, "quillmoor");
    EXPECT_EQ(call.hints.value("desktop-entry").toString(), "quillmoor");
    EXPECT_EQ(call.summary, "Quillmoor");
    EXPECT_EQ(call.body, "Quick block session ended.");
    // Only the default action is offered, with an empty label.
    EXPECT_EQ(call.actions, QStringList({"default", ""}));
    EXPECT_TRUE(call.hints.value("suppress-sound").toBool());

    // Unregistering and disconnecting free the name and the connection name for later tests.
    serviceBus.unregisterService(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

TEST(FreedesktopNotifier, MissingServiceIsLoggedAndDropped)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // Nobody owns this name, so the call fails; the long wait leaves room for the bus to time out
    // or report the name missing.
    FreedesktopNotifier notifier(QDBusConnection::sessionBus(), uniqueServiceName("Missing"));
    QSignalSpy finished(&notifier, &FreedesktopNotifier::postFinished);
    notifier.post({QStringLiteral("ID-2"), QStringLiteral("Quillmoor"), QStringLiteral("x")});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());

    // Without a bus at all the post ends at once.
    FreedesktopNotifier offline(QDBusConnection(QStringLiteral("not-connected")));
    QSignalSpy offlineFinished(&offline, &FreedesktopNotifier::postFinished);
    offline.post({QStringLiteral("ID-3"), QStringLiteral("Quillmoor"), QStringLiteral("x")});
    ASSERT_EQ(offlineFinished.count(), 1);
    EXPECT_FALSE(offlineFinished.at(0).at(0).toBool());
}

namespace {

// The service and an intruder, each on its own connection, and a notifier
// that talks to the service.
class NotificationTaps : public ::testing::Test
{
protected:
    // The service is registered before the notifier is built, so the notifier's first post finds
    // it.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(serviceBus.isConnected());
        ASSERT_TRUE(intruderBus.isConnected());
        ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus.registerService(name));
        notifier = std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus(), name);
    }
    void TearDown() override
    {
        // The notifier is destroyed before the service name and the connections go away.
        notifier.reset();
        serviceBus.unregisterService(name);
        QDBusConnection::disconnectFromBus(QStringLiteral("taps-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("taps-intruder"));
    }

    // Posts and gives the id the service handed out.
    uint post(std::optional<QString> type)
    {
        // The returned id equals the call count only because the fake numbers its ids that way and
        // the posts run one at a time.
        QSignalSpy finished(notifier.get(), &FreedesktopNotifier::postFinished);
        notifier->post({QStringLiteral("ID"), QStringLiteral("Quillmoor"), QStringLiteral("x"), std::move(type)});
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(finished.wait(10000));
        return uint(service.calls.size());
    }

    // Sends a signal of the notification interface from a connection and
    // waits until the bus has taken it in.
    static void send(QDBusConnection &bus, const QString &member, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"), member);
        signal.setArguments(arguments);
        ASSERT_TRUE(bus.send(signal));
        // A call to the bus itself returns after the signal went out.
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    QString name = uniqueServiceName("Taps");
    QDBusConnection serviceBus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("taps-service"));
    QDBusConnection intruderBus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("taps-intruder"));
    FakeNotificationService service;
    std::unique_ptr<FreedesktopNotifier> notifier;
};

} // namespace

TEST_F(NotificationTaps, OnlyTheServiceAndOnlyOurIdsCount)
{
    // The three posts get ids 1, 2 and 3; 4242 was never handed to this notifier.
    const uint typed = post(QStringLiteral("task_assigned"));
    const uint untyped = post(std::nullopt);
    const uint closed = post(QStringLiteral("block_alert"));
    const uint foreignId = 4242;
    QSignalSpy tapped(notifier.get(), &FreedesktopNotifier::notificationTapped);

    // The service reports the third notification closed, so a later click on it must be ignored.
    send(serviceBus, QStringLiteral("NotificationClosed"), {closed, 2u});
    const struct
    {
        const char *name;
        bool fromService;
        uint id;
        const char *action;
        const char *expectedType; // nullptr: no tap; "": a tap without a type
    } cases[] = {
        {"a click on our typed notification", true, typed, "default", "task_assigned"},
        {"a click on our notification without a type", true, untyped, "default", ""},
        {"another action than the default", true, typed, "reply", nullptr},
        {"an id the service gave someone else", true, foreignId, "default", nullptr},
        {"a notification already closed", true, closed, "default", nullptr},
        {"anyone else on the bus, with our id", false, typed, "default", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tapped.clear();
        // The tested signal goes first, then a click that always counts; because both reach the
        // notifier in order, seeing the control tap means the first one was dealt with.
        send(c.fromService ? serviceBus : intruderBus, QStringLiteral("ActionInvoked"),
             {c.id, QString::fromLatin1(c.action)});
        // A genuine click after it marks the end of what the first one did.
        send(serviceBus, QStringLiteral("ActionInvoked"), {untyped, QStringLiteral("default")});
        // A counted case yields two taps, an ignored one only the control tap.
        const int expected = c.expectedType ? 2 : 1;
        QM_ASSERT_EVENTUALLY(tapped.count() >= expected, 10000);
        // One more pass over pending events lets a stray extra tap show up before the exact count
        // is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(tapped.count(), expected);
        if (c.expectedType) {
            // The first tap is the tested one; its map holds type only when the post had one.
            const QVariantMap info = tapped.at(0).at(0).toMap();
            if (*c.expectedType)
                EXPECT_EQ(info.value("type").toString(), QString::fromLatin1(c.expectedType));
            else
                EXPECT_FALSE(info.contains("type"));
        }
    }
}

TEST_F(NotificationTaps, AuthorizationIsTheServiceAnswering)
{
    using Answer = std::optional<std::pair<bool, std::optional<QString>>>;
    // The answer lands in a shared slot that the test polls, since the callback may run after
    // requestAuthorization returns.
    const auto ask = [](FreedesktopNotifier &n) {
        auto answer = std::make_shared<Answer>();
        n.requestAuthorization(
            [answer](bool granted, const std::optional<QString> &error) { *answer = std::make_pair(granted, error); });
        return answer;
    };
    const auto granted = ask(*notifier);
    QM_ASSERT_EVENTUALLY(granted->has_value(), 10000);
    EXPECT_TRUE((*granted)->first);
    EXPECT_FALSE((*granted)->second.has_value());

    // No service: refused, with the bus's reason.
    FreedesktopNotifier nobody(QDBusConnection::sessionBus(), uniqueServiceName("Nobody"));
    const auto refused = ask(nobody);
    QM_ASSERT_EVENTUALLY(refused->has_value(), 30000);
    EXPECT_FALSE((*refused)->first);
    ASSERT_TRUE((*refused)->second.has_value());
    EXPECT_FALSE((*refused)->second->isEmpty());
}

#include "FreedesktopNotifierTest.moc"
