// The block window on a real X server (Xvfb), bare and under the openbox
// window manager. The outer tests start the server (and the manager) through
// X11Session and run this same test program again on that display, with
// Qt's X11 platform, limited to the probe below.
#include "Platform/X11WindowState.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"
#include "Views/BlockModal/BlockModalWindow.h"

#include "X11BlockingRig.h"
#include "X11Probe.h"
#include "support/X11Session.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// Set for the probe run: "bare" or "managed".
constexpr const char *kProbeVariable = "QM_BLOCK_WINDOW_X11_PROBE";
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

} // namespace

TEST(BlockModalWindowX11, Probe)
{
    const QString mode = qEnvironmentVariable(kProbeVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only on the displays the other BlockModalWindowX11 tests set up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const bool managed = mode == QStringLiteral("managed");
    if (managed) {
        ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";
    }

    BlockScreenActions actions;
    actions.onDismiss = [] {};
    BlockScreenRequest request;
    request.appName = QStringLiteral("Steam");
    const BlockScreenContent content = BlockScreenContent::make(
        request, 10, false, false,
        [](const QString &key, const QHash<QString, QString> &params) { return L.t(key, params); });
    BlockModalWindow window(content, actions);
    window.present();
    QWindow *handle = window.window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(handle, 30000));
    const WId id = window.window()->winId();

    // Above every other window.
    EXPECT_TRUE(QTest::qWaitFor(
        [id] { return X11WindowState::netWmState(id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }, 10000))
        << X11WindowState::netWmState(id).join(u' ').toStdString();
    // On every desktop: a manager without the sticky state (openbox) keeps
    // the window on all desktops through _NET_WM_DESKTOP instead.
    EXPECT_TRUE(QTest::qWaitFor([id] { return X11WindowState::desktop(id) == kAllDesktops; }, 10000));
    if (!managed) {
        EXPECT_TRUE(X11WindowState::netWmState(id).contains(QStringLiteral("_NET_WM_STATE_STICKY")));
    }
    // In front and holding the keyboard.
    EXPECT_TRUE(QTest::qWaitForWindowActive(handle, 10000));

    window.takeDown();
    EXPECT_FALSE(handle->isVisible());
}

namespace {

// Starts Xvfb (and, when managed, openbox on it), then runs the probe there.
void runProbeOn(bool managed)
{
    X11Session session(managed ? X11Session::WindowManager::Openbox : X11Session::WindowManager::None);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    runProbe(session, "BlockModalWindowX11.Probe",
             {{QLatin1String(kProbeVariable), managed ? QStringLiteral("managed") : QStringLiteral("bare")}});
}

} // namespace

TEST(BlockModalWindowX11, BareXServer)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbeOn(false);
}

TEST(BlockModalWindowX11, UnderAWindowManager)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbeOn(true);
}

// What the window manager and other X clients can do to the block screen
// while a blocked application waits behind it: a close request (Alt+F4, a
// taskbar's Close), iconifying it, another client's unmap and destruction of
// its native window. The screen stays; and when its window is destroyed
// inside the process anyway, the blocked application brought back to the
// front is blocked again.
namespace {

constexpr const char *kFlowVariable = "QM_BLOCK_WINDOW_X11_FLOW";
constexpr const char *kBlockedWindowVariable = "QM_BLOCK_WINDOW_X11_BLOCKED";
constexpr const char *kBlockedAppId = "org.quillmoor.TestBlocked";

// A request to the window manager, as a pager or a taskbar sends it.
void askWindowManager(quint32 window, const char *type, quint32 first, quint32 second = 0)
{
    xcb_connection_t *c = qtConnection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atomNamed(type);
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

// The window's map state as the server has it; unmapped for a window that is
// gone.
uint8_t mapState(quint32 window)
{
    xcb_connection_t *c = qtConnection();
    xcb_get_window_attributes_reply_t *reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const uint8_t state = reply ? reply->map_state : uint8_t(XCB_MAP_STATE_UNMAPPED);
    std::free(reply);
    return state;
}

// Waits until the server has handled everything sent on the connection.
void roundTrip(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

QWidget *visibleBlockWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("blockWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Counts the close requests and minimisations that reach a window.
class AttemptCounter : public QObject
{
public:
    int closes = 0;
    int minimisations = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        if (event->type() == QEvent::WindowStateChange) {
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isMinimized())
                ++minimisations;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(BlockModalWindowX11, FlowProbe)
{
    if (!qEnvironmentVariableIsSet(kFlowVariable))
        GTEST_SKIP() << "runs only on the display BlockModalWindowX11.TheWindowManagerCannotEndTheScreen sets up";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(QTest::qWaitFor(windowManagerRunning, 20000)) << "the window manager did not start";
    const quint32 blocked = qEnvironmentVariable(kBlockedWindowVariable).toUInt();
    ASSERT_NE(blocked, 0u);

    // The real controller and window; the windows it makes are watched.
    AttemptCounter attempts;
    X11BlockingRig rig(QLatin1String(kBlockedAppId), QStringLiteral("Blocked"), QStringLiteral("blocked"),
                       [&attempts](QWidget *window) { window->installEventFilter(&attempts); });
    ASSERT_TRUE(rig.isRunning()) << rig.error().toStdString();
    QPointer<QWidget> &shown = rig.shown();
    BlockModalWindowController &controller = rig.controller();

    // The blocked application comes to the front: its screen comes up.
    askWindowManager(blocked, "_NET_ACTIVE_WINDOW", 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.made() == 1 && shown && shown->isVisible(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown->windowHandle(), 10000));
    const quint32 screen = quint32(shown->winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wmState(screen) == kNormalState; }, 10000));

    // Closed through the window manager: refused.
    askWindowManager(screen, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.closes > 0; }, 10000)) << "no close request arrived";
    QTest::qWait(300);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(wmState(screen), kNormalState);
    EXPECT_TRUE(controller.isWindowUp());

    // Iconified by the window manager: back at once.
    askWindowManager(screen, "WM_CHANGE_STATE", kIconicState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.minimisations > 0; }, 10000)) << "not iconified";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shown && !shown->isMinimized() && wmState(screen) == kNormalState; }, 10000))
        << "WM_STATE " << wmState(screen);
    EXPECT_TRUE(controller.isWindowUp());
    EXPECT_EQ(rig.made(), 1);

    // Another X client unmaps the native window (xdotool windowunmap): the
    // toolkit hears nothing of it, and the window goes back on the screen.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_unmap_window(other, screen);
    roundTrip(other);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mapState(screen) == XCB_MAP_STATE_VIEWABLE && wmState(screen) == kNormalState; }, 10000))
        << "map state " << int(mapState(screen)) << ", WM_STATE " << wmState(screen);
    EXPECT_TRUE(controller.isWindowUp());

    // And destroys it (xdotool windowclose): a new window takes its place,
    // still the same screen.
    xcb_destroy_window(other, screen);
    roundTrip(other);
    xcb_disconnect(other);
    QWidget *replacement = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            replacement = visibleBlockWindow();
            return replacement && quint32(replacement->winId()) != screen
                && mapState(quint32(replacement->winId())) == XCB_MAP_STATE_VIEWABLE
                && wmState(quint32(replacement->winId())) == kNormalState;
        },
        10000))
        << "no new block window on the screen";
    EXPECT_TRUE(controller.isWindowUp());
    EXPECT_EQ(rig.made(), 1);
    ASSERT_NE(replacement, nullptr);
    shown = replacement;

    // Destroyed anyway (nothing the window manager can do; anything else
    // in the process might): the screen has ended, and the blocked
    // application brought back to the front is blocked again.
    delete shown.data();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isWindowUp(); }, 10000));
    askWindowManager(blocked, "_NET_ACTIVE_WINDOW", 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.made() == 2 && shown && shown->isVisible(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(blocked) == kIconicState; }, 10000))
        << "the blocked application was not hidden again";

    rig.monitor().stopMonitoring();
}

TEST(BlockModalWindowX11, TheWindowManagerCannotEndTheScreen)
{
    if (qEnvironmentVariableIsSet(kProbeVariable) || qEnvironmentVariableIsSet(kFlowVariable))
        GTEST_SKIP() << "this is a probe run";
    X11Session session;
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
    TestWindow blockedApp(session, QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                          {QStringLiteral("--gtk-app-id"), QLatin1String(kBlockedAppId)});
    ASSERT_TRUE(blockedApp.isReady()) << blockedApp.error().toStdString();

    runProbe(session, "BlockModalWindowX11.FlowProbe",
             {{QLatin1String(kFlowVariable), QStringLiteral("1")},
              {QLatin1String(kBlockedWindowVariable), QString::number(blockedApp.windows().first())}});
}
