#include "Platform/AtSpiBusTree.h"

#include "support/AtSpiObjectRef.h"
#include "support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::ObjectRef;

const QString kRootPath = u"/org/a11y/atspi/accessible/root"_s;

// The registry's desktop, or any object, listing as many children as it is
// told to: a peer may answer with any number.
class ListingAccessible : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.Accessible")
public:
    std::atomic<int> count{0};

public slots:
    Q_SCRIPTABLE QList<ObjectRef> GetChildren()
    {
        QList<ObjectRef> children;
        for (int i = 0; i < count; ++i)
            children.append({u":1.7"_s, QDBusObjectPath(u"/o/%1"_s.arg(i))});
        return children;
    }
};

// One accessible object that takes its time to say its role, as a busy
// browser does; served from a thread of its own so the test's blocking call
// can wait for it.
class SlowAccessible : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.atspi.Accessible")
public slots:
    Q_SCRIPTABLE uint GetRole()
    {
        QThread::msleep(100);
        return AtSpiTree::entry;
    }
};

class AtSpiBusTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        server.setObjectName(u"slow-accessible"_s);
        qDBusRegisterMetaType<ObjectRef>();
        qDBusRegisterMetaType<QList<ObjectRef>>();
        accessible = std::make_unique<SlowAccessible>();
        accessible->moveToThread(&server);
        listing = std::make_unique<ListingAccessible>();
        listing->moveToThread(&server);
        server.start();
        // The serving connection is made on the serving thread, so its calls
        // are answered there.
        bool registered = false;
        QMetaObject::invokeMethod(
            accessible.get(),
            [this, &registered] {
                QDBusConnection connection = bus.connect(u"atspi-tree-server"_s);
                serviceName = connection.baseService();
                registered = connection.registerObject(u"/org/a11y/atspi/accessible/1"_s, accessible.get(),
                                                       QDBusConnection::ExportScriptableSlots)
                    && connection.registerObject(kRootPath, listing.get(), QDBusConnection::ExportScriptableSlots)
                    && connection.registerService(u"org.a11y.atspi.Registry"_s);
            },
            Qt::BlockingQueuedConnection);
        ASSERT_TRUE(registered);
    }

    void TearDown() override
    {
        QMetaObject::invokeMethod(
            accessible.get(), [] { QDBusConnection::disconnectFromBus(u"atspi-tree-server"_s); },
            Qt::BlockingQueuedConnection);
        server.quit();
        server.wait();
    }

    test::PrivateSessionBus bus;
    QThread server;
    std::unique_ptr<SlowAccessible> accessible;
    std::unique_ptr<ListingAccessible> listing;
    QString serviceName;
};

} // namespace

// A slow answer is waited for as long as the deadline allows, and for the
// library's usual time when there is none; past the deadline nothing is
// asked.
TEST_F(AtSpiBusTreeTest, WaitsForASlowAnswerUntilItsDeadline)
{
    struct Case
    {
        const char *name;
        std::optional<QDeadlineTimer> deadline;
        std::optional<quint32> expected;
    };
    const Case cases[] = {
        {"no deadline", std::nullopt, AtSpiTree::entry},
        {"a deadline far off", QDeadlineTimer(30'000), AtSpiTree::entry},
        {"a deadline passed", QDeadlineTimer(0), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AtSpiBusClient client;
        ASSERT_TRUE(client.open(bus.address(), QDeadlineTimer(30'000)));
        AtSpiBusTree tree(client);
        if (c.deadline)
            tree.setDeadline(*c.deadline);
        EXPECT_EQ(tree.role({serviceName, u"/org/a11y/atspi/accessible/1"_s}), c.expected);
    }
}

// A list longer than the walk could ever look at is no answer, whoever
// lists it (the registry its applications, an object its children), so
// that a peer's endless list costs next to nothing to take in.
TEST_F(AtSpiBusTreeTest, AListLongerThanTheWalkCouldLookAtIsNoAnswer)
{
    AtSpiBusClient client;
    ASSERT_TRUE(client.open(bus.address(), QDeadlineTimer(30'000)));
    AtSpiBusTree tree(client);
    tree.setDeadline(QDeadlineTimer(60'000));
    const int budget = int(AtSpiBusTree::kMaxListEntries);
    for (const int count : {0, 3, budget, budget + 1, 5000}) {
        SCOPED_TRACE(count);
        listing->count = count;
        const bool taken = count <= budget;
        for (const auto &list : {tree.applications(), tree.children({serviceName, kRootPath})}) {
            ASSERT_EQ(list.has_value(), taken);
            if (!taken)
                continue;
            ASSERT_EQ(list->size(), count);
            if (count > 0)
                EXPECT_EQ(list->constLast(), (AtSpiObject{u":1.7"_s, u"/o/%1"_s.arg(count - 1)}));
        }
    }
}

#include "AtSpiBusTreeTest.moc"
