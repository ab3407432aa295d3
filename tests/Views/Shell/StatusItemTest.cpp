#include "Views/Shell/StatusItem.h"

#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;

TEST(StatusItem, PopoverPlacement)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect none;
    const struct
    {
        const char *name;
        QRect icon;
        QPoint pointer;
        QRect screen;
        QPoint expected;
    } cases[] = {
        {"under an icon in a top panel, centred", QRect(1000, 0, 24, 24), {}, screen, {832, 28}},
        {"above an icon in a bottom panel", QRect(900, 1056, 24, 24), {}, screen, {732, 572}},
        {"kept inside the right edge", QRect(1910, 0, 10, 24), {}, screen, {1560, 28}},
        {"no icon: just below the pointer, inside the left edge", none, {100, 500}, screen, {0, 505}},
        {"no icon, pointer low on the screen: above it", none, {960, 1000}, screen, {780, 516}},
        {"on a second screen", none, {1925, 10}, QRect(1920, 0, 1280, 1024), {1920, 15}},
        {"a screen smaller than the popover: its top-left", none, {150, 200}, QRect(0, 0, 300, 400), {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItem::popoverPosition(c.icon, c.pointer, c.screen), c.expected);
    }
}

TEST(StatusItem, WithoutATrayTheContentOpensInAWindow)
{
    // The offscreen platform has no tray, as some desktops have none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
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
    EXPECT_EQ(window->size(), QSize(360, 480));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Closed by the user, it comes back when the program is asked to show
    // itself: the same window, the content built once.
    window->close();
    item.togglePopover();
    EXPECT_FALSE(window->isVisible());
    item.present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(item.surface(), window);
    EXPECT_EQ(built, 1);
}
