/*
 * Checks the tray status item. popoverPosition places the popover from the icon geometry, the
 * panel's click point, the pointer and the screen, in that order of precedence. The session
 * environment decides whether the pointer can be taken as the place of a panel click. On a private
 * bus, a watcher acting as a Wayland bar registers the item and sends Activate clicks that open
 * and close the popover. With no tray at all, the content is shown in an ordinary window of fixed
 * size.
 */
#include "Views/Shell/StatusItem.h"

#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/StatusNotifierItem.h"

#include "support/Eventually.h"
#include "support/PrivateSessionBus.h"
#include "support/StatusNotifierWatcher.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace qm;
using namespace qm::test;

namespace {

// Content that counts the times it was drawn.
class CountedPaints : public QLabel
{
public:
    CountedPaints()
        : QLabel(QStringLiteral("content"))
    {
    }
    // Raised by each paintEvent, including draws into a pixmap, so the test can count draws made
    // off the screen.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        // Still draws the label, so the counted paint is a real one.
        QLabel::paintEvent(event);
    }
};

} // namespace

TEST(StatusItem, PopoverPlacement)
{
    // The popover is 360 by 480, as the window test below shows, so centring takes 180 from x. An
    // icon from 1000 to 1024 has its centre at 1012, and 1012 − 180 = 832. The popover then starts
    // 4 below the icon's 24-pixel height, at 28. Over a bottom icon the top is 1056 − 480 − 4 =
    // 572. At the right edge x is held to 1920 − 360 = 1560.
    const QRect screen(0, 0, 1920, 1080);
    // An empty rect means no tray geometry. An empty optional means the click or the pointer is
    // not known.
    const QRect none;
    const std::optional<QPoint> unknown;
    const struct
    {
        const char *name;
        QRect icon;
        std::optional<QPoint> click;
        std::optional<QPoint> pointer;
        QRect screen;
        QPoint expected;
    } cases[] = {
        {"under an icon in a top panel, centred", QRect(1000, 0, 24, 24), unknown, QPoint(), screen, {832, 28}},
        {"above an icon in a bottom panel", QRect(900, 1056, 24, 24), unknown, QPoint(), screen, {732, 572}},
        {"kept inside the right edge", QRect(1910, 0, 10, 24), unknown, QPoint(), screen, {1560, 28}},
        {"the icon counts before the click", QRect(1000, 0, 24, 24), QPoint(40, 700), QPoint(), screen, {832, 28}},
        {"no icon: just below the pointer, inside the left edge", none, unknown, QPoint(100, 500), screen, {0, 505}},
        {"no icon, pointer low on the screen: above it", none, unknown, QPoint(960, 1000), screen, {780, 516}},
        {"on a second screen", none, unknown, QPoint(1925, 10), QRect(1920, 0, 1280, 1024), {1920, 15}},
        {"a screen smaller than the popover: its top-left",
         none,
         unknown,
         QPoint(150, 200),
         QRect(0, 0, 300, 400),
         {0, 0}},
        // A Wayland bar's click: no tray geometry, the pointer stale or
        // elsewhere; the popover opens past the bar the click went to.
        {"a click on a top bar, stale pointer: below the bar", none, QPoint(1000, 12), unknown, screen, {820, 29}},
        {"a click on a top bar counts before the pointer", none, QPoint(1000, 12), QPoint(100, 900), screen, {820, 29}},
        {"a click on a bottom bar: above the bar", none, QPoint(900, 1068), unknown, screen, {720, 573}},
        {"a click on a bar below the work area: at its foot",
         none,
         QPoint(600, 10),
         unknown,
         QRect(0, 30, 1920, 1050),
         {420, 30}},
        {"a click far from the top and bottom: just below it", none, QPoint(20, 500), unknown, screen, {0, 505}},
        {"neither tray, click nor pointer: the top-right corner", none, unknown, unknown, screen, {1560, 0}},
        {"the top-right corner of the work area", none, unknown, unknown, QRect(1920, 30, 1280, 994), {2840, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItem::popoverPosition(c.icon, c.click, c.pointer, c.screen), c.expected);
    }
}

TEST(StatusItem, ThePointerTellsWhereAPanelClickWentOnlyOnX11)
{
    const struct
    {
        const char *name;
        const char *wayland;
        const char *sessionType;
        bool expected;
    } cases[] = {
        {"X11 session", nullptr, "x11", true},
        {"no session type said", nullptr, nullptr, true},
        {"Wayland session", "wayland-0", "wayland", false},
        {"a Wayland display without the session type", "wayland-1", nullptr, false},
        {"the session type without a display", nullptr, "wayland", false},
    };
    // The pointer is trusted on X11 or when nothing is said. Either WAYLAND_DISPLAY or a wayland
    // session type is enough to stop trusting it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty environment, so the variables of the machine running the
        // test play no part.
        QProcessEnvironment env;
        if (c.wayland)
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
        if (c.sessionType)
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(c.sessionType));
        EXPECT_EQ(StatusItem::pointerFollowsPanelClicks(env), c.expected);
    }
}

// A panel that hosts status items on the bus (a Wayland bar): the item is
// ours, and the popover opens where the panel's Activate says the click went.
TEST(StatusItem, APanelsClickOpensThePopoverBelowWhereItWent)
{
    // A private session bus keeps the registration and the clicks off the user's real bus.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection panelBus = bus.connect(QStringLiteral("status-item-panel"));
    // Two separate connections, so the panel and the program meet over the bus as two parties.
    QDBusConnection programBus = bus.connect(QStringLiteral("status-item-program"));
    {
        // This inner scope ends the watcher and the item before the named connections are dropped
        // below.
        ThreadedStatusNotifierWatcher watcher(panelBus);
        ASSERT_TRUE(watcher.start());
        CountedPaints *content = nullptr;
        // The factory keeps the built widget, so its paint count can be read.
        StatusItem item([&] { return content = new CountedPaints; }, programBus);
        item.setUp();
        ASSERT_TRUE(item.hasTray());
        // Drawn off the screen before the first click, and again when the
        // fonts were let go of.
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->paints, 1);
        FontCaches::shared().release();
        EXPECT_EQ(content->paints, 2);
        ASSERT_NE(item.notifierItem(), nullptr);
        // With a watcher on the bus, the item uses its own notifier item and makes no Qt tray
        // icon.
        EXPECT_EQ(item.trayIcon(), nullptr);
        QM_ASSERT_EVENTUALLY(!watcher.registeredItems().isEmpty(), 10000);
        const QString registered = watcher.registeredItems().constFirst();
        // The watcher records the item as its bus service name followed by the item's object path.
        EXPECT_EQ(registered, item.notifierItem()->serviceName() + QStringLiteral("/StatusNotifierItem"));
        QWidget *popover = item.surface();
        ASSERT_NE(popover, nullptr);
        EXPECT_FALSE(popover->isVisible());
        // Its window is made before the first click as well.
        EXPECT_TRUE(popover->testAttribute(Qt::WA_WState_Created));

        QSignalSpy shown(&item, &StatusItem::popoverShown);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint click(screen.left() + 400, screen.top() + 10);
        // Sends Activate at a point near the top of the work area, as a bar reports a click there.
        ASSERT_TRUE(watcher.activate(registered, click.x(), click.y()));
        QM_ASSERT_EVENTUALLY(shown.count() == 1, 10000);
        EXPECT_TRUE(popover->isVisible());
        EXPECT_EQ(popover->pos(), StatusItem::popoverPosition({}, click, std::nullopt, screen));
        // x is centred on the click, 400 − 180 = 220.
        EXPECT_EQ(popover->pos(), QPoint(screen.left() + 220, screen.top() + 25));

        // The second click closes it.
        ASSERT_TRUE(watcher.activate(registered, click.x(), click.y()));
        QM_EXPECT_EVENTUALLY(!popover->isVisible(), 10000);
    }
    // Drops the named connections once nothing in the scope still uses them.
    QDBusConnection::disconnectFromBus(QStringLiteral("status-item-panel"));
    QDBusConnection::disconnectFromBus(QStringLiteral("status-item-program"));
}

TEST(StatusItem, WithoutATrayTheContentOpensInAWindow)
{
    // The offscreen platform has no tray, as some desktops have none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // Counts the content builds, to show below that showing the window again does not rebuild it.
    int built = 0;
    StatusItem item([&] {
        ++built;
        return new QLabel(QStringLiteral("content"));
    });
    item.setUp();
    EXPECT_FALSE(item.hasTray());
    QWidget *window = item.surface();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmoor"));
    // The same 360 by 480 as the popover.
    EXPECT_EQ(window->size(), QSize(360, 480));
    // Tiling compositors float a window whose size is fixed.
    EXPECT_EQ(window->minimumSize(), StatusItem::kPopoverSize);
    EXPECT_EQ(window->maximumSize(), StatusItem::kPopoverSize);
    // It keeps its window frame, so the user can close it like any window.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Closed by the user, it comes back when the program is asked to show
    // itself: the same window, the content built once.
    window->close();
    item.togglePopover();
    // Toggling the popover does not bring back a fallback window that was closed; only present
    // does.
    EXPECT_FALSE(window->isVisible());
    item.present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(item.surface(), window);
    EXPECT_EQ(built, 1);
}
