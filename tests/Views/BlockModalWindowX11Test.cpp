// The block window on a real X server (Xvfb), bare and under the openbox
// window manager. The outer tests start the server (and the manager) through
// X11Session and run this same test program again on that display, with
// Qt's X11 platform, limited to the probe below.
#include "Platform/X11WindowState.h"
#include "Services/LocalizationManager.h"
#include "Views/BlockModal/BlockModalWindow.h"

#include "support/X11Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Set for the probe run: "bare" or "managed".
constexpr const char *kProbeVariable = "QM_BLOCK_WINDOW_X11_PROBE";
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// Whether a window manager has announced itself on the root window.
bool windowManagerRunning()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const char *name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    std::free(atom);
    return found;
}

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
void runProbe(bool managed)
{
    qm::test::X11Session session(managed ? qm::test::X11Session::WindowManager::Openbox
                                         : qm::test::X11Session::WindowManager::None);
    ASSERT_TRUE(session.isRunning()) << session.error().toStdString();

    QTemporaryDir home;
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Nothing here needs the session bus; desktop services that answer on
    // it (the accessibility bus) only slow a fresh display down.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QLatin1String(kProbeVariable), managed ? QStringLiteral("managed") : QStringLiteral("bare"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BlockModalWindowX11.Probe")});
    const bool finished = probe.waitForFinished(100000);
    if (!finished) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    ASSERT_TRUE(finished);
    const std::string output = QString::fromLocal8Bit(probe.readAll()).toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(probe.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

TEST(BlockModalWindowX11, BareXServer)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbe(false);
}

TEST(BlockModalWindowX11, UnderAWindowManager)
{
    if (qEnvironmentVariableIsSet(kProbeVariable))
        GTEST_SKIP() << "this is the probe run";
    runProbe(true);
}
