/*
 * Tests of the shell's screens built the way the shell builds them: the menu-bar popover and the
 * maintenance and force-update gate screens, each made from one ShellContext over a StoreFixture's
 * state and services. The fixture records the settings tabs that the popover asks to open. Tests
 * change the store through AppStateAccess to check that the screens follow it. The popover tests
 * also show it in a frameless popup, scroll it, type into it and close it, then check that it
 * reopens at its top with nothing out of view pressable.
 */
#include "App/Screens/ShellContext.h"
#include "Views/AppGate/ForceUpdateView.h"
#include "Views/AppGate/MaintenanceView.h"
#include "Views/AppGate/ParagraphLabel.h"
#include "Views/MenuBarPopover/MenuBarPopoverView.h"
#include "Views/Shell/ScreenHost.h"

#include "BuildConfig.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/AppGate/ForceUpdateModel.h"
#include "ViewModels/AppGate/MaintenanceModel.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverModel.h"
#include "support/AppStateAccess.h"

#include "Views/WheelTurn.h"
#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The screens as the shell builds them: from one context over a store with
// its services.
class ShellScreensTest : public ::testing::Test
{
protected:
    // Declared before context, as are openedTabs and desktop, so everything the context refers to
    // exists when the context is built.
    StoreFixture store;
    QList<int> openedTabs;
    FakeDesktopActions desktop;
    // The settings-tab callback appends each requested tab to openedTabs, which the keyboard test
    // reads.
    ShellContext context{store.state,
                         EngineServices{store.api, store.monitor, store.hosts, store.dnsProxy, store.tracker,
                                        store.catalogue, AppEvents::shared(), store.env.defaults(), store.scheduler,
                                        store.clock, store.env.paths(), store.tamperReports},
                         desktop, [this](SettingsTab::Tag tab) { openedTabs << int(tab); }, TextLookup::translated()};

    // As the tray holds it: the popover, made from the context, in a
    // frameless popup of its size, shown.
    void showPopoverIn(QFrame &popup)
    {
        // Zero margins and a popup of the popover's fixed size make the popover fill the popup
        // exactly.
        auto *layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        // Unlike the first test, this popover also gets the hosts service.
        layout->addWidget(hostScreen<MenuBarPopoverView>(new MenuBarPopoverModel(
            {context.state, context.services.monitor, context.services.events, context.openSettingsToTab,
             context.services.clock, context.services.scheduler, QStringLiteral("https://app.quillmoor.example"),
             context.desktop, context.text, &context.services.hosts})));
        popup.setFixedSize(MenuBarPopoverView::kWidth, MenuBarPopoverView::kHeight);
        popup.show();
        // Events are flushed so the layout and the scroll range are settled before a test measures
        // them.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ShellScreensTest, PopoverFromTheContextAsksForSignInWhenNobodyIs)
{
    std::unique_ptr<MenuBarPopoverView> popover(hostScreen<MenuBarPopoverView>(
        new MenuBarPopoverModel({context.state, context.services.monitor, context.services.events,
                                 context.openSettingsToTab, context.services.clock, context.services.scheduler,
                                 QStringLiteral("https://app.quillmoor.example"), context.desktop, context.text})));
    popover->resize(popover->sizeHint());
    popover->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(popover->sizeHint(), QSize(360, 480));
    // The fixture's state starts signed out, so the content asks for sign-in.
    EXPECT_TRUE(popover->content().signInPrompt);

    // The spy is attached before the click, which must emit the open-auth signal exactly once.
    QSignalSpy auth(&AppEvents::shared(), &AppEvents::qmOpenAuthWindow);
    auto *signIn = popover->findChild<QAbstractButton *>(QStringLiteral("signInButton"));
    ASSERT_NE(signIn, nullptr);
    QTest::mouseClick(signIn, Qt::LeftButton);
    EXPECT_EQ(auth.count(), 1);
}

TEST_F(ShellScreensTest, PopoverRedrawsWhenAPublishedValueChanges)
{
    MenuBarPopoverModel model({store.state, store.monitor, AppEvents::shared(), context.openSettingsToTab, store.clock,
                               store.scheduler, QStringLiteral("https://app.quillmoor.example"), desktop,
                               context.text});
    // The view sits on a model made straight from the store rather than from the context.
    MenuBarPopoverView popover(model);
    store.monitor.startQuickBlock({QStringLiteral("steam")}, {}, 10);
    // After each store change, the view's content already equals the model's, with no event
    // processing in between.
    EXPECT_EQ(popover.content(), model.content());
    EXPECT_TRUE(popover.content().signInPrompt);
    AppStateAccess::setIsAuthenticated(store.state, true);
    EXPECT_EQ(popover.content(), model.content());
    EXPECT_TRUE(popover.content().dashboard);

    // Opening it reads the clock afresh.
    store.clock.advance(60 * 1000);
    const MenuBarPopoverContent before = popover.content();
    popover.show();
    // The content differs from the stale snapshot and matches the model, so showing refreshed it.
    EXPECT_NE(popover.content(), before);
    EXPECT_EQ(popover.content(), model.content());
}

// The popover opens at its top each time: scrolled down to its last rows
// and closed, it opens again with what it says first (websites not
// blocked) in view, not where it was left.
TEST_F(ShellScreensTest, PopoverOpensAgainAtItsTop)
{
    // Signed in, blocking on, a sharing code and a refusing hosts runner: applying blocks then
    // leaves the password problem, which is confirmed before the popover is built.
    AppStateAccess::setIsAuthenticated(store.state, true);
    store.state.markBlockingActive();
    AppStateAccess::setSharingCode(store.state, QStringLiteral("QM-7F3K"));
    store.hostsRunner.refusing = true;
    store.hosts.applyBlocks({QStringLiteral("news.example")});
    ASSERT_EQ(store.hosts.problem(), HostsProblem::passwordNotGiven);

    // As the tray holds it: a frameless popup the size of the popover.
    QFrame popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    showPopoverIn(popup);

    const auto scroll = [&popup] { return popup.findChild<QScrollArea *>(QStringLiteral("dashboardScroll")); };
    const auto bannerInView = [&popup] {
        auto *banner = popup.findChild<QWidget *>(QStringLiteral("websitesBanner"));
        return banner && banner->isVisible()
            && popup.rect().contains(QRect(banner->mapTo(&popup, QPoint()), banner->size()));
    };
    ASSERT_NE(scroll(), nullptr);
    // Without a scroll range the test would prove nothing, so it stops here.
    ASSERT_GT(scroll()->verticalScrollBar()->maximum(), 0) << "taller than the popover";
    EXPECT_TRUE(bannerInView());

    // The wheel down to the bottom, then closed as a click outside does.
    for (int i = 0; i < 20; ++i)
        test::turnWheel(scroll()->viewport(), -120);
    ASSERT_EQ(scroll()->verticalScrollBar()->value(), scroll()->verticalScrollBar()->maximum());
    ASSERT_FALSE(bannerInView());
    // close() hides the same popup and show() reopens the same widgets, so the reset to the top
    // comes from the popover itself, not from a rebuild.
    popup.close();
    QCoreApplication::processEvents();

    popup.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(bannerInView());
    popup.close();
}

// The keyboard left on a row far down when the popover closed: opened
// again at its top, a Space or Return presses nothing the user cannot see
// (here switching the main window to the dashboard); Return presses a row
// Tab brought the focus to.
TEST_F(ShellScreensTest, PopoverOpenedAgainPressesNothingOutOfView)
{
    AppStateAccess::setIsAuthenticated(store.state, true);
    store.state.markBlockingActive();
    AppStateAccess::setSharingCode(store.state, QStringLiteral("QM-7F3K"));

    QFrame popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    showPopoverIn(popup);

    auto *row = popup.findChild<QAbstractButton *>(QStringLiteral("action_openDashboard"));
    ASSERT_NE(row, nullptr);
    const auto key = [&popup](Qt::Key k) {
        QTest::keyClick(popup.windowHandle(), k);
        QCoreApplication::processEvents();
    };
    // Tabs at most 30 times until the dashboard row has focus; the cap stops the loop if the row
    // is never reached.
    for (int i = 0; i < 30 && QApplication::focusWidget() != row; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row);
    // Escape closes a Qt::Popup, and focus was left on that row.
    key(Qt::Key_Escape);
    ASSERT_FALSE(popup.isVisible());

    popup.show();
    QCoreApplication::processEvents();
    const QRect shown(row->mapTo(&popup, QPoint()), row->size());
    // Reopened at the top, the focused row lies outside the visible area.
    ASSERT_FALSE(popup.rect().contains(shown)) << "the row is out of view at the top";
    // Space and Return must not press the hidden row, so no tab may open.
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_TRUE(openedTabs.isEmpty()) << openedTabs.size() << " tab(s) opened";

    // Tabbing again brings focus back to the row; Return then presses it and opens the dashboard
    // tab once.
    for (int i = 0; i < 30 && QApplication::focusWidget() != row; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row);
    key(Qt::Key_Return);
    EXPECT_EQ(openedTabs, QList<int>{int(SettingsTab::Tag::Dashboard)});
    popup.close();
}

TEST_F(ShellScreensTest, GateScreensFromTheContextShowTheStoresValues)
{
    std::unique_ptr<MaintenanceView> maintenance(
        hostScreen<MaintenanceView>(new MaintenanceModel({context.state, context.text})));
    const auto message
        = [&maintenance] { return maintenance->findChild<ParagraphLabel *>(QStringLiteral("message"))->text(); };
    // With no message in the store, the screen shows the localized default.
    EXPECT_EQ(message(), L.t("extension.popup.maintenanceMsg"));
    // The screen follows the store.
    AppStateAccess::setMaintenanceMessage(store.state, QStringLiteral("Back at 14:00 UTC"));
    // The label shows the new text right after the setter, with no event processing.
    EXPECT_EQ(message(), QStringLiteral("Back at 14:00 UTC"));

    std::unique_ptr<ForceUpdateView> update(hostScreen<ForceUpdateView>(
        new ForceUpdateModel({context.state, context.desktop, QString::fromLatin1(build::kVersion), context.text})));
    // Reads the version label inside one of the two named pills.
    const auto version = [&update](const char *pill) {
        return update->findChild<QWidget *>(QLatin1String(pill))
            ->findChild<QLabel *>(QStringLiteral("version"))
            ->text();
    };
    // This build's version; the store has named no minimum yet.
    EXPECT_EQ(version("currentVersion"), u'v' + QString::fromLatin1(build::kVersion));
    // With no required version in the store, the pill shows v0.0.0 and there is no update target.
    EXPECT_EQ(version("requiredVersion"), QStringLiteral("v0.0.0"));
    EXPECT_FALSE(update->content().updateTarget);
    // Setting a required version updates its pill, with the v prefix added.
    AppStateAccess::setRequiredVersion(store.state, QStringLiteral("2.0.0"));
    EXPECT_EQ(version("requiredVersion"), QStringLiteral("v2.0.0"));
}
