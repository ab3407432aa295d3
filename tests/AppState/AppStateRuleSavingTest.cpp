/*
 * Tests AppState::addBlockRule. The rule is listed and handed to the monitor before the backend
 * answers; it is then replaced by the backend's copy, or removed again on failure. SetUp signs the
 * client in and seeds one rule, FIRST, so the cases can check position and that other rules are
 * untouched. backendIds reads the backend's list through the client directly, bypassing the store.
 */
#include "AppStateFixture.h"

#include "Models/Json.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

// The app, when given, becomes a macOS entry whose bundle id the monitor receives. No userId is
// set, so a rule that has one must have come from the backend.
BlockRule customRule(const QString &id, const QString &domain, const QString &app = {})
{
    BlockRule rule;
    rule.id = id;
    rule.category = u"custom"_s;
    rule.customName = u"Evenings"_s;
    rule.enabled = true;
    rule.customDomains = {domain};
    if (!app.isEmpty())
        rule.customApps = AppInfoMap{{u"macos"_s, {AppInfo{app, std::nullopt, std::nullopt, u"App"_s}}}};
    rule.unblockPolicy = u"flexible"_s;
    return rule;
}

QStringList ids(const QList<BlockRule> &rules)
{
    QStringList out;
    for (const BlockRule &rule : rules)
        out << rule.id;
    return out;
}

class AppStateRuleSaving : public AppStateTest
{
protected:
    // The store's own signed-in flag is not set here.
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
        state().setBlockRules({customRule(u"FIRST"_s, u"first.example"_s)});
    }

    // What the backend holds for the user.
    QStringList backendIds()
    {
        QStringList out;
        for (const BlockRule &rule : run(api->getBlockRules()))
            out << rule.id;
        return out;
    }
};

TEST_F(AppStateRuleSaving, TheRuleIsInForceAtOnceAndTheBackendsCopyTakesItsPlace)
{
    // start, not run, so that the store can be inspected before the reply.
    auto saving = start(state().addBlockRule(customRule(u"NEW"_s, u"news.example"_s, u"org.mozilla.firefox"_s)));
    // Before any answer: listed last and handed to the monitor.
    EXPECT_EQ(ids(state().blockRules()), (QStringList{u"FIRST"_s, u"NEW"_s}));
    EXPECT_TRUE(monitor.blockedDomains().contains(u"news.example"_s));
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.mozilla.firefox"_s));

    ASSERT_TRUE(spinUntil([&] { return saving->done(); }));
    const BlockRule saved = saving->get();
    EXPECT_EQ(saved.id, u"NEW"_s);
    ASSERT_EQ(state().blockRules().size(), 2);
    // The backend's copy: it names its owner.
    EXPECT_TRUE(state().blockRules().at(1).userId.has_value());
    EXPECT_TRUE(backendIds().contains(u"NEW"_s));
    EXPECT_TRUE(monitor.blockedDomains().contains(u"news.example"_s));
}

TEST_F(AppStateRuleSaving, AnotherIdFromTheBackendReplacesTheRuleInPlace)
{
    state().setBlockRules({customRule(u"FIRST"_s, u"first.example"_s), customRule(u"LAST"_s, u"last.example"_s)});
    // The backend answers with another id and another domain.
    QJsonObject answer = encodeJson(customRule(u"SERVER-ID"_s, u"other.example"_s)).toObject();
    backend.script("POST", u"/block-rules"_s, DevReply::json(answer, 201));

    auto saving = start(state().addBlockRule(customRule(u"LOCAL-ID"_s, u"mine.example"_s)));
    ASSERT_TRUE(spinUntil([&] { return saving->done(); }));
    EXPECT_EQ(saving->get().id, u"SERVER-ID"_s);
    // The local rule was last, and the backend's copy takes that same slot.
    EXPECT_EQ(ids(state().blockRules()), (QStringList{u"FIRST"_s, u"LAST"_s, u"SERVER-ID"_s}));
    // It blocks otherwise now: the hand-over follows the backend's copy.
    EXPECT_TRUE(monitor.blockedDomains().contains(u"other.example"_s));
    EXPECT_FALSE(monitor.blockedDomains().contains(u"mine.example"_s));
}

TEST_F(AppStateRuleSaving, AFailureIsLoggedOnceAndTakesTheRuleOutAgain)
{
    LogCapture log;
    // The %s checks that the message is logged as text, not used as a format.
    backend.script("POST", u"/block-rules"_s, DevReply::error(503, u"Down for a %s moment"_s));

    auto saving = start(state().addBlockRule(customRule(u"NEW"_s, u"news.example"_s)));
    EXPECT_TRUE(monitor.blockedDomains().contains(u"news.example"_s));
    ASSERT_TRUE(spinUntil([&] { return saving->done(); }));

    EXPECT_THROW(saving->get(), APIError);
    EXPECT_EQ(log.countContaining(u"[CreateRule]"_s), 1);
    EXPECT_EQ(log.count(u"[CreateRule] API failed: Down for a %s moment"_s), 1);
    // The optimistic entry is removed, and FIRST stays.
    EXPECT_EQ(ids(state().blockRules()), QStringList{u"FIRST"_s});
    EXPECT_FALSE(monitor.blockedDomains().contains(u"news.example"_s));
    EXPECT_TRUE(monitor.blockedDomains().contains(u"first.example"_s));
    EXPECT_FALSE(backendIds().contains(u"NEW"_s));
}

TEST_F(AppStateRuleSaving, ARuleAReloadTookAwayMeanwhileIsNotBroughtBack)
{
    backend.script("POST", u"/block-rules"_s,
                   DevReply::json(encodeJson(customRule(u"NEW"_s, u"n.example"_s)), 201).heldBack());
    auto saving = start(state().addBlockRule(customRule(u"NEW"_s, u"n.example"_s)));
    // The POST has reached the backend and is being held.
    ASSERT_TRUE(spinUntil([&] { return backend.requestCount("POST", u"/block-rules"_s) == 1; }));
    // A reload that no longer lists NEW.
    state().setBlockRules({customRule(u"FIRST"_s, u"first.example"_s)});
    backend.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return saving->done(); }));
    // The call still succeeds and returns the saved rule, but the store leaves it out.
    EXPECT_EQ(saving->get().id, u"NEW"_s);
    EXPECT_EQ(ids(state().blockRules()), QStringList{u"FIRST"_s});
}

} // namespace
