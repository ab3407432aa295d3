#include "Views/AppGate/ForceUpdateView.h"
#include "Views/AppGate/MaintenanceView.h"
#include "Views/AppGate/ParagraphLabel.h"
#include "Views/MenuBarPopover/MenuBarPopover.h"
#include "Views/MenuBarPopover/MenuBarPopoverView.h"
#include "Views/ShellContext.h"

#include "BuildConfig.h"
#include "Services/LocalizationManager.h"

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
                                        store.clock, store.env.paths()},
                         desktop, [this](int tab) { openedTabs << tab; }};
};

} // namespace

TEST_F(ShellScreensTest, PopoverFromTheContextAsksForSignInWhenNobodyIs)
{
    MenuBarPopover popover(context);
    popover.resize(popover.sizeHint());
    popover.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(popover.sizeHint(), QSize(360, 480));
    EXPECT_TRUE(popover.view().content().signInPrompt);

    QSignalSpy auth(&AppEvents::shared(), &AppEvents::qmOpenAuthWindow);
    auto *signIn = popover.findChild<QAbstractButton *>(QStringLiteral("signInButton"));
    ASSERT_NE(signIn, nullptr);
    QTest::mouseClick(signIn, Qt::LeftButton);
    EXPECT_EQ(auth.count(), 1);
}

TEST_F(ShellScreensTest, PopoverRedrawsWhenAPublishedValueChanges)
{
    MenuBarPopover popover(MenuBarPopoverModel::Deps{store.state, store.monitor, AppEvents::shared(),
                                                     context.openSettingsToTab, store.clock, store.scheduler,
                                                     QStringLiteral("https://app.quillmoor.example")});
    store.monitor.startQuickBlock({QStringLiteral("steam")}, {}, 10);
    EXPECT_EQ(popover.view().content(), popover.model().content());
    store.state.setBlockRules({});
    EXPECT_EQ(popover.view().content(), popover.model().content());
}

TEST_F(ShellScreensTest, GateScreensFromTheContextShowTheStoresValues)
{
    MaintenanceView maintenance(context);
    EXPECT_EQ(maintenance.findChild<ParagraphLabel *>(QStringLiteral("message"))->text(),
              L.t("extension.popup.maintenanceMsg"));

    ForceUpdateView update(context);
    const auto version = [&update](const char *pill) {
        return update.findChild<QWidget *>(QLatin1String(pill))->findChild<QLabel *>(QStringLiteral("version"))->text();
    };
    // This build's version; the store has named no minimum yet.
    EXPECT_EQ(version("currentVersion"), u'v' + QString::fromLatin1(build::kVersion));
    EXPECT_EQ(version("requiredVersion"), QStringLiteral("v0.0.0"));
    EXPECT_FALSE(update.content().updateTarget);
}
