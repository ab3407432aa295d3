/*
 * Tests of the settings window's group tab against the backend's GET /groups/default/dashboard:
 * the placeholder while the reply is held back, member cards laid out two to a row, the texts each
 * card shows, the empty state, the error banner and its retry, and rendered pictures. `entry`
 * builds one member of the board's JSON and kThree holds three of them. makeTab builds the model
 * over a signed-in client and makes the tab its Qt parent, so the model is deleted with the tab.
 */
#include "Views/SettingsWindow/GroupTab.h"

#include "DesignSystem/Components/QMButton.h"
#include "ViewModels/SettingsWindow/GroupTabModel.h"
#include "Views/Kit/ErrorBanner.h"
#include "Views/SettingsWindow/GroupMemberCard.h"
#include "Views/SettingsWindow/GroupStatItem.h"

#include "Services/BackendTestEnv.h"
#include "Views/TabRender.h"
#include "support/Eventually.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject entry(const QString &id, const QJsonValue &name, const QString &role, int streak, int rules, int minutes)
{
    // Every entry has a longest streak of 20; the other figures are the arguments.
    QJsonObject object{{u"userId"_s, id},        {u"role"_s, role},         {u"streak"_s, streak},
                       {u"longestStreak"_s, 20}, {u"activeRules"_s, rules}, {u"screenTimeToday"_s, minutes}};
    // An undefined name leaves displayName out entirely, which the second member of kThree uses.
    if (!name.isUndefined())
        object.insert(u"displayName"_s, name);
    return object;
}

// The first name starts with a lower-case ü, the second member has no name, and the third has a
// long name.
const QJsonArray kThree{entry(u"a"_s, u"ümit Yılmaz"_s, u"owner"_s, 12, 3, 125),
                        entry(u"b"_s, QJsonValue::Undefined, u"member"_s, 0, 0, 59),
                        entry(u"c"_s, u"Ada Lovelace with a rather long name to cut"_s, u"admin"_s, 4, 7, 60)};

class GroupTabTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
    }
    GroupTab *makeTab(TextLookup text = TextLookup::keys())
    {
        auto *model = new GroupTabModel({*api, std::move(text)});
        auto *tab = new GroupTab(*model);
        model->setParent(tab);
        return tab;
    }
    std::unique_ptr<APIService> api;
};

} // namespace

TEST_F(GroupTabTest, ThreeMembersFillTheFirstRowAndTheLeftCellOfTheSecond)
{
    // The reply is held back, so the placeholder can be checked before the board arrives.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::json(kThree).heldBack());
    GroupTab *tab = makeTab();
    TabFrame frame(tab);
    EXPECT_TRUE(tab->placeholder()->isVisible());
    EXPECT_FALSE(tab->countLabel()->isVisible());
    // The request must have arrived before it is released.
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/groups/default/dashboard"_s) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(tab->cards().size() == 3, 10000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tab->placeholder()->isVisible());
    EXPECT_FALSE(tab->emptyState()->isVisible());
    EXPECT_TRUE(tab->countLabel()->isVisible());
    QGridLayout *grid = tab->grid();
    // Three cards in two columns fill the row first: card 0 at (0,0), card 1 at (0,1), card 2 at
    // (1,0), and (1,1) stays empty.
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), tab->cards()[0]);
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), tab->cards()[1]);
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), tab->cards()[2]);
    EXPECT_EQ(grid->itemAtPosition(1, 1), nullptr);
    EXPECT_EQ(tab->cards()[0]->geometry().width(), tab->cards()[1]->geometry().width());
    // The initial of "ümit Yılmaz" is upper-cased to "Ü".
    EXPECT_EQ(tab->cards()[0]->initial(), u"Ü"_s);
    // A member without a display name shows "?" as the initial and the not-found key as the name.
    EXPECT_EQ(tab->cards()[1]->initial(), u"?"_s);
    EXPECT_EQ(tab->cards()[1]->name(), u"errors.notFound"_s);
    EXPECT_EQ(tab->cards()[0]->role(), u"groups.roles.owner"_s);
    // A streak of 12 is shown as "12d".
    EXPECT_EQ(tab->cards()[0]->stats()[0]->value(), u"12d"_s);
    // 125 minutes of screen time is shown as "2h 5m", since 125 = 2 × 60 + 5.
    EXPECT_EQ(tab->cards()[0]->stats()[2]->value(), u"2h 5m"_s);
    // A long name is cut on its line, never widening its card.
    EXPECT_EQ(tab->cards()[2]->name(), u"Ada Lovelace with a rather long name to cut"_s);
    EXPECT_EQ(tab->cards()[2]->geometry().width(), tab->cards()[0]->geometry().width());
}

TEST_F(GroupTabTest, AnEmptyBoardShowsTheEmptyStateAndAFailureTheErrorWithAWorkingRetry)
{
    // An empty array makes the empty state show, with no banner and no count.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::json(QJsonArray{}));
    GroupTab *empty = makeTab();
    TabFrame emptyFrame(empty);
    QM_ASSERT_EVENTUALLY(empty->emptyState()->isVisible(), 10000);
    EXPECT_FALSE(empty->banner()->isVisible());
    EXPECT_FALSE(empty->countLabel()->isVisible());

    // A 502 makes the banner show and end with the server's message; the retry then loads a board
    // of one card and the banner goes away.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::error(502, u"Bad gateway"_s));
    GroupTab *failed = makeTab();
    TabFrame failedFrame(failed);
    QM_ASSERT_EVENTUALLY(failed->banner()->isVisible(), 10000);
    EXPECT_FALSE(failed->emptyState()->isVisible());
    EXPECT_TRUE(failed->banner()->text().endsWith(u" Bad gateway"_s));
    QTest::mouseClick(failed->banner()->retryButton(), Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(failed->cards().size() == 1, 10000);
    EXPECT_FALSE(failed->banner()->isVisible());
}

TEST_F(GroupTabTest, Renders)
{
    struct Render
    {
        const char *file;
        bool turkish;
        // Every render gives a reply, so it is dereferenced below without a check.
        std::optional<dev::DevReply> reply;
    };
    const Render renders[] = {
        {"group_board", false, dev::DevReply::json(kThree)},
        {"group_empty", false, dev::DevReply::json(QJsonArray{})},
        {"group_error", false, dev::DevReply::error(500, u"Board unavailable"_s)},
        {"group_board_tr", true, dev::DevReply::json(kThree)},
    };
    for (const Render &r : renders) {
        SCOPED_TRACE(r.file);
        // The reply is scripted before each tab is made, and the render waits until the
        // placeholder is hidden.
        backend.script("GET", u"/groups/default/dashboard"_s, *r.reply);
        GroupTab *tab = makeTab(r.turkish ? turkishTexts() : TextLookup::translated());
        TabFrame frame(tab);
        QM_ASSERT_EVENTUALLY(!tab->placeholder()->isVisible(), 10000);
        frame.render(r.file);
    }
}
