/*
 * Tests the notifications tab over its model against the fixture's backend, whose replies can be
 * held back or made to fail. The tab shows a placeholder until the GET reply arrives. A switch
 * clicked by the user changes the model at once, and save sends all six preferences in one PUT. A
 * failed load puts the error in a banner whose retry button loads again. makeTab parents the model
 * to the tab, so one delete of the tab removes both.
 */
#include "Views/SettingsTabs/NotificationsTab.h"

#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"
#include "Views/Kit/ErrorBanner.h"
#include "Views/SettingsTabs/NotificationToggle.h"

#include "ViewModels/SettingsTabs/NotificationsFixture.h"
#include "Views/TabRender.h"
#include "support/Eventually.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class NotificationsTabTest : public NotificationsTest
{
protected:
    // The tab over its own model, the way the window's maker builds it; the
    // tab owns the model.
    struct Screen
    {
        NotificationsTabModel *model;
        NotificationsTab *tab;
    };
    // The default texts are the keys themselves, so the save button's title reads "common.save" or
    // "common.saving".
    Screen makeTab(const TextLookup &text = TextLookup::keys())
    {
        auto *model = new NotificationsTabModel({*api, text});
        auto *tab = new NotificationsTab(*model);
        model->setParent(tab);
        return {model, tab};
    }
};

} // namespace

TEST_F(NotificationsTabTest, ASwitchFlippedByAClickIsSavedWithTheOtherFive)
{
    // The GET reply is held back; its six preferences have the second and the sixth off.
    answerHeldBack("GET", {true, false, true, true, true, false});
    const auto [model, tab] = makeTab();
    TabFrame frame(tab);
    // While the reply is held, the placeholder shows and save is hidden.
    EXPECT_TRUE(tab->placeholder()->isVisible());
    EXPECT_FALSE(tab->saveButton()->isVisible());
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", kPath) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(tab->saveButton()->isVisible(), 10000);
    EXPECT_FALSE(tab->placeholder()->isVisible());
    ASSERT_EQ(tab->toggles().size(), 6);
    EXPECT_FALSE(tab->toggles()[1]->isOn());
    EXPECT_TRUE(tab->toggles()[3]->isOn());

    // Flipping the sixth switch turns limitWarnings on in the model at once, before any save.
    QTest::mouseClick(tab->toggles()[5]->toggle(), Qt::LeftButton);
    EXPECT_TRUE(model->prefs().limitWarnings);
    // The PUT reply, also held, is all off. After its release the switches are still expected to
    // show what was sent, not that reply.
    answerHeldBack("PUT", QList<bool>(6, false));
    QTest::mouseClick(tab->saveButton(), Qt::LeftButton);
    EXPECT_EQ(tab->saveButton()->title(), u"common.saving"_s);
    EXPECT_FALSE(tab->saveButton()->isEnabled());
    QM_ASSERT_EVENTUALLY(backend.requestCount("PUT", kPath) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(tab->saveButton()->isEnabled(), 10000);
    EXPECT_EQ(tab->saveButton()->title(), u"common.save"_s);
    EXPECT_TRUE(tab->toggles()[5]->isOn());
    EXPECT_TRUE(tab->toggles()[0]->isOn());
    QJsonObject sent;
    // The last PUT body is kept and compared with the loaded six with the sixth turned on.
    for (const auto &request : backend.requests()) {
        if (request.method == "PUT")
            sent = request.jsonObject();
    }
    EXPECT_EQ(sent, preferences({true, false, true, true, true, true}));
}

TEST_F(NotificationsTabTest, AFailedLoadShowsTheErrorAndTheRetryButtonLoadsAgain)
{
    // Only the next GET fails with 500, so the retry gets the normal reply.
    failNext("GET", 500, u"Database offline"_s);
    NotificationsTab *tab = makeTab().tab;
    TabFrame frame(tab);
    QM_ASSERT_EVENTUALLY(tab->banner()->isVisible(), 10000);
    // The banner ends with the backend's message, after a space.
    EXPECT_TRUE(tab->banner()->text().endsWith(u" Database offline"_s));
    EXPECT_FALSE(tab->saveButton()->isVisible());
    EXPECT_FALSE(tab->toggles()[0]->isVisible());
    ASSERT_TRUE(tab->banner()->retryButton()->isVisible());
    QTest::mouseClick(tab->banner()->retryButton(), Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(tab->saveButton()->isVisible(), 10000);
    EXPECT_FALSE(tab->banner()->isVisible());
}

TEST_F(NotificationsTabTest, Renders)
{
    struct Render
    {
        const char *file;
        bool turkish;
        bool failLoad;
        bool failSave;
    };
    // Each render gives a file name, whether the texts are Turkish, and which request fails.
    const Render renders[] = {
        {"notifications_plain", false, false, false},
        {"notifications_load_failed", false, true, false},
        {"notifications_save_failed", false, false, true},
        {"notifications_tr", true, false, false},
    };
    for (const Render &r : renders) {
        SCOPED_TRACE(r.file);
        if (r.failLoad)
            failNext("GET", 500, u"Database offline"_s);
        const auto [model, tab] = makeTab(r.turkish ? turkishTexts() : TextLookup::translated());
        TabFrame frame(tab, QSize(720, 760));
        // The load ends, failed or not, before anything else is done or drawn.
        QM_ASSERT_EVENTUALLY(!model->content().showsPlaceholder, 10000);
        if (r.failSave) {
            failNext("PUT", 503, u"Try later"_s);
            // Turns the second preference off and saves. The PUT fails with 503, and the frame is
            // drawn once the model holds the error.
            model->setPreference(1, false);
            model->save();
            QM_ASSERT_EVENTUALLY(model->content().error, 10000);
        }
        frame.render(r.file);
    }
}
