/*
 * Tests the groups tab. GroupMemberCardContent::make turns one dashboard entry into a member card
 * with an initial, a name, a role text and three stats. GroupTabContent::make decides, from the
 * phase, whether the placeholder, the board, the empty state or the error shows. GroupTabModel
 * fetches the default group's dashboard from the development backend and republishes the content.
 * The model tests script replies on the test backend and poll with QM_ASSERT_EVENTUALLY, because
 * the request completes asynchronously.
 */
#include "ViewModels/SettingsWindow/GroupTabModel.h"

#include "Platform/ResourceBundle.h"
#include "Services/APIError.h"
#include "Services/LocalizationManager.h"

#include "Services/BackendTestEnv.h"
#include "support/Eventually.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The user id is "u-" plus the name, or "u-none" when the name is absent. Active rules are fixed
// at four, so stats[1] always reads "4".
GroupDashboardEntry member(std::optional<QString> name, qint64 streak = 0, qint64 minutes = 0,
                           QString role = u"member"_s)
{
    GroupDashboardEntry entry;
    entry.userId = u"u-"_s + name.value_or(u"none"_s);
    entry.displayName = std::move(name);
    entry.role = std::move(role);
    entry.streak = streak;
    entry.activeRules = 4;
    entry.screenTimeToday = minutes;
    return entry;
}

} // namespace

TEST(GroupMemberCardContent, TakesTheInitialFromTheFirstUserPerceivedCharacter)
{
    struct Case
    {
        std::optional<QString> displayName;
        QString initial;
        QString name;
    };
    // The initial is the first user-perceived character, upper-cased. A combining accent stays
    // with its base letter, and an emoji with a skin tone and a joiner stays whole. An absent name
    // gives "?" and the errors.notFound key. An empty name gives an empty initial and an empty
    // name.
    const Case cases[] = {
        {std::nullopt, u"?"_s, u"errors.notFound"_s},
        {u""_s, u""_s, u""_s},
        {u"ümit"_s, u"Ü"_s, u"ümit"_s},
        {u"ada"_s, u"A"_s, u"ada"_s},
        {u"\U0001F9D1\U0001F3FD\u200D\U0001F4BB Sam"_s, u"\U0001F9D1\U0001F3FD\u200D\U0001F4BB"_s,
         u"\U0001F9D1\U0001F3FD\u200D\U0001F4BB Sam"_s},
        {u"e\u0301lodie"_s, u"E\u0301"_s, u"e\u0301lodie"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayName.value_or(u"(absent)"_s).toStdString());
        const auto card = GroupMemberCardContent::make(member(c.displayName), TextLookup::keys());
        EXPECT_EQ(card.initial, c.initial);
        EXPECT_EQ(card.name, c.name);
    }
}

TEST(GroupMemberCardContent, FormatsTheFiguresAndTheRoleKey)
{
    // Screen time under an hour shows as minutes only. From sixty minutes on it shows hours and
    // the remaining minutes, so 125 becomes 2h 5m.
    const QList<QPair<qint64, QString>> screenTimes{
        {0, u"0m"_s}, {59, u"59m"_s}, {60, u"1h 0m"_s}, {61, u"1h 1m"_s}, {125, u"2h 5m"_s}};
    for (const auto &[minutes, text] : screenTimes)
        EXPECT_EQ(GroupMemberCardContent::make(member(u"a"_s, 0, minutes), TextLookup::translated()).stats[2].value,
                  text)
            << minutes;

    // A zero streak still prints "0d". A known role shows its groups.roles key.
    const auto idle = GroupMemberCardContent::make(member(u"a"_s, 0, 0, u"owner"_s), TextLookup::keys());
    EXPECT_EQ(idle.stats[0].value, u"0d"_s);
    EXPECT_EQ(idle.role, u"groups.roles.owner"_s);
    const auto keen = GroupMemberCardContent::make(member(u"a"_s, 12, 0, u"coach"_s), TextLookup::keys());
    EXPECT_EQ(keen.stats[0].value, u"12d"_s);
    // A role the tables do not know shows the neutral text, never its key.
    EXPECT_EQ(keen.role, u"groups.roles.other"_s);
    // The three stats come in a fixed order: streak, active rules, then screen time, each with its
    // own symbol and tint.
    EXPECT_EQ(keen.stats[0].icon, u"flame"_s);
    EXPECT_EQ(keen.stats[1].icon, u"lock.shield"_s);
    EXPECT_EQ(keen.stats[1].value, u"4"_s);
    EXPECT_EQ(keen.stats[2].icon, u"iphone"_s);
    EXPECT_EQ(keen.stats[0].tint, Tint::streakFire);
    EXPECT_EQ(keen.stats[1].tint, Tint::accent);
    EXPECT_EQ(keen.stats[2].tint, Tint::secondary);
}

// The role match is exact. An empty role, a role with a dotted suffix and an upper-case spelling
// all fall back to the neutral text in both shipped languages.
TEST(GroupMemberCardContent, ARoleTheTablesDoNotKnowShowsANeutralText)
{
    const TextLookup english
        = TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s), u"en"_s, QLocale::c()));
    const TextLookup turkish
        = TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c()));
    const struct
    {
        const char *role;
        QString english, turkish;
    } cases[] = {
        {"owner", u"Owner"_s, u"Sahip"_s},           {"admin", u"Admin"_s, u"Yönetici"_s},
        {"member", u"Member"_s, u"Üye"_s},           {"coach", u"Participant"_s, u"Katılımcı"_s},
        {"", u"Participant"_s, u"Katılımcı"_s},      {"owner.x", u"Participant"_s, u"Katılımcı"_s},
        {"OWNER", u"Participant"_s, u"Katılımcı"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.role);
        const GroupDashboardEntry entry = member(u"a"_s, 0, 0, QString::fromLatin1(c.role));
        EXPECT_EQ(GroupMemberCardContent::make(entry, english).role, c.english);
        EXPECT_EQ(GroupMemberCardContent::make(entry, turkish).role, c.turkish);
    }
}

TEST(GroupTabContent, ShowsExactlyOneOfPlaceholderBoardEmptyStateAndFailure)
{
    using Phase = GroupTabContent::Phase;
    const auto failure = std::make_exception_ptr(std::runtime_error("offline"));
    // This lookup appends "=count" whenever parameters are given, so the test can see the member
    // count passed into the count text.
    const TextLookup counted([](const QString &key, const TextLookup::Params &params) {
        return params.isEmpty() ? key : key + u'=' + params.value(u"count"_s);
    });
    struct Case
    {
        const char *name;
        GroupTabContent::Input input;
        bool placeholder, empty, error;
        int cards;
        QString count;
    };
    // Exactly one of placeholder, empty state, error or cards holds in each case. The count text
    // is set only when cards show; three members give count 3.
    const Case cases[] = {
        {"loading", {{}, Phase::loading, nullptr}, true, false, false, 0, {}},
        {"empty", {{}, Phase::loaded, nullptr}, false, true, false, 0, {}},
        {"three",
         {{member(u"a"_s), member(u"b"_s), member(u"c"_s)}, Phase::loaded, nullptr},
         false,
         false,
         false,
         3,
         u"leaderboard.friends=3"_s},
        {"failed", {{}, Phase::failed, failure}, false, false, true, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = GroupTabContent::make(c.input, counted);
        EXPECT_EQ(content.title, u"groups.title"_s);
        EXPECT_EQ(content.showsPlaceholder, c.placeholder);
        EXPECT_EQ(content.showsEmptyState, c.empty);
        EXPECT_EQ(bool(content.error), c.error);
        EXPECT_EQ(content.cards.size(), c.cards);
        EXPECT_EQ(content.countText, c.count);
        // The empty text is the devices.noDevicesDesc key in every phase.
        EXPECT_EQ(content.emptyText, u"devices.noDevicesDesc"_s);
        EXPECT_EQ(content.retryTitle, u"common.retry"_s);
    }
}

class GroupTabModelTest : public BackendTest
{
protected:
    // Each test gets a signed-in API client against the test backend before it builds a model.
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
    }
    std::unique_ptr<APIService> api;
};

TEST_F(GroupTabModelTest, LoadsTheDefaultGroupsBoardInTheBackendsOrder)
{
    QJsonArray board;
    // Two members share a display name, and the first sorts last by name, so the checks below pass
    // only if the cards keep the reply's order.
    for (const auto &name : {u"Zoe"_s, u"Ada"_s, u"Ada"_s}) {
        // The user id takes the array's size before the append, giving id-0, id-1 and id-2 in
        // reply order.
        board.append(QJsonObject{{u"userId"_s, u"id-"_s + QString::number(board.size())},
                                 {u"displayName"_s, name},
                                 {u"role"_s, u"member"_s},
                                 {u"streak"_s, 3},
                                 {u"longestStreak"_s, 5},
                                 {u"activeRules"_s, 1},
                                 {u"screenTimeToday"_s, 30}});
    }
    // heldBack keeps the reply until releaseHeld, so the test can see the placeholder while the
    // request is in flight.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::json(board).heldBack());
    GroupTabModel model({*api, TextLookup::keys()});
    EXPECT_TRUE(model.content().showsPlaceholder);
    EXPECT_TRUE(model.content().countText.isEmpty());
    // The test waits until the request has reached the backend, so that releaseHeld has a held
    // reply to release.
    QM_ASSERT_EVENTUALLY(backend.requestCount("GET", u"/groups/default/dashboard"_s) == 1, 10000);
    backend.releaseHeld();
    QM_ASSERT_EVENTUALLY(!model.content().showsPlaceholder, 10000);
    ASSERT_EQ(model.content().cards.size(), 3);
    EXPECT_EQ(model.content().cards[0].id, u"id-0"_s);
    EXPECT_EQ(model.content().cards[1].id, u"id-1"_s);
    EXPECT_EQ(model.content().cards[2].id, u"id-2"_s);
    EXPECT_FALSE(model.content().countText.isEmpty());
}

TEST_F(GroupTabModelTest, AnEmptyBoardShowsTheEmptyStateAndAFailureTheErrorWithARetry)
{
    // An empty array is a loaded board with no members. It shows the empty state and no error.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::json(QJsonArray{}));
    GroupTabModel empty({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(empty.content().showsEmptyState, 10000);
    EXPECT_FALSE(empty.content().error);

    // The error reply's message reaches the user through userFacingDescription on the content's
    // error.
    backend.script("GET", u"/groups/default/dashboard"_s, dev::DevReply::error(500, u"Board unavailable"_s));
    GroupTabModel failed({*api, TextLookup::keys()});
    QM_ASSERT_EVENTUALLY(failed.content().error, 10000);
    EXPECT_FALSE(failed.content().showsEmptyState);
    EXPECT_EQ(userFacingDescription(failed.content().error), u"Board unavailable"_s);
    // The retry reaches the development backend's own board: the user alone.
    failed.load();
    // load() puts the placeholder back at once, before the retry answers; the error is gone once
    // the answer arrives.
    EXPECT_TRUE(failed.content().showsPlaceholder);
    QM_ASSERT_EVENTUALLY(failed.content().cards.size() == 1, 10000);
    EXPECT_FALSE(failed.content().error);
    EXPECT_EQ(failed.content().cards[0].name, u"Ada"_s);
}
