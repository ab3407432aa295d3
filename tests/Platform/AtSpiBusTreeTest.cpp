#include "Platform/AtSpiBusTree.h"

#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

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
        accessible = std::make_unique<SlowAccessible>();
        accessible->moveToThread(&server);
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
                                                       QDBusConnection::ExportScriptableSlots);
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
        QDBusConnection::disconnectFromBus(u"atspi-tree-client"_s);
    }

    test::PrivateSessionBus bus;
    QThread server;
    std::unique_ptr<SlowAccessible> accessible;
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
        AtSpiBusTree tree(bus.connect(u"atspi-tree-client"_s));
        if (c.deadline)
            tree.setDeadline(*c.deadline);
        EXPECT_EQ(tree.role({serviceName, u"/org/a11y/atspi/accessible/1"_s}), c.expected);
    }
}

#include "AtSpiBusTreeTest.moc"
