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

#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The screens as the shell builds them: from one context over a store with
// its services.
class ShellScreensTest : public ::testing::Test
{
protected:
    StoreFixture store;
    QList<int> openedTabs;
    FakeDesktopActions desktop;
    ShellContext context{store.state,
                         EngineServices{store.api, store.monitor, store.hosts, store.dnsProxy, store.tracker,
                                        store.catalogue, AppEvents::shared(), store.env.defaults(), store.scheduler,
                                        store.clock, store.env.paths(), store.tamperReports},
                         desktop, [this](SettingsTab::Tag tab) { openedTabs << int(tab); }, TextLookup::translated()};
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
    EXPECT_TRUE(popover->content().signInPrompt);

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
    MenuBarPopoverView popover(model);
    store.monitor.startQuickBlock({QStringLiteral("steam")}, {}, 10);
    EXPECT_EQ(popover.content(), model.content());
    EXPECT_TRUE(popover.content().signInPrompt);
    AppStateAccess::setIsAuthenticated(store.state, true);
    EXPECT_EQ(popover.content(), model.content());
    EXPECT_TRUE(popover.content().dashboard);

    // Opening it reads the clock afresh.
    store.clock.advance(60 * 1000);
    const MenuBarPopoverContent before = popover.content();
    popover.show();
    EXPECT_NE(popover.content(), before);
    EXPECT_EQ(popover.content(), model.content());
}

TEST_F(ShellScreensTest, GateScreensFromTheContextShowTheStoresValues)
{
    std::unique_ptr<MaintenanceView> maintenance(
        hostScreen<MaintenanceView>(new MaintenanceModel({context.state, context.text})));
    const auto message
        = [&maintenance] { return maintenance->findChild<ParagraphLabel *>(QStringLiteral("message"))->text(); };
    EXPECT_EQ(message(), L.t("extension.popup.maintenanceMsg"));
    // The screen follows the store.
    AppStateAccess::setMaintenanceMessage(store.state, QStringLiteral("Back at 14:00 UTC"));
    EXPECT_EQ(message(), QStringLiteral("Back at 14:00 UTC"));

    std::unique_ptr<ForceUpdateView> update(hostScreen<ForceUpdateView>(
        new ForceUpdateModel({context.state, context.desktop, QString::fromLatin1(build::kVersion), context.text})));
    const auto version = [&update](const char *pill) {
        return update->findChild<QWidget *>(QLatin1String(pill))
            ->findChild<QLabel *>(QStringLiteral("version"))
            ->text();
    };
    // This build's version; the store has named no minimum yet.
    EXPECT_EQ(version("currentVersion"), u'v' + QString::fromLatin1(build::kVersion));
    EXPECT_EQ(version("requiredVersion"), QStringLiteral("v0.0.0"));
    EXPECT_FALSE(update->content().updateTarget);
    AppStateAccess::setRequiredVersion(store.state, QStringLiteral("2.0.0"));
    EXPECT_EQ(version("requiredVersion"), QStringLiteral("v2.0.0"));
}
