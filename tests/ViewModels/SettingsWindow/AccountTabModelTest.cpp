/*
 * Tests the account tab in two layers. AccountTabContent::make maps the user and the exporting and
 * deleting flags to titles and enabled states. AccountTabModel runs the export, the account
 * deletion and the sign-out against the app state and a scripted backend. The fixture signs in,
 * marks the state authenticated and sets the current user before each model is made. Held-back
 * replies let the tests look at the model while a request is in flight.
 */
#include "ViewModels/SettingsWindow/AccountTabModel.h"

#include "Models/Json.h"
#include "Models/UserDataExport.h"
#include "Services/APIError.h"

#include "AppState/AppStateFixture.h"
#include "support/Eventually.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The display name can be left out to test a user without one.
QMUser ada(std::optional<QString> displayName = u"Ada"_s)
{
    return QMUser{u"user-1"_s, u"ada@example.com"_s, std::move(displayName), true};
}

} // namespace

TEST(AccountTabContent, ShowsTheUserAndTheActionsStates)
{
    struct Case
    {
        const char *name;
        // The input is the optional user, the exporting flag, the deleting flag and a last member
        // left null in every case.
        AccountTabContent::Input input;
        QString profile;
        std::optional<QString> displayName;
        QString exportTitle;
        bool exportEnabled;
        QString deleteTitle;
        bool deleteEnabled;
    };
    // Signed out, the profile line becomes the sign-in prompt, yet both buttons stay enabled.
    // Exporting disables only export, and deleting disables only delete.
    const Case cases[] = {
        {"idle",
         {ada(), false, false, nullptr},
         u"ada@example.com"_s,
         u"Ada"_s,
         u"account.exportData"_s,
         true,
         u"account.deleteAccount"_s,
         true},
        {"no display name",
         {ada(std::nullopt), false, false, nullptr},
         u"ada@example.com"_s,
         std::nullopt,
         u"account.exportData"_s,
         true,
         u"account.deleteAccount"_s,
         true},
        {"signed out",
         {std::nullopt, false, false, nullptr},
         u"desktop.menuBar.signInToStart"_s,
         std::nullopt,
         u"account.exportData"_s,
         true,
         u"account.deleteAccount"_s,
         true},
        {"exporting",
         {ada(), true, false, nullptr},
         u"ada@example.com"_s,
         u"Ada"_s,
         u"account.exporting"_s,
         false,
         u"account.deleteAccount"_s,
         true},
        {"deleting",
         {ada(), false, true, nullptr},
         u"ada@example.com"_s,
         u"Ada"_s,
         u"account.exportData"_s,
         true,
         u"common.loading"_s,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = AccountTabContent::make(c.input, TextLookup::keys());
        // The title, sign-out and confirmation texts are the same keys in every case.
        EXPECT_EQ(content.title, u"account.title"_s);
        EXPECT_EQ(content.profileLine, c.profile);
        EXPECT_EQ(content.displayName, c.displayName);
        EXPECT_EQ(content.exportTitle, c.exportTitle);
        EXPECT_EQ(content.exportEnabled, c.exportEnabled);
        EXPECT_EQ(content.deleteTitle, c.deleteTitle);
        EXPECT_EQ(content.deleteEnabled, c.deleteEnabled);
        EXPECT_EQ(content.signOutTitle, u"settings.signOut"_s);
        EXPECT_EQ(content.confirmTitle, u"account.deleteAccountConfirm"_s);
        EXPECT_EQ(content.confirmMessage, u"account.deleteAccountIrreversible"_s);
    }
}

class AccountTabModelTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
        // The state is marked authenticated and given the user directly, so deletion and sign-out
        // have a signed-in user to clear.
        AppStateAccess::setIsAuthenticated(state(), true);
        state().setCurrentUser(ada());
    }
    std::unique_ptr<AccountTabModel> makeModel()
    {
        return std::make_unique<AccountTabModel>(AccountTabModel::Deps{state(), *api, TextLookup::keys()});
    }
    QString exportPath() const { return env.path(u"export.json"_s); }
};

TEST_F(AccountTabModelTest, WritesTheExportInTheRecordsOwnCodingToTheChosenFileOnly)
{
    // The reply carries fields the export record does not have (plan, colour, extra), and the
    // written file must not contain them.
    const QByteArray sent = R"({"user":{"id":"user-1","email":"ada@example.com","plan":"gold"},
        "devices":[{"id":"d1","deviceName":"Desk","platform":"macos","isActive":true,
                    "lastHeartbeatAt":"2025-03-07T10:00:00.000Z","colour":"red"}],
        "blockRules":[],"schedules":[],"tasks":[],"extra":{"a":1}})";
    // The reply is held back so the exporting state can be read before it arrives.
    backend.script("GET", u"/auth/export"_s, dev::DevReply::raw(200, sent, "application/json").heldBack());
    auto model = makeModel();
    model->exportTo(exportPath());
    EXPECT_EQ(model->content().exportTitle, u"account.exporting"_s);
    EXPECT_FALSE(model->content().exportEnabled);
    EXPECT_FALSE(model->content().exportNotice);
    // exportTo sends nothing while one export runs: the backend still sees a single request once
    // all is done.
    model->exportTo(exportPath()); // disabled while one runs
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/auth/export"_s) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model->content().exportEnabled, 10000);
    EXPECT_FALSE(model->content().error);
    EXPECT_EQ(backend.requestCount("GET", u"/auth/export"_s), 1);
    // The tab says the file was written, and where.
    ASSERT_TRUE(model->content().exportNotice);
    EXPECT_EQ(*model->content().exportNotice, u"account.exportWritten"_s);

    QFile file(exportPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must not be readable or writable by group or others.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    // The bytes are the record's own encoding, compact with keys in sorted order, not the server's
    // reply. Unknown fields are gone and the heartbeat time is written as a number.
    EXPECT_EQ(
        bytes,
        R"({"blockRules":[],)"
        R"("devices":[{"deviceName":"Desk","id":"d1","isActive":true,"lastHeartbeatAt":763034400,"platform":"macos"}],)"
        R"("schedules":[],"tasks":[],"user":{"email":"ada@example.com","id":"user-1"}})");
    // Decoding with the reference date coding gives back the same moment, which shows which coding
    // the number was written in.
    const auto decoded = decodeJsonBytes<UserDataExport>(bytes, DateCoding::Reference);
    ASSERT_EQ(decoded.devices.size(), 1);
    EXPECT_EQ(decoded.devices[0].lastHeartbeatAt, QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::UTC));
}

TEST_F(AccountTabModelTest, AFailedExportShowsTheBannerAndTheNextActionClearsIt)
{
    backend.script("GET", u"/auth/export"_s, dev::DevReply::error(500, u"Export service down"_s));
    auto model = makeModel();
    model->exportTo(exportPath());
    QM_ASSERT_EVENTUALLY(model->content().error, 10000);
    // The banner shows the server's message, the export button is enabled again and no file is
    // created.
    EXPECT_EQ(userFacingDescription(model->content().error), u"Export service down"_s);
    EXPECT_TRUE(model->content().exportEnabled);
    EXPECT_FALSE(QFile::exists(exportPath()));

    backend.script("GET", u"/auth/export"_s, dev::DevReply::error(500, u"Still down"_s).heldBack());
    model->exportTo(exportPath());
    // The next export clears the banner at once, before its own reply arrives.
    EXPECT_FALSE(model->content().error);
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/auth/export"_s) == 2, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model->content().error, 10000);

    // A write that fails shows like a failed request.
    model->exportTo(env.path(u"no-such-folder/sub/export.json"_s));
    EXPECT_FALSE(model->content().error);
    QM_ASSERT_EVENTUALLY(model->content().exportEnabled, 10000);
    ASSERT_TRUE(model->content().error);
    EXPECT_EQ(userFacingDescription(model->content().error), u"account.exportWriteFailed"_s);
}

TEST_F(AccountTabModelTest, AFailedDeletionKeepsTheUserSignedInAndReenablesTheButton)
{
    backend.script("DELETE", u"/auth/account"_s, dev::DevReply::error(409, u"Guardian lock active"_s).heldBack());
    auto model = makeModel();
    model->deleteAccount();
    // While the delete request is held, the button shows the loading key and is disabled.
    EXPECT_EQ(model->content().deleteTitle, u"common.loading"_s);
    EXPECT_FALSE(model->content().deleteEnabled);
    QM_ASSERT_EVENTUALLY(backend.requestCount("DELETE", u"/auth/account"_s) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(model->content().deleteEnabled, 10000);
    EXPECT_EQ(userFacingDescription(model->content().error), u"Guardian lock active"_s);
    // A refused deletion leaves the user authenticated and the current user in place.
    EXPECT_TRUE(state().isAuthenticated());
    EXPECT_TRUE(state().currentUser().has_value());
    EXPECT_EQ(model->content().deleteTitle, u"account.deleteAccount"_s);
}

TEST_F(AccountTabModelTest, ASuccessfulDeletionSignsOutEvenAfterTheTabWentAway)
{
    backend.script("DELETE", u"/auth/account"_s, dev::DevReply::json(QJsonObject{{u"success"_s, true}}).heldBack());
    auto model = makeModel();
    model->deleteAccount();
    QM_ASSERT_EVENTUALLY(backend.requestCount("DELETE", u"/auth/account"_s) == 1, 10000);
    // The model is destroyed before the reply is released, yet the state must still sign out.
    model.reset();
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!state().isAuthenticated(), 10000);
    EXPECT_FALSE(state().currentUser().has_value());
}

TEST_F(AccountTabModelTest, SignOutIsImmediateAndSendsNothing)
{
    auto model = makeModel();
    // Requests from set-up are cleared so that only what sign-out sends is counted.
    backend.clearRequests();
    model->signOut();
    // No waiting is needed: the state is signed out, and the content shows the sign-in prompt
    // right after the call.
    EXPECT_FALSE(state().isAuthenticated());
    EXPECT_EQ(model->content().profileLine, u"desktop.menuBar.signInToStart"_s);
    EXPECT_FALSE(model->content().displayName.has_value());
    settle();
    // Even after settle, the backend has seen no request.
    EXPECT_TRUE(backend.requests().isEmpty());
}
