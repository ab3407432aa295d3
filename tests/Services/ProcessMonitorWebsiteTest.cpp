/*
 * Tests how ProcessMonitorService treats the front browser tab. Each poll from the ManualScheduler
 * queues a query on the FakeBrowserTabReader, and the test answers it by hand, so every check runs
 * one step at a time. The fixture builds the service from fakes for the workspace, presenter,
 * notifier, clock and reader, configures two blocked domains, and puts a Chrome fake in front. The
 * assertions read what the presenter was asked to show, the attempt count and the remembered
 * blocked domain as the tab moves, the screen is dismissed or continued, or the browser quits.
 * Looped cases call stopMonitoring at their end so the next case starts with no screen up.
 */
#include "Services/ProcessMonitorService.h"

#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeBrowserTabReader.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

// The website side of the monitor: the front browser tab checked against the
// blocked domains on every poll, with one screen per blocked site until it is
// dismissed or the tab moves on.
class ProcessMonitorWebsiteTest : public ::testing::Test
{
protected:
    ProcessMonitorWebsiteTest()
    {
        monitor.setBrowserTabReader(reader);
        // Only example.com has a category, so a screen for shop.example.org carries none. The
        // WebsiteScreenIgnoresTheGuardiansSettings test expects a nullopt category for that site.
        monitor.configure({.activeSession = QStringLiteral("Deep work"),
                           .blockedDomains = {"example.com", "shop.example.org"},
                           .domainCategories = {{"example.com", "social_media"}}});
        // The constructor body runs after every member is initialised, so chrome already exists
        // here even though it is declared after monitor.
        workspace.setFrontmost(chrome);
    }

    // One 2 s poll, answered with the given address.
    void pollShowing(const QString &address)
    {
        // Advancing first makes the poll queue its query, and answer then replies to it. If the
        // two calls were swapped, the answer would go to the previous query or to none.
        scheduler.advance(2000);
        reader.answer(address);
    }

    // The clock is fixed, so the only thing that moves time is scheduler.advance.
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0))};
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    FakeBrowserTabReader reader;
    // Members are initialised in declaration order, so every fake the service borrows is built
    // before monitor.
    ProcessMonitorService monitor{workspace, presenter, notifier, [](const QStringList &) {}, clock, scheduler, reader};

    FakeApplicationPtr chrome = FakeApplication::make("google-chrome", "Google Chrome", "chrome");
};

TEST_F(ProcessMonitorWebsiteTest, BlockedTabShowsTheWebsiteScreenOnce)
{
    monitor.startMonitoring();
    // startMonitoring checks once without waiting for the scheduler. That is why one query is
    // pending before any advance.
    ASSERT_EQ(reader.queries.size(), 1); // the first check runs at once
    // The host is matched without regard to case and as a subdomain of a blocked entry.
    // M.Example.com is reported as the blocked domain example.com.
    reader.answer("https://M.Example.com/Some/Page");

    ASSERT_EQ(presenter.shown.size(), 1);
    BlockScreenRequest expected;
    expected.variant = MacBlockVariant::Website;
    expected.appName = "Google Chrome";
    expected.domain = "example.com";
    expected.session = "Deep work";
    expected.category = "social_media";
    expected.allowBypass = true;
    EXPECT_EQ(presenter.shown[0], expected);
    EXPECT_EQ(monitor.blockedAppAttempts(), 1);
    EXPECT_EQ(monitor.lastBlockedDomain(), "example.com");
    // The browser itself is left alone.
    EXPECT_TRUE(chrome->calls.isEmpty());

    // The same tab stays in front: no new screen, no new count.
    pollShowing("https://m.example.com/some/page");
    // While the screen is still up, even a different host of the same domain (example.com after
    // m.example.com) neither shows a new screen nor adds to the count.
    pollShowing("https://example.com/");
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(monitor.blockedAppAttempts(), 1);
}

TEST_F(ProcessMonitorWebsiteTest, LeavingTheSiteAndComingBackShowsANewScreen)
{
    monitor.startMonitoring();
    reader.answer("https://example.com/");
    pollShowing("https://news.example.net/");
    // An allowed host forgets the blocked domain, so coming back at the next poll counts as a new
    // attempt.
    EXPECT_EQ(monitor.lastBlockedDomain(), std::nullopt);
    pollShowing("https://example.com/");
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(monitor.blockedAppAttempts(), 2);

    // A tab that could not be read changes nothing.
    pollShowing(QString());
    // Both an empty address and a nullopt answer count as an unreadable tab, and either one leaves
    // the remembered domain as it was.
    scheduler.advance(2000);
    reader.answer(std::nullopt);
    EXPECT_EQ(monitor.lastBlockedDomain(), "example.com");
}

TEST_F(ProcessMonitorWebsiteTest, DismissingTheScreenLetsTheNextCheckShowItAgain)
{
    monitor.startMonitoring();
    reader.answer("https://example.com/");
    // Dismissing clears the remembered domain straight away, without waiting for a poll.
    presenter.dismiss();
    EXPECT_EQ(monitor.lastBlockedDomain(), std::nullopt);
    pollShowing("https://example.com/");
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(monitor.blockedAppAttempts(), 2);
}

TEST_F(ProcessMonitorWebsiteTest, ContinuingPastTheScreenHoldsUntilTheTabShowsAnotherHost)
{
    const struct
    {
        const char *name;
        // What the front tab shows at the polls after "Continue anyway".
        QList<std::optional<QString>> tabs;
        int newScreens;
    } cases[] = {
        {"the page stays", {"https://m.example.com/some/page", "https://m.example.com/other"}, 0},
        {"the tab cannot be read meanwhile", {std::nullopt, QString(), "https://m.example.com/"}, 0},
        {"another host of the blocked domain", {"https://www.example.com/"}, 1},
        {"another blocked site", {"https://shop.example.org/"}, 1},
        {"an open site, then the page again", {"https://news.example.net/", "https://m.example.com/"}, 1},
        {"another blocked site, then the page again", {"https://shop.example.org/", "https://m.example.com/"}, 2},
    };
    // The presenter's shown list and the attempt count carry over between cases. Each case
    // therefore measures them as differences from the values taken just after its first screen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        monitor.startMonitoring();
        reader.answer("https://m.example.com/some/page");
        ASSERT_TRUE(presenter.isUp);
        const qsizetype shown = presenter.shown.size();
        const int attempts = monitor.blockedAppAttempts();

        presenter.continueAnyway();
        for (const std::optional<QString> &tab : c.tabs) {
            scheduler.advance(2000);
            reader.answer(tab);
        }
        EXPECT_EQ(presenter.shown.size() - shown, c.newScreens);
        EXPECT_EQ(monitor.blockedAppAttempts() - attempts, c.newScreens);
        // The screen is up at the end exactly when at least one new screen was put up after
        // continuing.
        EXPECT_EQ(presenter.isUp, c.newScreens > 0);
        monitor.stopMonitoring();
    }
}

TEST_F(ProcessMonitorWebsiteTest, GoingBackLetsTheNextCheckShowTheScreenAgain)
{
    monitor.startMonitoring();
    reader.answer("https://m.example.com/some/page");
    presenter.continueAnyway();
    pollShowing("https://news.example.net/");
    pollShowing("https://m.example.com/some/page");
    ASSERT_EQ(presenter.shown.size(), 2);
    // "Go back" (or the screen taken down otherwise) holds nothing.
    presenter.dismiss();
    pollShowing("https://m.example.com/some/page");
    EXPECT_EQ(presenter.shown.size(), 3);
    EXPECT_EQ(monitor.blockedAppAttempts(), 3);
}

TEST_F(ProcessMonitorWebsiteTest, TheScreenGoesWithItsBrowser)
{
    auto editor = FakeApplication::make("org.example.editor", "Editor", "editor");
    auto firefox = FakeApplication::make("firefox-esr", "Firefox", "firefox-esr");
    // The fake is marked terminated before it quits, so it looks like an ended process and not
    // only a closed window.
    const auto ends = [this](const FakeApplicationPtr &browser) {
        browser->terminated = true;
        workspace.quit(browser);
    };
    const struct
    {
        const char *name;
        FakeApplicationPtr browser;
        // What happens while the screen is up.
        std::function<void(const FakeApplicationPtr &)> meanwhile;
        bool stays;
    } cases[] = {
        {"Chromium-family browser ended", chrome, ends, false},
        {"Firefox ended, another application in front", firefox,
         [&](const FakeApplicationPtr &browser) {
             ends(browser);
             workspace.activate(editor);
         },
         false},
        {"the browser runs on behind another application", chrome,
         [&](const FakeApplicationPtr &) { workspace.activate(editor); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case ended chrome, and the third case reuses it, so the flag is reset here.
        c.browser->terminated = false;
        workspace.setRunning({c.browser});
        workspace.setFrontmost(c.browser);
        monitor.startMonitoring();
        reader.answer("https://example.com/");
        ASSERT_TRUE(presenter.isUp);

        c.meanwhile(c.browser);
        // This poll gets no tab answer. A quit browser takes the screen down, while a browser
        // still running behind another application keeps it.
        scheduler.advance(2000);
        EXPECT_EQ(presenter.isUp, c.stays);
        EXPECT_EQ(monitor.lastBlockedDomain().has_value(), c.stays);
        EXPECT_EQ(presenter.shown.size(), 1);
        monitor.stopMonitoring();
        // Clearing shown lets each case check that exactly one screen went up.
        presenter.shown.clear();
    }
}

// The website screen stands in front of one tab: it goes once that tab no
// longer shows a blocked host, whatever took it away. Pages without a web
// host say nothing of the sites the user goes to: past them, "Continue
// anyway" still holds for the page the user went on to.
TEST_F(ProcessMonitorWebsiteTest, TheScreenLivesAsLongAsItsTabAndTheContinueOutlivesPagesWithoutHost)
{
    // Same as pollShowing, but it takes an optional so a nullopt answer can be sent.
    const auto poll = [this](const std::optional<QString> &tab) {
        scheduler.advance(2000);
        reader.answer(tab);
    };
    const struct
    {
        const char *name;
        // "Continue anyway" before the steps.
        bool continued;
        std::function<void()> meanwhile;
        bool screenUp;
        // Screens put up when the blocked page is in front again afterwards.
        int newScreensBack;
    } cases[] = {
        {"its window closed, the browser's other window in front", false,
         [&] {
             // Another window of the same browser comes to the front showing an allowed host, so
             // the covered tab no longer shows the blocked site.
             workspace.frontTitle = "News - Chromium";
             poll("https://news.example.net/");
         },
         false, 1},
        {"another host in front in its tab", false, [&] { poll("https://news.example.net/today"); }, false, 1},
        {"the browser ended", false,
         [&] {
             chrome->terminated = true;
             workspace.quit(chrome);
             // No tab answer is given, because the browser has gone and only the poll runs.
             scheduler.advance(2000);
         },
         false, 0},
        {"a new tab", true, [&] { poll("chrome://new-tab-page/"); }, false, 0},
        {"a chrome: page", true, [&] { poll("chrome://settings/"); }, false, 0},
        {"an about: page", true, [&] { poll("about:blank"); }, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chrome->terminated = false;
        // The first case changes the title, so every case resets it.
        workspace.frontTitle = "Feed - Chromium";
        workspace.setRunning({chrome});
        workspace.setFrontmost(chrome);
        monitor.startMonitoring();
        reader.answer("https://m.example.com/feed");
        ASSERT_TRUE(presenter.isUp);
        if (c.continued)
            presenter.continueAnyway();

        c.meanwhile();
        EXPECT_EQ(presenter.isUp, c.screenUp);
        EXPECT_EQ(monitor.lastBlockedDomain().has_value(), c.screenUp);

        const qsizetype shown = presenter.shown.size();
        // An ended browser cannot bring the page back, so its case expects 0 screens and skips the
        // return.
        if (!chrome->terminated) {
            workspace.frontTitle = "Feed - Chromium";
            poll("https://m.example.com/feed");
        }
        EXPECT_EQ(presenter.shown.size() - shown, c.newScreensBack);
        monitor.stopMonitoring();
    }
}

// The screen takes the keyboard when it comes up, so the desktop's front
// window is the screen itself: the window it covers is read by its name and
// decides whether it stays.
TEST_F(ProcessMonitorWebsiteTest, WhileTheScreenHasTheKeyboardTheWindowItCoversDecidesWhetherItStays)
{
    // This fake uses the test process's own pid, so when it is frontmost the monitor sees its own
    // screen in front.
    auto screen = FakeApplication::make("quillmoor", "Quillmoor", "quillmoor", QCoreApplication::applicationPid());
    const struct
    {
        const char *name;
        std::function<void()> answer;
        bool stays;
    } cases[] = {
        {"the covered window closed", [this] { reader.answerWindowClosed(); }, false},
        {"its tab moved on to an allowed site", [this] { reader.answer("https://news.example.net/"); }, false},
        {"its tab still on the blocked site", [this] { reader.answer("https://m.example.com/feed"); }, true},
    };
    // This names the covered window, whose tab the reader is asked about while the screen holds
    // focus.
    reader.frontWindow = "feed window";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        workspace.setFrontmost(chrome);
        monitor.startMonitoring();
        reader.answer("https://m.example.com/feed");
        ASSERT_TRUE(presenter.isUp);
        // Focus passes to the screen itself, as it would once the screen takes the keyboard.
        workspace.setFrontmost(screen);

        scheduler.advance(2000);
        c.answer();
        EXPECT_EQ(presenter.isUp, c.stays);
        EXPECT_EQ(monitor.lastBlockedDomain().has_value(), c.stays);
        EXPECT_EQ(presenter.shown.size(), 1);
        monitor.stopMonitoring();
        presenter.shown.clear();
    }
}

TEST_F(ProcessMonitorWebsiteTest, AnEndedBrowserLeavesTheScreenThatReplacedItsOwn)
{
    auto terminal = FakeApplication::make("org.gnome.terminal", "Terminal", "gnome-terminal-server");
    // This configure call replaces the fixture's settings. The terminal is now blocked as an
    // application, and only example.com stays blocked as a site.
    monitor.configure({.customBlockedBundleIds = {"org.gnome.terminal"}, .blockedDomains = {"example.com"}});
    workspace.setRunning({chrome});
    monitor.startMonitoring();
    reader.answer("https://example.com/");
    // The terminal's blocked-app screen appears on activation, without a poll, and replaces the
    // website screen as the second request.
    workspace.activate(terminal);
    ASSERT_EQ(presenter.shown.size(), 2);
    ASSERT_EQ(presenter.shown[1].variant, MacBlockVariant::App);

    chrome->terminated = true;
    workspace.quit(chrome);
    // The ended browser does not take down the app screen that replaced its own, and the terminal
    // is still the one being blocked.
    scheduler.advance(2000);
    EXPECT_TRUE(presenter.isUp);
    EXPECT_EQ(monitor.currentlyBlockingBundleId(), "org.gnome.terminal");
}

TEST_F(ProcessMonitorWebsiteTest, WebsiteScreenIgnoresTheGuardiansSettings)
{
    // None of these guardian settings reach a website screen. Bypass stays allowed and no message
    // or illustration is set.
    monitor.setGuardianFlexibilityMode(QStringLiteral("permanent"));
    monitor.setGuardianMessage(QStringLiteral("Homework first"));
    monitor.setGuardianIllustrationKey(QStringLiteral("ill-owl"));
    monitor.startMonitoring();
    reader.answer("https://shop.example.org/cart");

    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_TRUE(presenter.shown[0].allowBypass);
    EXPECT_EQ(presenter.shown[0].guardianMessage, std::nullopt);
    EXPECT_EQ(presenter.shown[0].illustrationOverride, std::nullopt);
    EXPECT_EQ(presenter.shown[0].category, std::nullopt);
    EXPECT_FALSE(chrome->terminated);
}

TEST_F(ProcessMonitorWebsiteTest, BrowserWithoutANameIsShownAsBrowser)
{
    // An empty display name falls back to the word "Browser" on the screen.
    auto nameless = FakeApplication::make("com.google.chrome", "", "chrome");
    workspace.setFrontmost(nameless);
    monitor.startMonitoring();
    reader.answer("https://example.com/");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].appName, "Browser");
}

TEST_F(ProcessMonitorWebsiteTest, NoBlockedDomainsNoQuestion)
{
    monitor.configure({});
    monitor.startMonitoring();
    // With no blocked domains, five 2 s polls (10000 / 2000) ask the reader nothing.
    scheduler.advance(10000);
    EXPECT_TRUE(reader.queries.isEmpty());
}

TEST_F(ProcessMonitorWebsiteTest, ActivationDoesNotReadTheTab)
{
    monitor.startMonitoring();
    reader.answer("https://news.example.net/");
    // Only polls and the start-up check read the tab. Neither activating nor launching the browser
    // adds a query.
    workspace.activate(chrome);
    workspace.launch(chrome);
    EXPECT_EQ(reader.queries.size(), 1);
}

TEST_F(ProcessMonitorWebsiteTest, QuickBlockStartChecksTheTabAtOnce)
{
    monitor.startMonitoring();
    reader.answer("https://news.example.net/");
    // Starting a quick block runs an immediate check, which raises the query count from 1 to 2.
    monitor.startQuickBlock({}, {"news.example.net"}, 30);
    // The quick block's domains go to the hosts section; the tab check still
    // reads the configured list.
    EXPECT_EQ(reader.queries.size(), 2);
}

TEST_F(ProcessMonitorWebsiteTest, LateAnswerAfterStoppingPutsNothingUp)
{
    monitor.startMonitoring();
    monitor.stopMonitoring();
    // The query was sent before the stop, but its answer arrives after it and puts up nothing.
    reader.answer("https://example.com/");
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(monitor.blockedAppAttempts(), 0);
}

TEST_F(ProcessMonitorWebsiteTest, StopMonitoringClosesTheWebsiteScreen)
{
    monitor.startMonitoring();
    reader.answer("https://example.com/");
    // Stopping takes the website screen down and forgets the blocked domain.
    monitor.stopMonitoring();
    EXPECT_FALSE(presenter.isUp);
    EXPECT_EQ(monitor.lastBlockedDomain(), std::nullopt);
}

} // namespace
