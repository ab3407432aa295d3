#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"

#include "support/AppStateAccess.h"
#include "support/Eventually.h"
#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

using Action = MenuBarPopoverContent::Action;

// What the popover asked of the rest of the application, in order.
struct Requests
{
    QStringList seen;
    QList<QMetaObject::Connection> connections;

    explicit Requests(AppEvents &events)
    {
        connections << QObject::connect(&events, &AppEvents::showSettingsWindow,
                                        [this] { seen << "showSettingsWindow"; });
        connections << QObject::connect(&events, &AppEvents::qmNavigateToTab,
                                        [this](int tab) { seen << QStringLiteral("qmNavigateToTab %1").arg(tab); });
        connections << QObject::connect(&events, &AppEvents::qmShowQuickBlock, [this] { seen << "qmShowQuickBlock"; });
        connections << QObject::connect(&events, &AppEvents::qmOpenAuthWindow, [this] { seen << "qmOpenAuthWindow"; });
    }
    ~Requests()
    {
        for (const auto &c : connections)
            QObject::disconnect(c);
    }
};

class MenuBarPopoverModelTest : public ::testing::Test
{
protected:
    StoreFixture store;
    QList<int> openedTabs;
    FakeDesktopActions desktop;
    Requests requests{AppEvents::shared()};
    MenuBarPopoverModel model{MenuBarPopoverModel::Deps{
        store.state, store.monitor, AppEvents::shared(), [this](SettingsTab::Tag tab) { openedTabs << int(tab); },
        store.clock, store.scheduler, QStringLiteral("https://app.quillmoor.example"), desktop, TextLookup::keys(),
        &store.hosts}};

    static BlockRule rule(const char *id, bool enabled)
    {
        BlockRule r;
        r.id = QLatin1String(id);
        r.enabled = enabled;
        r.unblockPolicy = QStringLiteral("flexible");
        return r;
    }
};

} // namespace

TEST_F(MenuBarPopoverModelTest, QuickBlockRowOpensTheProtectionTabThenAsksForTheSheetAfterAMoment)
{
    model.perform(Action::quickBlock);
    EXPECT_EQ(requests.seen, (QStringList{"showSettingsWindow", "qmNavigateToTab 3"}));
    store.scheduler.advance(299);
    EXPECT_EQ(requests.seen.size(), 2);
    store.scheduler.advance(1);
    EXPECT_EQ(requests.seen, (QStringList{"showSettingsWindow", "qmNavigateToTab 3", "qmShowQuickBlock"}));
    // Asked once, and nothing is left waiting.
    store.scheduler.advance(5000);
    EXPECT_EQ(requests.seen.size(), 3);
    EXPECT_EQ(store.scheduler.activeTimers(), 0);
    EXPECT_TRUE(openedTabs.isEmpty());
}

TEST_F(MenuBarPopoverModelTest, DashboardTasksAndConnectionsRowsOpenTheirTabs)
{
    const struct
    {
        Action action;
        int tab;
    } cases[] = {{Action::openDashboard, 0}, {Action::openTasks, 6}, {Action::openConnections, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        openedTabs.clear();
        model.perform(c.action);
        EXPECT_EQ(openedTabs, QList<int>{c.tab});
    }
    // Through the window opener only: no notification goes out.
    EXPECT_TRUE(requests.seen.isEmpty());
}

TEST_F(MenuBarPopoverModelTest, SignInAsksForTheSignInWindow)
{
    model.perform(Action::signIn);
    EXPECT_EQ(requests.seen, QStringList{"qmOpenAuthWindow"});
}

TEST_F(MenuBarPopoverModelTest, EndStopsTheRunningQuickBlock)
{
    store.monitor.startQuickBlock({QStringLiteral("steam")}, {QStringLiteral("reddit.com")}, 25);
    ASSERT_TRUE(store.monitor.activeQuickBlock());
    QSignalSpy changed(&model, &MenuBarPopoverModel::contentChanged);
    model.perform(Action::endQuickBlock);
    EXPECT_FALSE(store.monitor.activeQuickBlock());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(MenuBarPopoverModelTest, CopiesPutOnlyTheTextOnTheClipboard)
{
    // No code yet reads as the empty code: the link ends in its opener.
    model.perform(Action::copyCode);
    model.perform(Action::copyInviteLink);
    EXPECT_EQ(
        desktop.copied,
        (QStringList{QString(), QStringLiteral("https://app.quillmoor.example/src/pages/auth/login.html?invite=")}));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(requests.seen.isEmpty());
}

TEST_F(MenuBarPopoverModelTest, CopiesOfARealCodeCarryItUnchanged)
{
    // The code alone, and the link ending in the code as it stands.
    const QString code = QStringLiteral("K7Q2-9XZ4");
    AppStateAccess::setSharingCode(store.state, code);
    model.perform(Action::copyCode);
    model.perform(Action::copyInviteLink);
    EXPECT_EQ(desktop.copied,
              (QStringList{code, "https://app.quillmoor.example/src/pages/auth/login.html?invite=" + code}));
}

TEST_F(MenuBarPopoverModelTest, RefreshRowLoadsOnlyForASignedInUser)
{
    // Signed out, the store has nothing to load: the press changes nothing.
    model.perform(Action::refresh);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.state.isOffline());

    // Signed in against a backend that leads nowhere, the refresh runs and
    // its failing loads leave the store offline: only a real refresh can.
    store.api.setTokens(QStringLiteral("access"), QStringLiteral("refresh"));
    AppStateAccess::setIsAuthenticated(store.state, true);
    model.perform(Action::refresh);
    QM_EXPECT_EVENTUALLY(store.state.isOffline(), 10000);
    EXPECT_TRUE(requests.seen.isEmpty());
}

TEST_F(MenuBarPopoverModelTest, ContentFollowsThePublishedValues)
{
    QSignalSpy changed(&model, &MenuBarPopoverModel::contentChanged);
    store.state.setBlockRules({rule("a", true), rule("b", false), rule("c", true)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.input().enabledRules, 2);

    store.clock.advance(1000);
    store.monitor.startQuickBlock({QStringLiteral("steam"), QStringLiteral("discord")}, {}, 10);
    EXPECT_GE(changed.count(), 2);
    const MenuBarPopoverInput in = model.input();
    ASSERT_TRUE(in.quickBlock);
    EXPECT_EQ(in.quickBlock->bundleIds.size(), 2);
    EXPECT_EQ(in.now, store.clock.now());
    EXPECT_EQ(in.webAppUrl, QStringLiteral("https://app.quillmoor.example"));

    // Nobody is signed in yet: the prompt shows, with the danger dot.
    const MenuBarPopoverContent content = model.content();
    EXPECT_TRUE(content.signInPrompt);
    EXPECT_FALSE(content.dashboard);
    EXPECT_EQ(content, MenuBarPopoverContent::make(in, TextLookup::keys()));

    // A refused hosts section shows as it begins and ends.
    AppStateAccess::setIsAuthenticated(store.state, true);
    store.hostsRunner.refusing = true;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    ASSERT_TRUE(model.content().dashboard);
    EXPECT_EQ(model.input().websitesProblem, HostsProblem::passwordNotGiven);
    EXPECT_EQ(model.content().dashboard->websitesBanner, QStringLiteral("desktop.menuBar.websitesNotBlocked"));
    store.hostsRunner.refusing = false;
    store.hosts.applyBlocks({QStringLiteral("a.com")});
    EXPECT_FALSE(model.content().dashboard->websitesBanner);

    // A value the popover does not show changes nothing.
    const int before = changed.count();
    store.state.setSchedules({});
    AppStateAccess::setDevices(store.state, {});
    EXPECT_EQ(changed.count(), before);
}

TEST_F(MenuBarPopoverModelTest, RefreshReadsTheClockAgain)
{
    // The countdown is that of the moment the popover opens.
    AppStateAccess::setIsAuthenticated(store.state, true);
    store.monitor.startQuickBlock({QStringLiteral("steam")}, {}, 10);
    const MenuBarPopoverContent started = model.content();
    store.clock.advance(60 * 1000);
    EXPECT_EQ(model.content(), started);
    QSignalSpy changed(&model, &MenuBarPopoverModel::contentChanged);
    model.refresh();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(model.content(), started);
    EXPECT_EQ(model.input().now, store.clock.now());
}

// A window that turns down every close, as the block window turns down
// those it did not ask for.
class StubbornWindow : public QWindow
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QWindow::event(event);
    }
};

TEST_F(MenuBarPopoverModelTest, QuitLeavesThroughTheApplicationsOwnExit)
{
    // No window can hold the program: a block screen on show included.
    StubbornWindow stubborn;
    stubborn.resize(100, 100);
    stubborn.show();
    QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, &model, [this] { model.perform(Action::quit); });
    // Should the quit not come, the loop still ends, with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(aboutToQuit.count(), 1);
}
