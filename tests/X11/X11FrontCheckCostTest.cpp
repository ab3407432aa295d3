// The monitor checks the application in front every two seconds, all day. A
// check that waits for the X server's answer wakes the program once more
// each time; what the check needs is followed through the server's change
// events instead, so that it asks the server nothing. Here the test plays the
// window manager on a bare Xvfb and counts the write calls the monitor's
// thread makes during one check: every batch of requests to the server is
// one.
#include "Platform/DesktopEntryIndex.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Platform/X11Workspace.h"
#include "Services/ProcessMonitorService.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/TestWindowProcess.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadlineMs = 10000;
constexpr uint32_t kNormalState = 1;

// Write calls this thread has made so far (the kernel's count); none where
// the kernel does not keep it.
std::optional<qint64> writeCallsOfThisThread()
{
    QFile io(u"/proc/thread-self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// The test window program's one window, in a process of its own; not yet
// taken in by any window manager.
class ProgramWindow : public TestWindowProcess
{
public:
    explicit ProgramWindow(const X11Session &session)
        : TestWindowProcess(session.environment(), QStringLiteral(QM_TEST_WINDOW_PROGRAM),
                            {u"--gtk-app-id"_s, u"org.quillmoor.TestEditor"_s}, kDeadlineMs)
    {
        const std::optional<QByteArray> line = takeLine(QDeadlineTimer(kDeadlineMs));
        const QList<QByteArray> words = line ? line->split(' ') : QList<QByteArray>();
        if (words.value(0) == "ready")
            window = words.value(1).toUInt();
    }

    xcb_window_t window = XCB_NONE;
};

class X11FrontCheckCostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
        if (!writeCallsOfThisThread())
            GTEST_SKIP() << "the kernel keeps no count of a thread's write calls";
        wm = xcb_connect(session.display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(wm));
        root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
        clientListAtom = internAtom(wm, "_NET_CLIENT_LIST");
        activeAtom = internAtom(wm, "_NET_ACTIVE_WINDOW");
        wmStateAtom = internAtom(wm, "WM_STATE");
        pidAtom = internAtom(wm, "_NET_WM_PID");

        folders.write(u"applications/org.quillmoor.TestEditor.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=editor\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        workspace = X11Workspace::open({session.display(), entries}, &reason);
        ASSERT_TRUE(workspace) << reason.toStdString();
        monitor = std::make_unique<ProcessMonitorService>(
            *workspace, presenter, notifier, [](const QStringList &) {}, clock, scheduler, browserTabs);
        // Rules in force, none of which the windows here meet.
        monitor->configure({.customBlockedBundleIds = {u"org.example.game"_s}, .blockedDomains = {u"blocked.test"_s}});
    }

    void TearDown() override
    {
        if (monitor)
            monitor->stopMonitoring();
        monitor.reset();
        workspace.reset();
        if (wm)
            xcb_disconnect(wm);
    }

    // Sets what a window manager sets on the root window, and waits until
    // the server has handled it (so its change events are on their way).
    void setRoot(xcb_atom_t property, const QList<xcb_window_t> &windows)
    {
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, property, XCB_ATOM_WINDOW, 32, uint32_t(windows.size()),
                            windows.constData());
        sync();
    }

    void sync() { std::free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr)); }

    // A window of this process, as the main window is.
    xcb_window_t ownWindow()
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(wm)).data;
        const xcb_window_t window = xcb_generate_id(wm);
        xcb_create_window(wm, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(wm, window);
        const uint32_t state[] = {kNormalState, XCB_NONE};
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, window, wmStateAtom, wmStateAtom, 32, 2, state);
        return window;
    }

    // One poll of the monitor, after the workspace has taken what the
    // server has told it.
    void poll()
    {
        QCoreApplication::processEvents();
        scheduler.advance(2000);
        QCoreApplication::processEvents();
    }

    X11Session session{X11Session::WindowManager::None};
    xcb_connection_t *wm = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t clientListAtom = XCB_NONE, activeAtom = XCB_NONE, wmStateAtom = XCB_NONE, pidAtom = XCB_NONE;
    FolderFixture folders;
    std::unique_ptr<X11Workspace> workspace;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    UnreadableBrowserTabReader browserTabs;
    std::unique_ptr<ProcessMonitorService> monitor;
};

TEST_F(X11FrontCheckCostTest, ACheckAsksTheServerNothingWhateverIsInFront)
{
    ProgramWindow program(session);
    ASSERT_TRUE(program.isReady()) << program.error().toStdString();
    ASSERT_NE(program.window, XCB_NONE) << "the test window did not say ready: "
                                        << howItEnded(program.process()).toStdString();
    const qint64 programPid = program.pid();
    const qint64 ownPid = QCoreApplication::applicationPid();
    {
        const uint32_t state[] = {kNormalState, XCB_NONE};
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, program.window, wmStateAtom, wmStateAtom, 32, 2, state);
    }

    const struct
    {
        const char *name;
        std::function<void()> arrange;
        // What the workspace then sees: the process in front (0: none) and
        // those listed.
        qint64 frontPid;
        QList<qint64> listedPids;
    } cases[] = {
        {"nothing in front",
         [&] {
             setRoot(clientListAtom, {program.window});
             setRoot(activeAtom, {XCB_NONE});
         },
         0,
         {programPid}},
        {"another program's window",
         [&] {
             setRoot(clientListAtom, {program.window});
             setRoot(activeAtom, {program.window});
         },
         programPid,
         {programPid}},
        {"our own window",
         [&] {
             const xcb_window_t window = ownWindow();
             setRoot(clientListAtom, {program.window, window});
             setRoot(activeAtom, {window});
         },
         ownPid,
         {programPid, ownPid}},
        {"our own window, hidden and still named active",
         [&] {
             const xcb_window_t window = ownWindow();
             setRoot(clientListAtom, {program.window, window});
             setRoot(activeAtom, {window});
             poll();
             xcb_unmap_window(wm, window);
             setRoot(clientListAtom, {program.window});
         },
         ownPid,
         {programPid}},
        {"our own window, closed and still named active",
         [&] {
             const xcb_window_t window = ownWindow();
             setRoot(clientListAtom, {program.window, window});
             setRoot(activeAtom, {window});
             poll();
             xcb_destroy_window(wm, window);
             setRoot(clientListAtom, {program.window});
         },
         0,
         {programPid}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        monitor->startMonitoring();
        c.arrange();
        // The workspace has taken the change in; the first check after it
        // may still learn something new.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const RunningApplicationPtr front = workspace->frontmostApplication();
                QList<qint64> listed;
                for (const RunningApplicationPtr &app : workspace->runningApplications())
                    listed << app->pid();
                return (front ? front->pid() : 0) == c.frontPid && listed == c.listedPids;
            },
            kDeadlineMs));
        poll();

        const std::optional<qint64> before = writeCallsOfThisThread();
        scheduler.advance(2000);
        const std::optional<qint64> after = writeCallsOfThisThread();
        ASSERT_TRUE(before && after);
        EXPECT_EQ(*after - *before, 0);
        EXPECT_TRUE(presenter.shown.isEmpty());
        monitor->stopMonitoring();
    }
}

} // namespace
