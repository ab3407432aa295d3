/*
 * Tests the devices tab. DevicesTabContent::make and iconFor turn a device list and this
 * computer's device id into rows. DevicesTabModel rebuilds that content from the app state and
 * signals contentChanged. The content tests pass TextLookup::keys(), so every user-facing text in
 * a row is its translation key, and the expectations hold in any language.
 */
#include "ViewModels/SettingsWindow/DevicesTabContent.h"
#include "ViewModels/SettingsWindow/DevicesTabModel.h"

#include "support/AppStateAccess.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Builds a device whose name is "Device " plus its id, so each row's name shows which input it
// came from; active defaults to true.
QMDevice device(const QString &id, const QString &platform, bool active = true)
{
    QMDevice d;
    d.id = id;
    d.deviceName = QStringLiteral("Device ") + id;
    d.platform = platform;
    d.isActive = active;
    return d;
}

} // namespace

TEST(DevicesTabContent, ChoosesTheSymbolByTheExactPlatform)
{
    const struct
    {
        const char *platform;
        const char *icon;
    } cases[] = {
        {"ios", "iphone"},    {"macos", "laptopcomputer"}, {"windows", "desktopcomputer"},
        {"chrome", "globe"},  {"MacOS", "display"},        {"", "display"},
        {"linux", "display"},
    };
    // The platform match is exact and case sensitive: "MacOS", an empty platform and an unknown
    // platform all fall back to the generic display symbol.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(DevicesTabContent::iconFor(QString::fromLatin1(c.platform)), QLatin1String(c.icon));
    }
}

TEST(DevicesTabContent, BadgesOnlyThisComputersDeviceAndKeepsTheBackendsOrder)
{
    // Two computers of one account register with the same wire platform;
    // only the one whose id this computer holds is "this device".
    const QList<QMDevice> devices{
        device(QStringLiteral("b"), QStringLiteral("ios"), false), device(QStringLiteral("a"), QStringLiteral("macos")),
        device(QStringLiteral("c"), QStringLiteral("macos"), false), device(QStringLiteral("d"), QString())};
    // Each case gives the expected badges as one character per row, in input order: '.' for no
    // badge and 'B' for a badge.
    const struct
    {
        const char *name;
        std::optional<QString> current;
        const char *badged; // one letter per row
    } cases[] = {
        {"the second computer", QStringLiteral("c"), "..B."},
        {"the first computer", QStringLiteral("a"), ".B.."},
        {"no registered device", std::nullopt, "...."},
        {"an id no row has", QStringLiteral("zz"), "...."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The content is rebuilt per case with a different current id. A nullopt id, or an id no
        // row has, leaves every row unbadged.
        const DevicesTabContent content = DevicesTabContent::make(devices, c.current, TextLookup::keys());
        QString ids;
        QString badged;
        for (const auto &row : content.rows) {
            ids += row.id;
            badged += row.badge.isEmpty() ? QLatin1Char('.') : QLatin1Char('B');
        }
        // The rows always keep the input order b, a, c, d; they are not sorted by id, name or
        // activity.
        EXPECT_EQ(ids, QStringLiteral("bacd"));
        EXPECT_EQ(badged, QLatin1String(c.badged));
    }

    const DevicesTabContent content = DevicesTabContent::make(devices, QStringLiteral("c"), TextLookup::keys());
    // An inactive device's status is the devices.inactive key, and a device other than this
    // computer's has an empty badge.
    EXPECT_EQ(content.rows[0],
              (DevicesTabContent::Row{"b", "iphone", "Device b", "ios", QString(), false, "devices.inactive"}));
    EXPECT_EQ(content.rows[2],
              (DevicesTabContent::Row{"c", "laptopcomputer", "Device c", "macos", "devices.thisDevice", false,
                                      "devices.inactive"}));
    // A device without a platform keeps an empty platform text rather than gaining a placeholder.
    EXPECT_EQ(content.rows[3].platform, QString());
    EXPECT_EQ(content.rows[1].status, QStringLiteral("devices.active"));
}

TEST(DevicesTabModel, FollowsTheDeviceListAndThisComputersDevice)
{
    test::StoreFixture store;
    DevicesTabModel model({store.state, TextLookup::keys()});
    // With no devices in the store, the content still carries the title key and the empty-state
    // key.
    EXPECT_TRUE(model.content().rows.isEmpty());
    EXPECT_EQ(model.content().emptyText, QStringLiteral("devices.noDevices"));
    EXPECT_EQ(model.content().title, QStringLiteral("devices.title"));

    // Each of the two state writes below emits contentChanged once, hence two. The badge shows
    // once the current id matches the stored device.
    QSignalSpy changed(&model, &DevicesTabModel::contentChanged);
    test::AppStateAccess::setDevices(store.state, {device(QStringLiteral("a"), QStringLiteral("macos"))});
    test::AppStateAccess::setCurrentDeviceId(store.state, QStringLiteral("a"));
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(model.content().rows.size(), 1);
    EXPECT_EQ(model.content().rows[0].badge, QStringLiteral("devices.thisDevice"));
}
