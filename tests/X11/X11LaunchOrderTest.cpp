// Window managers take a new window in in different orders: openbox sets
// WM_STATE before it lists the window in _NET_CLIENT_LIST, xfwm4 lists it
// first. A program whose window never takes the focus is caught only by its
// launch, so each order must lead to one. Here the test itself plays the
// window manager on a bare Xvfb, step by step, right after a block screen was
// dismissed.
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Platform/X11Workspace.h"
#include "Services/ProcessMonitorService.h"

#include "support/CaseNames.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadlineMs = 10000;
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;
const QString kBlockedId = u"org.quillmoor.TestClock"_s;

// What a window manager does for a new window, in the order it does it.
enum class Step { State, List, Pid };

struct OrderCase
{
    const char *name;
    QList<Step> steps;
    // The earlier blocked program has ended before the launch (its window's
    // id is free to be given out again).
    bool earlierEnded = false;
    // _NET_ACTIVE_WINDOW still names the dismissed screen's window.
    bool activeStaysOnScreen = true;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

// One run of the test window program, not focusable. With --pid-on-input it
// names its process only when told to, after it has been mapped.
struct Program
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    xcb_window_t window = XCB_NONE;
    // Why start() failed: what the program said and how it ended.
    std::string failure;

    bool start(const X11Session &session, bool pidLate)
    {
        process->setProcessEnvironment(session.environment());
        QStringList arguments{u"--gtk-app-id"_s, kBlockedId, u"--no-input"_s};
        if (pidLate)
            arguments << u"--pid-on-input"_s;
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(QStringLiteral(QM_TEST_WINDOW_PROGRAM), arguments);
        QByteArray output;
        const bool ready = QTest::qWaitFor(
            [&] {
                output += process->readAllStandardOutput();
                return output.contains('\n') || process->state() == QProcess::NotRunning;
            },
            kDeadlineMs);
        output += process->readAllStandardOutput();
        const QList<QByteArray> words = output.left(output.indexOf('\n')).split(' ');
        if (ready && words.value(0) == "ready")
            window = words.value(1).toUInt();
        if (window != XCB_NONE)
            return true;
        failure = "the test window did not say ready (it said \"" + output.toStdString() + "\"); "
            + howItEnded(*process).toStdString();
        return false;
    }

    // Asks the program to set _NET_WM_PID now and waits until it has.
    bool namePid()
    {
        process->write("pid\n");
        QByteArray output;
        return QTest::qWaitFor(
            [&] {
                output += process->readAllStandardOutput();
                return output.contains("pid set\n");
            },
            kDeadlineMs);
    }

    void end()
    {
        process->kill();
        process->waitForFinished(5000);
    }

    ~Program() { end(); }
};

class X11LaunchOrderTest : public ::testing::TestWithParam<OrderCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isRunning()) << session.error().toStdString();
        wm = xcb_connect(session.display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(wm));
        root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
        clientListAtom = atom("_NET_CLIENT_LIST");
        activeAtom = atom("_NET_ACTIVE_WINDOW");
        wmStateAtom = atom("WM_STATE");

        folders.write(u"applications/"_s + kBlockedId + u".desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Test Clock\nExec=clock\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        workspace = X11Workspace::open({session.display(), entries}, &reason);
        ASSERT_TRUE(workspace) << reason.toStdString();
        monitor = std::make_unique<ProcessMonitorService>(
            *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(),
            browserTabs);
        monitor->configure({.customBlockedBundleIds = {kBlockedId.toLower()}});
        monitor->startMonitoring();
        launched = std::make_unique<QSignalSpy>(workspace.get(), &Workspace::applicationLaunched);
    }

    void TearDown() override
    {
        launched.reset();
        if (monitor)
            monitor->stopMonitoring();
        monitor.reset();
        workspace.reset();
        if (wm)
            xcb_disconnect(wm);
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(wm, xcb_intern_atom(wm, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    void setList(const QList<xcb_window_t> &windows)
    {
        clientList = windows;
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, clientListAtom, XCB_ATOM_WINDOW, 32,
                            uint32_t(windows.size()), windows.constData());
        xcb_flush(wm);
    }

    void setActive(xcb_window_t window)
    {
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, activeAtom, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(wm);
    }

    void setState(xcb_window_t window, uint32_t state)
    {
        const uint32_t value[] = {state, XCB_NONE};
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, window, wmStateAtom, wmStateAtom, 32, 2, value);
        xcb_flush(wm);
    }

    // Takes a new window in as the case's window manager does.
    void manage(Program &program, const QList<Step> &steps)
    {
        for (Step step : steps) {
            switch (step) {
            case Step::State:
                setState(program.window, kNormalState);
                break;
            case Step::List:
                setList(clientList + QList<xcb_window_t>{program.window});
                break;
            case Step::Pid:
                // Named only once the window has been taken for one without a
                // process: the order is certain, not a race.
                ASSERT_TRUE(QTest::qWaitFor([&] { return toldWithPid(0); }, kDeadlineMs));
                ASSERT_TRUE(program.namePid());
                break;
            }
            // Each step reaches the program before the next, as when the
            // manager's requests come apart.
            QCoreApplication::processEvents();
        }
    }

    // A launch of the blocked identity with this process id has been told.
    bool toldWithPid(qint64 pid) const
    {
        for (const QList<QVariant> &event : std::as_const(*launched)) {
            const auto app = event.at(0).value<RunningApplicationPtr>();
            if (app && app->identity() == kBlockedId.toLower() && app->pid() == pid)
                return true;
        }
        return false;
    }

    // A window of this process stands in for the block screen: listed and
    // active while it is up, then taken down.
    xcb_window_t showScreen()
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(wm)).data;
        const xcb_window_t window = xcb_generate_id(wm);
        xcb_create_window(wm, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
        xcb_change_property(wm, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(wm, window);
        setState(window, kNormalState);
        setList(clientList + QList<xcb_window_t>{window});
        setActive(window);
        return window;
    }

    // A client naming its process late matters only where the server cannot
    // name a window's client: those orders run on a server without
    // X-Resource.
    X11Session session{X11Session::WindowManager::None,
                       GetParam().steps.contains(Step::Pid) ? QStringList{u"-extension"_s, u"X-Resource"_s}
                                                            : QStringList{}};
    xcb_connection_t *wm = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t clientListAtom = XCB_NONE, activeAtom = XCB_NONE, wmStateAtom = XCB_NONE;
    QList<xcb_window_t> clientList;
    FolderFixture folders;
    std::unique_ptr<X11Workspace> workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    UnreadableBrowserTabReader browserTabs;
    std::unique_ptr<ProcessMonitorService> monitor;
    std::unique_ptr<QSignalSpy> launched;
};

TEST_P(X11LaunchOrderTest, ANonFocusableLaunchAfterADismissedScreenIsBlocked)
{
    const OrderCase &c = GetParam();

    // The earlier launch, taken in as openbox does, is blocked; its screen
    // comes up and is dismissed.
    Program earlier;
    ASSERT_TRUE(earlier.start(session, false)) << earlier.failure;
    manage(earlier, {Step::State, Step::List});
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.shown.size() == 1; }, kDeadlineMs));
    setState(earlier.window, kIconicState);
    const xcb_window_t screen = showScreen();
    presenter.dismiss();
    clientList.removeAll(screen);
    setList(clientList);
    xcb_destroy_window(wm, screen);
    setActive(c.activeStaysOnScreen ? screen : XCB_NONE);
    if (c.earlierEnded) {
        earlier.end();
        clientList.removeAll(earlier.window);
        setList(clientList);
    }

    // The next launch, right away, in the case's order: told as a launch of
    // its own process, and blocked.
    Program next;
    const bool pidLate = c.steps.contains(Step::Pid);
    ASSERT_TRUE(next.start(session, pidLate)) << next.failure;
    manage(next, c.steps);
    const qint64 pid = next.process->processId();
    EXPECT_TRUE(QTest::qWaitFor([&] { return toldWithPid(pid); }, kDeadlineMs))
        << "the launch was not told with its process";
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.shown.size() == 2; }, kDeadlineMs))
        << "the launch was not blocked";
    EXPECT_TRUE(presenter.isUp);
}

const OrderCase kOrders[] = {
    {"openbox: state, then listed", {Step::State, Step::List}},
    {"xfwm4: listed, then state", {Step::List, Step::State}},
    {"xfwm4, the earlier program ended", {Step::List, Step::State}, true},
    {"xfwm4, focus gone from the screen", {Step::List, Step::State}, false, false},
    {"listed before the program names its process", {Step::List, Step::Pid, Step::State}},
    {"listed with its state before its process", {Step::List, Step::State, Step::Pid}, true},
};

INSTANTIATE_TEST_SUITE_P(Orders, X11LaunchOrderTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase> &info) {
                             return test::caseName(info.param.name);
                         });

} // namespace
