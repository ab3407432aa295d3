#include "Services/BrowserTabCheck.h"

#include "Platform/UnreadableBrowserTabReader.h"

#include "support/FakeBrowserTabReader.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// --- Host matching ------------------------------------------------------------

struct MatchCase
{
    const char *host;
    QSet<QString> blocked;
    std::optional<QString> expected;
};

TEST(BrowserHostMatch, WalksUpTheLabels)
{
    const MatchCase cases[] = {
        {"example.com", {"example.com"}, "example.com"},
        {"www.example.com", {"example.com"}, "example.com"},
        {"a.b.c.example.com", {"example.com"}, "example.com"},
        // The same letters without a dot boundary are another site.
        {"notexample.com", {"example.com"}, std::nullopt},
        {"wwwexample.com", {"example.com"}, std::nullopt},
        {"example.com.evil.net", {"example.com"}, std::nullopt},
        {"example.co", {"example.com"}, std::nullopt},
        {"com", {"example.com"}, std::nullopt},
        {"example.com", {}, std::nullopt},
        {"localhost", {"localhost"}, "localhost"},
        // A blocked parent and a blocked child: the more specific one decides,
        // whatever order the set keeps them in.
        {"www.example.com", {"example.com", "www.example.com"}, "www.example.com"},
        {"m.www.example.com", {"www.example.com", "example.com"}, "www.example.com"},
        {"mail.example.com", {"example.com", "www.example.com"}, "example.com"},
        // A blocked top-level label blocks everything below it.
        {"shop.example.xyz", {"xyz", "other.org"}, "xyz"},
        // An empty entry in the list never matches.
        {"example.com", {""}, std::nullopt},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(BrowserTabCheck::matchBlockedDomain(QString::fromLatin1(c.host), c.blocked), c.expected);
    }
}

TEST(BrowserHostMatch, HostOfAddress)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"HTTPS://WWW.Example.COM/Some/Path?Q=1#Top", "www.example.com"},
        {"https://user:secret@shop.example.com:8443/cart", "shop.example.com"},
        // The fully qualified form names the same site.
        {"https://example.com./", "example.com"},
        {"http://[::1]:8080/", "::1"},
        {"about:blank", std::nullopt},
        // The browser's own pages name a "host" that is no site.
        {"chrome://new-tab-page/", std::nullopt},
        {"chrome://settings/privacy", std::nullopt},
        {"file:///home/user/page.html", std::nullopt},
        {"example.com", std::nullopt},
        {"", std::nullopt},
        {"http://exa mple.com/", std::nullopt},
    };
    for (const auto &[address, host] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(BrowserTabCheck::hostOfAddress(QString::fromLatin1(address)), host);
    }
}

// --- The browser table --------------------------------------------------------

TEST(BrowserTable, CommandsOfTheWatchedBrowsers)
{
    const QString current = QStringLiteral(" to get URL of current tab of front window");
    const QString active = QStringLiteral(" to get URL of active tab of front window");
    const std::pair<const char *, QString> cases[] = {
        {"com.apple.safari", "tell application \"Safari\"" + current},
        {"com.google.chrome", "tell application \"Google Chrome\"" + active},
        {"com.brave.browser", "tell application \"Brave Browser\"" + active},
        {"com.microsoft.edgemac", "tell application \"Microsoft Edge\"" + active},
        {"com.vivaldi.vivaldi", "tell application \"Vivaldi\"" + active},
        // Recognised, never asked.
        {"org.mozilla.firefox", {}},
        {"com.operasoftware.opera", {}},
        {"company.thebrowser.browser", {}},
        // The same browsers under their Linux desktop-entry ids; there
        // Firefox is read as well (from its address field, like the rest).
        {"chromium", "tell application \"Chromium\"" + active},
        {"chromium-browser", "tell application \"Chromium\"" + active},
        {"org.chromium.chromium", "tell application \"Chromium\"" + active},
        {"google-chrome", "tell application \"Google Chrome\"" + active},
        {"brave-browser", "tell application \"Brave Browser\"" + active},
        {"microsoft-edge", "tell application \"Microsoft Edge\"" + active},
        {"vivaldi-stable", "tell application \"Vivaldi\"" + active},
        {"firefox", "tell application \"Firefox\"" + active},
        {"firefox-esr", "tell application \"Firefox\"" + active},
        {"opera", {}},
    };
    for (const auto &[identity, command] : cases) {
        SCOPED_TRACE(identity);
        const WatchedBrowser *browser = BrowserTabCheck::watchedBrowser(QString::fromLatin1(identity));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(BrowserTabCheck::commandFor(*browser), command);
    }
    EXPECT_NE(BrowserTabCheck::watchedBrowser(u"Com.Google.Chrome"), nullptr);
    EXPECT_EQ(BrowserTabCheck::watchedBrowser(u"org.gnome.terminal"), nullptr);
    EXPECT_EQ(BrowserTabCheck::watchedBrowser(u"chrome"), nullptr);
}

TEST(BrowserTable, IdentitiesAreLowerCaseAndUnique)
{
    QSet<QString> seen;
    for (const WatchedBrowser &browser : BrowserTabCheck::watchedBrowsers()) {
        const QString identity(browser.identity);
        EXPECT_EQ(identity, identity.toLower());
        EXPECT_FALSE(seen.contains(identity)) << identity.toStdString();
        seen.insert(identity);
    }
}

// --- Reading the tab ----------------------------------------------------------

class BrowserTabCheckTest : public ::testing::Test
{
protected:
    BrowserTabCheckTest()
    {
        QObject::connect(&check, &BrowserTabCheck::blockedDomainFound, &check,
                         [this](const QString &domain, const QString &host, const std::optional<QString> &category,
                                const CheckedTab &tab) {
                             found << Found{domain, host, category, tab.browser};
                         });
        QObject::connect(&check, &BrowserTabCheck::noBlockedDomainFound, &check, [this] { ++nothingFound; });
        workspace.setFrontmost(chrome);
    }

    void runCheck(const RunningApplicationPtr &app) { check.checkBrowserURL(app, blocked, categories); }

    struct Found
    {
        QString domain;
        QString host;
        std::optional<QString> category;
        RunningApplicationPtr browser;
    };

    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    FakeBrowserTabReader reader;
    BrowserTabCheck check{workspace, reader, scheduler};
    QSet<QString> blocked{"example.com", "videos.example.net"};
    QHash<QString, QString> categories{{"example.com", "social_media"}};

    FakeApplicationPtr chrome = FakeApplication::make("google-chrome", "Google Chrome", "chrome");
    // The Flatpak Firefox, under the platform's Firefox id: never asked.
    FakeApplicationPtr firefox = FakeApplication::make("org.mozilla.firefox", "Firefox", "firefox");
    FakeApplicationPtr editor = FakeApplication::make("org.example.editor", "Editor", "editor");

    QList<Found> found;
    int nothingFound = 0;
};

TEST_F(BrowserTabCheckTest, ReportsTheBlockedDomainAndItsCategory)
{
    workspace.frontTitle = "Feed - Google Chrome";
    runCheck(chrome);
    ASSERT_EQ(reader.queries.size(), 1);
    EXPECT_EQ(reader.queries[0].applicationName, "Google Chrome");
    EXPECT_EQ(reader.queries[0].command, "tell application \"Google Chrome\" to get URL of active tab of front window");
    EXPECT_EQ(reader.queries[0].application, chrome);
    // The reader tells the browser's front window by the desktop's title.
    EXPECT_EQ(reader.queries[0].frontWindowTitle, "Feed - Google Chrome");
    EXPECT_TRUE(check.isReading());

    reader.answer("https://WWW.Example.com/Feed/Today");
    EXPECT_FALSE(check.isReading());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].domain, "example.com"); // the listed domain, not the host
    EXPECT_EQ(found[0].host, "www.example.com");
    EXPECT_EQ(found[0].category, "social_media");
    EXPECT_EQ(found[0].browser, chrome);
    EXPECT_EQ(nothingFound, 0);

    // A domain without a stored category.
    runCheck(chrome);
    reader.answer("https://videos.example.net/watch");
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].domain, "videos.example.net");
    EXPECT_EQ(found[1].category, std::nullopt);
}

TEST_F(BrowserTabCheckTest, WhatEachAnswerLeadsTo)
{
    struct Case
    {
        const char *name;
        std::optional<QString> address;
        int found;
        int nothingFound;
    };
    const Case cases[] = {
        {"blocked site", "https://example.com/", 1, 0},
        {"another site", "https://news.example.org/", 0, 1},
        {"same letters, no dot boundary", "https://notexample.com/", 0, 1},
        // The tab could not be read: nothing is known, nothing is said.
        {"no address", std::nullopt, 0, 0},
        {"no host", "about:blank", 0, 0},
        {"the browser's own page", "chrome://new-tab-page/", 0, 0},
        {"no URL", "not a url", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        found.clear();
        nothingFound = 0;
        runCheck(chrome);
        reader.answer(c.address);
        EXPECT_EQ(found.size(), c.found);
        EXPECT_EQ(nothingFound, c.nothingFound);
        EXPECT_FALSE(check.isReading());
    }
}

TEST_F(BrowserTabCheckTest, OnlyWatchedBrowsersWithACommandAreAsked)
{
    runCheck(editor);
    runCheck(firefox);
    runCheck(FakeApplication::make("", "Unknown", "unknown"));
    runCheck(nullptr);
    EXPECT_TRUE(reader.queries.isEmpty());
    EXPECT_FALSE(check.isReading());
}

TEST_F(BrowserTabCheckTest, AtMostOneReadInFlight)
{
    runCheck(chrome);
    // The browser is slow: the polls that follow do not queue more reads.
    runCheck(chrome);
    runCheck(chrome);
    EXPECT_EQ(reader.queries.size(), 1);

    reader.answer("https://example.com/");
    EXPECT_EQ(found.size(), 1);

    runCheck(chrome);
    EXPECT_EQ(reader.queries.size(), 2);
}

TEST_F(BrowserTabCheckTest, AReadThatTakesTooLongIsGivenUp)
{
    runCheck(chrome);
    scheduler.advance(BrowserTabCheck::kReadTimeout.count() - 1);
    EXPECT_TRUE(check.isReading());
    runCheck(chrome);
    EXPECT_EQ(reader.queries.size(), 1);

    scheduler.advance(1);
    EXPECT_FALSE(check.isReading());

    // The next check asks again; the late answer to the first read is
    // ignored and does not end the second.
    runCheck(chrome);
    EXPECT_EQ(reader.queries.size(), 2);
    reader.answer("https://example.com/");
    EXPECT_TRUE(found.isEmpty());
    EXPECT_TRUE(check.isReading());
    reader.answer("https://example.com/");
    EXPECT_EQ(found.size(), 1);
}

TEST_F(BrowserTabCheckTest, AnAnswerForABrowserNoLongerInFrontIsDropped)
{
    runCheck(chrome);
    workspace.setFrontmost(editor);
    reader.answer("https://example.com/");
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(nothingFound, 0);
    EXPECT_FALSE(check.isReading());

    // Nothing in front at all.
    workspace.setFrontmost(chrome);
    runCheck(chrome);
    workspace.setFrontmost(nullptr);
    reader.answer("https://news.example.org/");
    EXPECT_EQ(nothingFound, 0);

    // Another process of the same browser is another window of tabs.
    auto otherChrome = FakeApplication::make("google-chrome", "Google Chrome", "chrome");
    workspace.setFrontmost(chrome);
    runCheck(chrome);
    workspace.setFrontmost(otherChrome);
    reader.answer("https://example.com/");
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(BrowserTabCheckTest, ListsAreTakenAsTheyWereWhenTheCheckStarted)
{
    runCheck(chrome);
    blocked.clear();
    categories.clear();
    reader.answer("https://example.com/");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].category, "social_media");
}

TEST_F(BrowserTabCheckTest, CancelledReadIsIgnored)
{
    runCheck(chrome);
    check.cancel();
    EXPECT_FALSE(check.isReading());
    reader.answer("https://example.com/");
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(BrowserTabCheckTest, TheLinuxReaderAnswersNoAddressAtOnce)
{
    UnreadableBrowserTabReader unreadable;
    check.setReader(unreadable);
    runCheck(chrome);
    EXPECT_FALSE(check.isReading());
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(nothingFound, 0);
    EXPECT_EQ(scheduler.activeTimers(), 0);
}

} // namespace
