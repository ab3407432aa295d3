/*
 * Turns a ProtectionTabInput into the protection tab's header, status card, notes, quick block
 * card and empty state, with all words looked up through TextLookup. Each optional part hangs on
 * its own input condition, and make reads only its arguments and keeps no state, so the same input
 * always gives the same content.
 */
#include "ViewModels/SettingsTabs/ProtectionTabContent.h"

#include "ViewModels/Shared/TimeLeft.h"

namespace qm {

namespace {

// A middle dot with a space either side, joining the two halves of the count lines.
const QString kSeparator = QStringLiteral(" \u00B7 ");

// Turns a Latin-1 key into the looked-up text.
QString text(const TextLookup &t, const char *key)
{
    return t(QString::fromLatin1(key));
}

} // namespace

ProtectionTabContent ProtectionTabContent::make(const ProtectionTabInput &in, const TextLookup &t)
{
    ProtectionTabContent c;
    c.title = text(t, trKey("desktop.protection.title"));
    c.subtitle = text(t, trKey("desktop.protection.subtitle"));
    c.quickBlockTitle = text(t, trKey("desktop.quickBlock.title"));
    c.addRuleTitle = text(t, trKey("desktop.protection.addRule"));

    // Lower-cased once and shared by the status and quick block lines, as in "8 apps · 3 blocked
    // attempts".
    const QString apps = text(t, trKey("desktop.quickBlock.apps")).toLower();
    // The dot is in the success colour while the monitor runs and muted otherwise.
    c.status = StatusCard{QStringLiteral("terminal"), text(t, trKey("desktop.protection.processMonitor")),
                          QString::number(in.blockedApplications) + u' ' + apps + kSeparator
                              + QString::number(in.blockedAttempts) + u' '
                              + text(t, trKey("desktop.menuBar.sitesShielded")).toLower(),
                          in.isMonitoring ? Tint::success : Tint::muted};

    // Each limit has its own text; None leaves the limitation empty, so nothing shows under the
    // status card.
    switch (in.nativeWaylandLimit) {
    case NativeWaylandLimit::None:
        break;
    case NativeWaylandLimit::KdeNeedsMenuEntry:
        c.limitation = text(t, trKey("desktop.protection.waylandLimitKde"));
        break;
    case NativeWaylandLimit::Gnome:
        c.limitation = text(t, trKey("desktop.protection.waylandLimit"));
        break;
    case NativeWaylandLimit::OtherCompositor:
        c.limitation = text(t, trKey("desktop.protection.waylandLimitOther"));
        break;
    }

    // Each hosts problem has its own words; none leaves the websites line empty.
    switch (in.websitesProblem) {
    case HostsProblem::none:
        break;
    case HostsProblem::passwordNotGiven:
        c.websites = text(t, trKey("desktop.protection.websitesNotBlocked"));
        break;
    case HostsProblem::promptNotShown:
        c.websites = text(t, trKey("desktop.protection.websitesPromptNotShown"));
        break;
    case HostsProblem::writeFailed:
        c.websites = text(t, trKey("desktop.protection.websitesWriteFailed"));
        break;
    }

    // The tab is where every visit goes: what no rule needs, or a browser
    // that reads already has, would only push the rules down.
    if (in.blocksWebsites && in.browserAccess.state == BrowserAccess::State::unreadable) {
        // The note's text has its browser placeholder filled with the running browser's name.
        c.browserNote = BrowserNote{
            t(QString::fromLatin1(trKey("desktop.browserTabs.note")),
              {{QStringLiteral("browser"), in.browserAccess.browserName}}),
            text(t, trKey("desktop.browserTabs.showHow")),
            text(t, trKey("desktop.browserTabs.howTo")),
        };
    }

    // A session past its end that the monitor has not cleared yet is over.
    if (in.quickBlock && in.now < in.quickBlock->expiresAt) {
        // The whole minutes left are kept on the card as a number as well as in its line.
        const qint64 minutes = quickBlockMinutesLeft(*in.quickBlock, in.now);
        // Only applications are counted: the session's sites are not.
        c.quickBlock = QuickBlockCard{QStringLiteral("bolt.fill"), text(t, trKey("desktop.quickBlock.active")),
                                      QString::number(in.quickBlock->bundleIds.size()) + u' ' + apps + kSeparator
                                          + QString::number(minutes) + QStringLiteral("m ")
                                          + text(t, trKey("controller.remaining")).toLower(),
                                      text(t, trKey("desktop.quickBlock.end")), minutes};
    }

    // The empty state shows only when the rule count is zero; any rule at all hides it.
    if (in.ruleCount == 0)
        c.empty = EmptyState{QStringLiteral("shield.slash"), text(t, trKey("desktop.protection.noRules")),
                             text(t, trKey("desktop.protection.noRulesDesc"))};
    return c;
}

} // namespace qm
