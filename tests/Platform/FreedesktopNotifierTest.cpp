#include "Platform/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A stand-in for the desktop's notification service, on its own connection
// to the session bus.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call
    {
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString &appName, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int timeout)
    {
        calls << Call{appName, summary, body, actions, hints, timeout};
        emit received();
        return uint(calls.size());
    }

signals:
    void received();
};

QString uniqueServiceName(const char *tag)
{
    return QStringLiteral("org.quillmoor.Test%1.P%2").arg(QLatin1String(tag)).arg(QCoreApplication::applicationPid());
}

} // namespace

TEST(FreedesktopNotifier, PostsTitleAndBodyToTheService)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("fake-notifications"));
    ASSERT_TRUE(serviceBus.isConnected());
    const QString name = uniqueServiceName("Notify");
    FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(name));

    FreedesktopNotifier notifier(QDBusConnection::sessionBus(), name);
    QSignalSpy finished(&notifier, &FreedesktopNotifier::postFinished);
    notifier.post({QStringLiteral("ID-1"), QStringLiteral("Quillmoor"),
                   QStringLiteral("Quick block session ended.")});
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    ASSERT_EQ(service.calls.size(), 1);
    const auto &call = service.calls[0];
    EXPECT_EQ(call.appName, "Quillmoor");
    EXPECT_EQ(call.summary, "Quillmoor");
    EXPECT_EQ(call.body, "Quick block session ended.");
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_TRUE(call.hints.value("suppress-sound").toBool());

    serviceBus.unregisterService(name);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

TEST(FreedesktopNotifier, MissingServiceIsLoggedAndDropped)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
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

#include "FreedesktopNotifierTest.moc"
