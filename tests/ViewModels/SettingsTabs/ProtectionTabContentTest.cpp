/*
 * Checks ProtectionTabContent::make, which turns a ProtectionTabInput into the texts of the
 * settings protection tab. TextLookup::keys() makes each text read as its own lookup key, so the
 * expected strings can be compared literally. Most tests run a case table under SCOPED_TRACE,
 * covering the status card's count line and dot, the quick block card for sessions whose end lies
 * ahead or behind, the empty state, the websites and Wayland notes, and the browser note. Inputs
 * use designated initialisers, so every field a case leaves out keeps ProtectionTabInput's
 * default.
 */
#include "ViewModels/SettingsTabs/ProtectionTabContent.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

using Content = ProtectionTabContent;

// Fixed instant that every quick-block case measures its time left against; it is also passed as
// now, so no result depends on the real clock.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1714557600);

// Builds a session with the given numbers of distinct app ids and domains, ending secondsLeft
// after kNow; a negative value puts the end in the past. The 15-minute duration is not what the
// card reads: the cases below show the remaining minutes come from expiresAt and now.
QuickBlockSession session(int apps, int sites, qint64 secondsLeft)
{
    QuickBlockSession s;
    for (int i = 0; i < apps; ++i)
        s.bundleIds.insert(QStringLiteral("app%1").arg(i));
    for (int i = 0; i < sites; ++i)
        s.domains.insert(QStringLiteral("site%1.example").arg(i));
    s.expiresAt = kNow.addMSecs(secondsLeft * 1000);
    s.durationMinutes = 15;
    return s;
}

// Every test here renders with key-only texts; a lookup that translated would change every
// expected string.
Content make(const ProtectionTabInput &in)
{
    return Content::make(in, TextLookup::keys());
}

} // namespace

TEST(ProtectionTabContent, StatusCardCountsBlockedApplicationsAndAttempts)
{
    struct Case
    {
        const char *name;
        ProtectionTabInput input;
        const char *countLine;
        Tint dot;
    };
    // The count line is the blocked-application count and the attempt count joined by a middle
    // dot, with the attempts placed under the sites-shielded key. The first case sets only
    // blockedApplications, so the attempts read 0 and the dot stays muted until isMonitoring is
    // true.
    const Case cases[] = {
        {"defaults, not monitoring",
         {.blockedApplications = 8},
         "8 desktop.quickblock.apps \u00B7 0 desktop.menubar.sitesshielded",
         Tint::muted},
        {"monitoring with attempts",
         {.isMonitoring = true, .blockedAttempts = 12, .blockedApplications = 3},
         "3 desktop.quickblock.apps \u00B7 12 desktop.menubar.sitesshielded",
         Tint::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(c.input);
        EXPECT_EQ(content.status.symbol, QLatin1String("terminal"));
        EXPECT_EQ(content.status.title, QLatin1String("desktop.protection.processMonitor"));
        EXPECT_EQ(content.status.countLine, QString::fromUtf8(c.countLine));
        EXPECT_EQ(content.status.dot, c.dot);
    }
}

TEST(ProtectionTabContent, QuickBlockCardWhileTheSessionsEndLiesAhead)
{
    struct Case
    {
        const char *name;
        std::optional<QuickBlockSession> session;
        std::optional<const char *> line;
    };
    // Minutes left are truncated: 90 s reads 1 and 59 s reads 0, and 600 s reads 10. A
    // websites-only session still shows an app count of 0. A session at or past its end gets no
    // card at all, even while the input still carries it.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"90 s left reads 1", session(2, 0, 90), "2 desktop.quickblock.apps \u00B7 1m controller.remaining"},
        {"59 s left reads 0", session(2, 0, 59), "2 desktop.quickblock.apps \u00B7 0m controller.remaining"},
        {"websites only count no application", session(0, 3, 600),
         "0 desktop.quickblock.apps \u00B7 10m controller.remaining"},
        {"at its end", session(2, 0, 0), std::nullopt},
        {"passed, not yet cleared", session(2, 0, -5), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make({.quickBlock = c.session, .now = kNow});
        // ASSERT rather than EXPECT, so a missing card ends this case before the dereference
        // below.
        ASSERT_EQ(content.quickBlock.has_value(), c.line.has_value());
        if (!c.line)
            continue;
        EXPECT_EQ(content.quickBlock->remainingLine, QString::fromUtf8(*c.line));
        EXPECT_EQ(content.quickBlock->title, QLatin1String("desktop.quickBlock.active"));
        EXPECT_EQ(content.quickBlock->endTitle, QLatin1String("desktop.quickBlock.end"));
        EXPECT_EQ(content.quickBlock->symbol, QLatin1String("bolt.fill"));
    }
}

TEST(ProtectionTabContent, EmptyStateOnlyWithoutRules)
{
    // Only ruleCount decides the empty state: 0 shows it with the slashed shield and 1 removes it.
    // The tab's own headings do not depend on rules, so they are checked on the empty one.
    const Content none = make({.ruleCount = 0});
    ASSERT_TRUE(none.empty);
    EXPECT_EQ(*none.empty,
              (Content::EmptyState{"shield.slash", "desktop.protection.noRules", "desktop.protection.noRulesDesc"}));
    EXPECT_FALSE(make({.ruleCount = 1}).empty);
    EXPECT_EQ(none.title, QLatin1String("desktop.protection.title"));
    EXPECT_EQ(none.subtitle, QLatin1String("desktop.protection.subtitle"));
    EXPECT_EQ(none.quickBlockTitle, QLatin1String("desktop.quickBlock.title"));
    EXPECT_EQ(none.addRuleTitle, QLatin1String("desktop.protection.addRule"));
}

// A hosts section that cannot be put in place (the administrator's password
// not given, no prompt shown, the file not writable) leaves websites
// unblocked on this computer: the tab says so and why under the status card,
// whatever else it shows.
TEST(ProtectionTabContent, SaysWhenWebsitesAreNotBlockedOnThisComputer)
{
    // With no hosts problem, websites is the empty string. Each HostsProblem maps to its own key.
    // The last case has no rules and no monitoring but a Wayland limit, and the websites note
    // still shows.
    const struct
    {
        const char *name;
        ProtectionTabInput input;
        const char *expected;
    } cases[] = {
        {"blocked", {.ruleCount = 2, .isMonitoring = true}, ""},
        {"refused",
         {.ruleCount = 2, .isMonitoring = true, .websitesProblem = HostsProblem::passwordNotGiven},
         "desktop.protection.websitesNotBlocked"},
        {"no prompt shown",
         {.ruleCount = 2, .isMonitoring = true, .websitesProblem = HostsProblem::promptNotShown},
         "desktop.protection.websitesPromptNotShown"},
        {"not written",
         {.ruleCount = 2, .isMonitoring = true, .websitesProblem = HostsProblem::writeFailed},
         "desktop.protection.websitesWriteFailed"},
        {"refused, beside a Wayland limit",
         {.nativeWaylandLimit = NativeWaylandLimit::Gnome, .websitesProblem = HostsProblem::passwordNotGiven},
         "desktop.protection.websitesNotBlocked"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make(c.input).websites, QLatin1String(c.expected));
    }
}

TEST(ProtectionTabContent, SaysPlainlyWhenTheSessionHidesNativeWaylandApplicationsAndWhy)
{
    // Each limit maps to its own key and None to the empty string, so an empty check is enough to
    // hide the note.
    const struct
    {
        NativeWaylandLimit limit;
        const char *expected;
    } cases[] = {
        {NativeWaylandLimit::None, ""},
        {NativeWaylandLimit::KdeNeedsMenuEntry, "desktop.protection.waylandLimitKde"},
        {NativeWaylandLimit::Gnome, "desktop.protection.waylandLimit"},
        {NativeWaylandLimit::OtherCompositor, "desktop.protection.waylandLimitOther"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(make({.nativeWaylandLimit = c.limit}).limitation, QLatin1String(c.expected));
    }
}

// The website screen's need is told only where it bites: websites blocked
// and the running browser shut to us. Elsewhere the tab says nothing of it.
TEST(ProtectionTabContent, TheBrowserNoteOnlyWhileBlockedWebsitesMeetABrowserThatCannotBeRead)
{
    using State = BrowserAccess::State;
    // The note carries three texts: the note itself, the label of the control that shows how, and
    // the how-to text.
    const Content::BrowserNote note{"desktop.browserTabs.note", "desktop.browserTabs.showHow",
                                    "desktop.browserTabs.howTo"};
    // Only a website rule together with State::unreadable yields the note. A default BrowserAccess
    // (not looked yet), noBrowser, checking and readable give none. An unreadable browser without
    // a website rule gives none either.
    const struct
    {
        const char *name;
        bool blocksWebsites;
        BrowserAccess access;
        std::optional<Content::BrowserNote> expected;
    } cases[] = {
        {"no website rule, a browser that cannot be read", false, {State::unreadable, "Chromium"}, std::nullopt},
        {"a website rule, not looked yet", true, {}, std::nullopt},
        {"a website rule, no browser", true, {State::noBrowser, {}}, std::nullopt},
        {"a website rule, the browser being asked", true, {State::checking, "Chromium"}, std::nullopt},
        {"a website rule and a browser that reads", true, {State::readable, "Chromium"}, std::nullopt},
        {"a website rule and a browser that cannot be read", true, {State::unreadable, "Chromium"}, note},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make({.browserAccess = c.access, .blocksWebsites = c.blocksWebsites}).browserNote, c.expected);
    }
}
