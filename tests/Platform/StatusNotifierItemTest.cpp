/*
 * Tests StatusNotifierItem against a test StatusNotifierWatcher on a private session bus. The
 * program and the panel use separate connections, so every read crosses the bus. The fixture opens
 * both connections and the watcher in SetUp, and in TearDown drops the watcher before
 * disconnecting. property() reads one item property through the standard Properties interface. The
 * tests cover telling a hosted panel from none, registration and property values, click positions,
 * an item published before the watcher starts, and when an icon name is offered.
 */
#include "Platform/StatusNotifierItem.h"

#include "support/Eventually.h"
#include "support/PrivateSessionBus.h"
#include "support/SavedEnvironmentVariable.h"
#include "support/StatusNotifierWatcher.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

// A panel on a private bus reads the item the way panels do, over the bus.
class StatusNotifierItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Connecting is pointless without a running bus, and the watcher is built on the panel's
        // connection, so these steps keep this order.
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        panelBus = bus.connect(u"sni-panel"_s);
        programBus = bus.connect(u"sni-program"_s);
        watcher = std::make_unique<StatusNotifierWatcher>(panelBus);
    }

    void TearDown() override
    {
        // The watcher was built on panelBus, so it goes before that connection is closed.
        watcher.reset();
        QDBusConnection::disconnectFromBus(u"sni-panel"_s);
        QDBusConnection::disconnectFromBus(u"sni-program"_s);
    }

    // Returns an invalid QVariant when the call fails or the reply is empty, so a missing property
    // shows up as an empty string or false in the checks.
    QVariant property(const QString &service, const char *name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service, u"/StatusNotifierItem"_s,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        get << u"org.kde.StatusNotifierItem"_s << QString::fromLatin1(name);
        // Waits up to 10 s. BlockWithGui keeps processing events while it waits, which lets the
        // item served in this same process answer.
        const QDBusMessage reply = panelBus.call(get, QDBus::BlockWithGui, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Get returns the value wrapped in a D-Bus variant, which is unwrapped here.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    static QIcon redIcon()
    {
        // Size and colour are checked again once the pixmap comes back over the bus.
        QImage image(22, 22, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 0));
        return QIcon(QPixmap::fromImage(image));
    }

    PrivateSessionBus bus;
    // Placeholder connections, replaced in SetUp.
    QDBusConnection panelBus{u"unset"_s};
    QDBusConnection programBus{u"unset"_s};
    std::unique_ptr<StatusNotifierWatcher> watcher;
};

TEST_F(StatusNotifierItemTest, AHostedPanelIsToldApartFromABusWithoutOne)
{
    // No watcher runs on the bus yet, so no panel is found.
    EXPECT_FALSE(StatusNotifierItem::isHostedOn(programBus));
    ThreadedStatusNotifierWatcher panel(panelBus);
    ASSERT_TRUE(panel.start());
    EXPECT_TRUE(StatusNotifierItem::isHostedOn(programBus));
    // A connection name that was never connected counts as no panel.
    EXPECT_FALSE(StatusNotifierItem::isHostedOn(QDBusConnection(u"not connected"_s)));
}

TEST_F(StatusNotifierItemTest, PanelsReadTheItemAndItsClickSaysWhereItWent)
{
    ASSERT_TRUE(watcher->start());
    // Id, title, icon name and icon, in the order the checks below read them back.
    StatusNotifierItem item(programBus, {u"quillmoor"_s, u"Quillmoor"_s, u"quillmoor"_s, redIcon()});
    ASSERT_TRUE(item.publish());
    // Registration goes over the bus, so it is polled for up to 10 s.
    QM_ASSERT_EVENTUALLY(!watcher->registeredItems().isEmpty(), 10000);
    const QString registered = watcher->registeredItems().constFirst();
    // The item registers as its service name followed by its object path.
    EXPECT_EQ(registered, item.serviceName() + u"/StatusNotifierItem"_s);

    EXPECT_EQ(property(item.serviceName(), "Id").toString(), u"quillmoor"_s);
    EXPECT_EQ(property(item.serviceName(), "Title").toString(), u"Quillmoor"_s);
    EXPECT_EQ(property(item.serviceName(), "Status").toString(), u"Active"_s);
    EXPECT_EQ(property(item.serviceName(), "Category").toString(), u"ApplicationStatus"_s);
    EXPECT_EQ(property(item.serviceName(), "IconName").toString(), u"quillmoor"_s);
    EXPECT_FALSE(property(item.serviceName(), "ItemIsMenu").toBool());

    // The pixmap is ARGB32 in network byte order: opaque red is FF FF 00 00.
    const QVariant pixmapValue = property(item.serviceName(), "IconPixmap");
    // The pixmap list arrives still marshalled and has to be read out into StatusNotifierPixmaps.
    ASSERT_TRUE(pixmapValue.canConvert<QDBusArgument>());
    StatusNotifierPixmaps pixmaps;
    pixmapValue.value<QDBusArgument>() >> pixmaps;
    ASSERT_FALSE(pixmaps.isEmpty());
    EXPECT_EQ(pixmaps.first().width, 22);
    EXPECT_EQ(pixmaps.first().height, 22);
    // Four bytes per pixel: 22 * 22 * 4 = 1936 bytes.
    ASSERT_EQ(pixmaps.first().bytes.size(), 22 * 22 * 4);
    // Alpha, red, green, blue of the first pixel.
    EXPECT_EQ(pixmaps.first().bytes.left(4), QByteArray("\xFF\xFF\x00\x00", 4));

    // (0, 0) is what panels send when they do not know where the click was.
    QSignalSpy activated(&item, &StatusNotifierItem::activated);
    ASSERT_TRUE(watcher->activate(registered, 1210, 14));
    ASSERT_TRUE(watcher->activate(registered, 0, 0));
    QM_ASSERT_EVENTUALLY(activated.count() == 2, 10000);
    EXPECT_EQ(activated.at(0).at(0).toPoint(), QPoint(1210, 14));
    // (0, 0) comes out as a null point, which lets a receiver tell an unknown position from a real
    // one.
    EXPECT_TRUE(activated.at(1).at(0).toPoint().isNull());
}

TEST_F(StatusNotifierItemTest, APanelThatStartsLaterGetsTheItem)
{
    // No icon name is given this time.
    StatusNotifierItem item(programBus, {u"quillmoor"_s, u"Quillmoor"_s, {}, redIcon()});
    ASSERT_TRUE(item.publish());
    // The watcher starts only after publish, so the item has to register once a watcher appears.
    ASSERT_TRUE(watcher->start());
    QM_EXPECT_EVENTUALLY(watcher->registeredItems() == QStringList{item.serviceName() + u"/StatusNotifierItem"_s},
                         10000);
    // With no name given, IconName reads back as an empty string.
    EXPECT_EQ(property(item.serviceName(), "IconName").toString(), QString());
}

// Panels find an icon by name only where it is installed in the theme.
TEST(StatusNotifierItemIcon, NamedOnlyWhereTheIconIsInstalled)
{
    // qputenv below changes these variables for the whole process; the saved copies put them back
    // when the test ends.
    SavedEnvironmentVariable home("XDG_DATA_HOME"), dirs("XDG_DATA_DIRS");
    QTemporaryDir userData, systemData;
    ASSERT_TRUE(userData.isValid() && systemData.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData.path()));
    // Both data folders are empty, so no name is offered.
    EXPECT_EQ(StatusNotifierItem::installedIconName(u"quillmoor"_s), QString());

    const struct
    {
        const char *name;
        QString folder;
    } cases[] = {
        {"installed for one user", userData.path()},
        {"installed for the system", systemData.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The scalable apps folder of the hicolor theme, under the data folder of this case.
        const QString apps = c.folder + u"/icons/hicolor/scalable/apps"_s;
        ASSERT_TRUE(QDir().mkpath(apps));
        QFile icon(apps + u"/quillmoor.svg"_s);
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        icon.write("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        icon.close();
        EXPECT_EQ(StatusNotifierItem::installedIconName(u"quillmoor"_s), u"quillmoor"_s);
        // Only the name whose file exists is returned.
        EXPECT_EQ(StatusNotifierItem::installedIconName(u"someone-else"_s), QString());
        // Removed so the next case finds the icon only in its own folder.
        ASSERT_TRUE(icon.remove());
    }
}

} // namespace
