/*
 * Tests the Qt models that turn store state into the maintenance and force-update content and keep
 * it current. A StoreFixture supplies the state, AppStateAccess writes values into it, and a
 * QSignalSpy counts contentChanged emissions. Each model takes the state and a lookup, and
 * ForceUpdateModel also takes desktop actions and a build version string. FakeDesktopActions
 * records each URL opened through it, so the tests can see what openUpdate launches.
 */
#include "ViewModels/AppGate/ForceUpdateModel.h"
#include "ViewModels/AppGate/MaintenanceModel.h"

#include "support/AppStateAccess.h"
#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

TEST(MaintenanceModel, FollowsTheStoresMessage)
{
    StoreFixture store;
    // With keys() as the lookup, the fallback message shows as its own key.
    MaintenanceModel model({store.state, TextLookup::keys()});
    EXPECT_EQ(model.content().message, QStringLiteral("extension.popup.maintenanceMsg"));

    // The spy is attached after construction, so it counts only changes made from here on.
    QSignalSpy changed(&model, &MaintenanceModel::contentChanged);
    AppStateAccess::setMaintenanceMessage(store.state, QStringLiteral("Back at 14:00 UTC"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.content().message, QStringLiteral("Back at 14:00 UTC"));
    // Another value of the store is not this screen's.
    AppStateAccess::setRequiredVersion(store.state, QStringLiteral("2.0.0"));
    // Setting the required version leaves the count at 1: the maintenance model emits only when
    // its own value changes.
    EXPECT_EQ(changed.count(), 1);
}

TEST(ForceUpdateModel, FollowsTheStoresRequiredUpdate)
{
    StoreFixture store;
    FakeDesktopActions desktop;
    // An empty build version and an unset minimum both show as "v0.0.0", whereas make() given an
    // empty string yields just "v".
    ForceUpdateModel model({store.state, desktop, QString(), TextLookup::keys()});
    // No build version and no minimum yet.
    EXPECT_EQ(model.content().current.version, QStringLiteral("v0.0.0"));
    EXPECT_EQ(model.content().required.version, QStringLiteral("v0.0.0"));
    EXPECT_EQ(model.content().message, QStringLiteral("extension.popup.updateMsg"));

    QSignalSpy changed(&model, &ForceUpdateModel::contentChanged);
    AppStateAccess::setRequiredVersion(store.state, QStringLiteral("2.1.0"));
    AppStateAccess::setForceUpdateMessage(store.state, QStringLiteral("Please update"));
    AppStateAccess::setForceUpdateUrl(store.state, QStringLiteral("https://quillmoor.example/download"));
    // Each of the three setters emits once, giving 3.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(model.content().required.version, QStringLiteral("v2.1.0"));
    EXPECT_EQ(model.content().message, QStringLiteral("Please update"));
    EXPECT_EQ(model.content().updateTarget, QUrl(QStringLiteral("https://quillmoor.example/download")));
}

TEST(ForceUpdateModel, OpensOnlyHttpsAddressesWithAHostThroughTheDesktop)
{
    struct Case
    {
        const char *name;
        std::optional<QString> url;
        const char *opened; // nullptr: the button does nothing
    };
    const Case cases[] = {
        {"https", QStringLiteral("https://quillmoor.example/download"), "https://quillmoor.example/download"},
        {"missing", std::nullopt, nullptr},
        {"relative", QStringLiteral("download/latest"), nullptr},
        {"http", QStringLiteral("http://quillmoor.example/download"), nullptr},
        {"file", QStringLiteral("file:///usr/bin/env"), nullptr},
        {"own scheme", QStringLiteral("quillmoor://update"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store and desktop per case keep earlier cases' opened URLs out of this one.
        StoreFixture store;
        FakeDesktopActions desktop;
        // The address is set before the model and spy exist, so this write is not counted.
        AppStateAccess::setForceUpdateUrl(store.state, c.url);
        ForceUpdateModel model({store.state, desktop, QStringLiteral("1.0.0"), TextLookup::keys()});
        QSignalSpy changed(&model, &ForceUpdateModel::contentChanged);
        // openUpdate opens only what passes the https-with-a-host filter; a refused address leaves
        // desktop.opened empty.
        model.openUpdate();
        if (c.opened)
            EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QLatin1String(c.opened))});
        else
            EXPECT_TRUE(desktop.opened.isEmpty());
        // The screen stays as it was.
        EXPECT_EQ(changed.count(), 0);
    }
}
