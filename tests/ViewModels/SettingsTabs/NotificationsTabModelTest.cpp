/*
 * Tests NotificationsTabContent::make, which turns preferences, a load phase, a saving flag and an
 * error into six ordered rows plus placeholder, save and retry state. It also tests
 * NotificationsTabModel, which loads the preferences from the backend, lets switches change, and
 * saves all six with a PUT. The model tests use the NotificationsTest fixture's held-back and
 * failing replies to observe loading, saving and both kinds of failure.
 */
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"

#include "Models/Json.h"
#include "Services/APIError.h"

#include "NotificationsFixture.h"
#include "support/Eventually.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Phase = NotificationsTabContent::Phase;

// Reads the switch values in row order so a whole tab compares as one list.
QList<bool> switches(const NotificationsTabContent &content)
{
    QList<bool> values;
    for (const auto &row : content.rows)
        values.append(row.isOn);
    return values;
}

} // namespace

TEST(NotificationsTabContent, ShowsTheSixRowsInOrderWithTheirKeysAndTheSaveState)
{
    NotificationPreferences prefs;
    prefs.streakReminders = true;
    prefs.limitWarnings = true;
    // The arguments are the preferences, the phase, whether a save is out, and no error.
    const auto content = NotificationsTabContent::make({prefs, Phase::loaded, false, nullptr}, TextLookup::keys());
    EXPECT_EQ(content.title, u"settings.notifications"_s);
    EXPECT_EQ(content.subtitle, u"notifications.getNotified"_s);
    ASSERT_EQ(content.rows.size(), 6);
    const QStringList icons{u"shield.fill"_s,    u"flame.fill"_s,    u"checkmark.circle.fill"_s,
                            u"chart.bar.fill"_s, u"person.2.fill"_s, u"exclamationmark.triangle.fill"_s};
    const QStringList titles{u"extension.options.blockAlerts"_s,
                             u"extension.options.streakReminders"_s,
                             u"tasks.title"_s,
                             u"extension.options.dailySummary"_s,
                             u"groups.pendingApproval"_s,
                             u"extension.options.limitWarnings"_s};
    const QStringList subtitles{u"notifications.blockActive"_s,     u"notifications.streakContinue"_s,
                                u"notifications.taskCompleted"_s,   u"notifications.dailySummary"_s,
                                u"notifications.approvalRequest"_s, u"notifications.limitWarning"_s};
    const QList<Tint> tints{Tint::danger, Tint::streakFire, Tint::success, Tint::accent, Tint::warning, Tint::orange};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(content.rows[i].icon, icons[i]);
        EXPECT_EQ(content.rows[i].title, titles[i]);
        EXPECT_EQ(content.rows[i].subtitle, subtitles[i]);
        EXPECT_EQ(content.rows[i].tint, tints[i]);
    }
    // Row order puts streakReminders second and limitWarnings sixth, matching the two switches set
    // on.
    EXPECT_EQ(switches(content), (QList<bool>{false, true, false, false, false, true}));
}

TEST(NotificationsTabContent, OffersSaveOnlyAfterALoadAndRetryOnlyAfterAFailure)
{
    struct Case
    {
        Phase phase;
        bool isSaving;
        bool placeholder, rows, saveEnabled, retry;
        QString saveTitle;
    };
    // Save is offered only in loaded phase while not saving; a failed load shows retry instead,
    // and loading shows only the placeholder.
    const Case cases[] = {
        {Phase::loading, false, true, false, false, false, u"common.save"_s},
        {Phase::loaded, false, false, true, true, false, u"common.save"_s},
        {Phase::loaded, true, false, true, false, false, u"common.saving"_s},
        {Phase::failed, false, false, false, false, true, u"common.save"_s},
    };
    for (const Case &c : cases) {
        const auto content = NotificationsTabContent::make({{}, c.phase, c.isSaving, nullptr}, TextLookup::keys());
        // Phase times ten plus the saving flag gives each case its own trace number.
        SCOPED_TRACE(int(c.phase) * 10 + int(c.isSaving));
        EXPECT_EQ(content.showsPlaceholder, c.placeholder);
        EXPECT_EQ(content.showsRows, c.rows);
        EXPECT_EQ(content.saveEnabled, c.saveEnabled);
        EXPECT_EQ(content.showsRetry, c.retry);
        EXPECT_EQ(content.saveTitle, c.saveTitle);
        EXPECT_EQ(content.retryTitle, u"common.retry"_s);
    }
}

class NotificationsTabModelTest : public NotificationsTest
{
};

TEST_F(NotificationsTabModelTest, SavesAllSixCurrentValuesAndKeepsTheSwitchesOverTheAnswer)
{
    answerHeldBack("GET", {false, true, false, true, false, true});
    NotificationsTabModel model({*api, TextLookup::keys()});
    // A fresh tab: the placeholder, every switch on, no Save.
    EXPECT_TRUE(model.content().showsPlaceholder);
    EXPECT_FALSE(model.content().showsRows);
    // Before any load, all six switches read on.
    EXPECT_EQ(switches(model.content()), QList<bool>(6, true));
    model.save(); // no Save before a load: nothing is sent
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", kPath) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model.content().showsRows, 10000);
    EXPECT_EQ(switches(model.content()), (QList<bool>{false, true, false, true, false, true}));

    // Turns the first switch on, so the PUT must differ from what was loaded.
    model.setPreference(0, true);
    // The backend answers with something else than what was sent.
    answerHeldBack("PUT", QList<bool>(6, false));
    model.save();
    EXPECT_EQ(model.content().saveTitle, u"common.saving"_s);
    EXPECT_FALSE(model.content().saveEnabled);
    model.save(); // a second press while saving sends nothing
    QM_ASSERT_EVENTUALLY(backend.requestCount("PUT", kPath) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model.content().saveEnabled, 10000);
    EXPECT_EQ(model.content().saveTitle, u"common.save"_s);
    // The switches keep what was sent, not the all-false answer.
    EXPECT_EQ(switches(model.content()), (QList<bool>{true, true, false, true, false, true}));
    EXPECT_FALSE(model.content().error);

    const auto puts = backend.requests();
    const auto put = std::find_if(puts.begin(), puts.end(), [](const auto &r) { return r.method == "PUT"; });
    ASSERT_NE(put, puts.end());
    const QJsonObject body = put->jsonObject();
    // The PUT carries all six current values, including the first switch turned on, and no other
    // keys.
    EXPECT_EQ(body, preferences({true, true, false, true, false, true}));
    EXPECT_EQ(body.size(), 6);
    EXPECT_EQ(put->path, kPath);
}

TEST_F(NotificationsTabModelTest, AFailedLoadOffersARetryInsteadOfSaveAndTheRetryLoads)
{
    failNext("GET", 500, u"Database offline"_s);
    NotificationsTabModel model({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(model.content().showsRetry, 10000);
    EXPECT_FALSE(model.content().showsRows);
    EXPECT_FALSE(model.content().saveEnabled);
    ASSERT_TRUE(model.content().error);
    EXPECT_EQ(userFacingDescription(model.content().error), u"Database offline"_s);
    // The save is ignored after a failed load, and load() retries. The counts below give two GETs
    // and no PUT.
    model.save();
    model.load();
    QM_ASSERT_EVENTUALLY(model.content().showsRows, 10000);
    EXPECT_FALSE(model.content().error);
    EXPECT_FALSE(model.content().showsRetry);
    EXPECT_EQ(backend.requestCount("GET", kPath), 2);
    EXPECT_EQ(backend.requestCount("PUT", kPath), 0);
}

TEST_F(NotificationsTabModelTest, AFailedSaveShowsTheErrorAndKeepsTheChoices)
{
    NotificationsTabModel model({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(model.content().showsRows, 10000);
    // Turns the third switch, task notifications, off; the failed save must keep that choice on
    // screen.
    model.setPreference(2, false);
    failNext("PUT", 503, u"Try later"_s);
    model.save();
    QM_ASSERT_EVENTUALLY(model.content().error, 10000);
    EXPECT_EQ(userFacingDescription(model.content().error), u"Try later"_s);
    EXPECT_TRUE(model.content().saveEnabled);
    EXPECT_EQ(model.content().saveTitle, u"common.save"_s);
    EXPECT_TRUE(model.content().showsRows);
    EXPECT_FALSE(model.content().showsRetry);
    EXPECT_EQ(switches(model.content()), (QList<bool>{true, true, false, true, true, true}));
    // The next try clears the banner and stores the choices.
    model.save();
    // The error clears as soon as Save is pressed, before the reply arrives.
    EXPECT_FALSE(model.content().error);
    QM_ASSERT_EVENTUALLY(model.content().saveEnabled, 10000);
    EXPECT_FALSE(model.content().error);
    const auto stored
        = backend.state().notificationPreferences.value(dev::DevBackend::sampleUser().value(u"id"_s).toString());
    EXPECT_FALSE(stored.taskNotifications);
    EXPECT_TRUE(stored.blockAlerts);
}
