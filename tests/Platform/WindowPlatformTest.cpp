/*
 * Checks which Qt platform plugin the program picks for its own windows from a session's
 * environment. xcb is chosen only when both a Wayland display and an X display are set and the
 * user has not set QT_QPA_PLATFORM; every other row expects an empty result.
 */
#include "Platform/WindowPlatform.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(WindowPlatform, OurWindowsStayOnXWaylandUnlessTheUserChose)
{
    const struct
    {
        const char *name;
        const char *wayland;
        const char *display;
        const char *chosen;
        QByteArray expected;
    } cases[] = {
        {"Wayland with XWayland", "wayland-0", ":0", nullptr, "xcb"},
        {"Wayland without XWayland", "wayland-0", nullptr, nullptr, {}},
        {"X11 session", nullptr, ":0", nullptr, {}},
        {"the user's choice counts", "wayland-0", ":0", "wayland", {}},
        {"no session", nullptr, nullptr, nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh, empty environment for each row, so no variable carries over from another case
        // or from the running process.
        QProcessEnvironment env;
        if (c.wayland)
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        if (c.chosen)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.chosen));
        EXPECT_EQ(WindowPlatform::forSession(env), c.expected);
    }
}

} // namespace
