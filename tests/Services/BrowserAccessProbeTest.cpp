#include "Services/BrowserAccessProbe.h"

#include "support/FakeBrowserTabReader.h"
#include "support/FakeWorkspace.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using State = BrowserAccess::State;

namespace {

// Whether the running browser can be read: which browser is asked, what
// its answer makes of the status, and when it is asked again.
class BrowserAccessProbeTest : public ::testing::Test
{
protected:
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0))};
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBrowserTabReader reader;
    BrowserAccessProbe probe{workspace, reader, scheduler};

    FakeApplicationPtr chromium = FakeApplication::make("chromium", "Chromium Web Browser", "chromium", 41);
    FakeApplicationPtr firefox = FakeApplication::make("firefox-esr", "Firefox ESR", "firefox-esr", 42);
    FakeApplicationPtr opera = FakeApplication::make("opera", "Opera", "opera", 43);
    FakeApplicationPtr editor = FakeApplication::make("org.gnome.texteditor", "Text Editor", "gnome-text-editor", 44);
};

} // namespace

TEST_F(BrowserAccessProbeTest, AsksTheBrowserInFrontElseTheFirstRunningOneThatIsRead)
{
    struct Case
    {
        const char *name;
        QList<RunningApplicationPtr> running;
        RunningApplicationPtr front;
        // The browser asked, or none.
        RunningApplicationPtr asked;
    };
    const Case cases[] = {
        {"nothing runs", {}, nullptr, nullptr},
        {"no browser", {editor}, editor, nullptr},
        {"a browser that is never read", {opera, editor}, editor, nullptr},
        {"one browser behind", {editor, chromium}, editor, chromium},
        {"the one in front first", {chromium, firefox}, firefox, firefox},
        {"a read browser past an unread one", {opera, firefox}, opera, firefox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkspace world;
        FakeBrowserTabReader asked;
        BrowserAccessProbe p{world, asked, scheduler};
        world.setRunning(c.running);
        world.setFrontmost(c.front);
        p.probe();
        if (!c.asked) {
            EXPECT_EQ(asked.queries.size(), 0);
            EXPECT_EQ(p.status().state, State::noBrowser);
            continue;
        }
        ASSERT_EQ(asked.queries.size(), 1);
        EXPECT_EQ(asked.queries[0].application, c.asked);
        // Any window will do: the browser is usually not in front of the
        // screen that asks.
        EXPECT_TRUE(asked.queries[0].anyWindow);
        EXPECT_EQ(p.status().state, State::checking);
        EXPECT_EQ(p.status().browserName, c.asked->displayName());
    }
}

TEST_F(BrowserAccessProbeTest, TheAnswerSaysWhetherItIsReadableAndOnlyTheLatestCounts)
{
    workspace.setRunning({chromium});
    int changes = 0;
    QObject::connect(&probe, &BrowserAccessProbe::statusChanged, [&] { ++changes; });

    probe.probe();
    reader.answer(QStringLiteral("https://example.org/"));
    EXPECT_EQ(probe.status(), (BrowserAccess{State::readable, "Chromium Web Browser"}));

    // A new tab shows an empty field: still readable.
    probe.probe();
    reader.answer(QString());
    EXPECT_EQ(probe.status().state, State::readable);

    probe.probe();
    reader.answer(std::nullopt);
    EXPECT_EQ(probe.status().state, State::unreadable);
    const int changesSoFar = changes;

    // Two looks in a row: the first one's late answer is stale.
    probe.probe();
    probe.probe();
    reader.answer(QStringLiteral("https://example.org/"));
    EXPECT_EQ(probe.status().state, State::checking);
    reader.answer(std::nullopt);
    EXPECT_EQ(probe.status().state, State::unreadable);
    EXPECT_GT(changes, changesSoFar);
}

TEST_F(BrowserAccessProbeTest, LooksAgainWhenABrowserStartsOrComesToTheFront)
{
    // Nothing follows the desktop until someone has asked.
    workspace.launch(chromium);
    EXPECT_EQ(reader.queries.size(), 0);

    probe.probe();
    reader.answer(QStringLiteral("https://example.org/"));
    ASSERT_EQ(reader.queries.size(), 1);

    // Other applications change nothing.
    workspace.activate(editor);
    EXPECT_EQ(reader.queries.size(), 1);

    // A browser just started shows nothing at first: one more look a
    // moment later finds it readable.
    workspace.launch(firefox);
    ASSERT_EQ(reader.queries.size(), 2);
    reader.answer(std::nullopt);
    EXPECT_EQ(probe.status().state, State::unreadable);
    scheduler.advance(std::chrono::milliseconds(BrowserAccessProbe::kSecondLook).count());
    ASSERT_EQ(reader.queries.size(), 3);
    reader.answer(QStringLiteral("https://example.org/"));
    EXPECT_EQ(probe.status().state, State::readable);
    // Only one more look.
    scheduler.advance(10 * std::chrono::milliseconds(BrowserAccessProbe::kSecondLook).count());
    EXPECT_EQ(reader.queries.size(), 3);
}
