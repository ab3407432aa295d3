/*
 * Turns one controlled user's summary and the current time into the texts, tints and figures of
 * the card's header row. Every word is looked up through the TextLookup. No state is kept between
 * calls, so the same summary, time and lookup always give equal content.
 */
#include "ViewModels/GuardianDashboardView/GuardianUserCardContent.h"

#include "Models/Vocabulary.h"
#include "Platform/Text.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const TextLookup &t, const char *key)
{
    // The keys are Latin-1 literals, widened to QString for the lookup.
    return t(QString::fromLatin1(key));
}

} // namespace

GuardianUserCardContent GuardianUserCardContent::make(const ControlledUserSummary &user, const QDateTime &now,
                                                      const TextLookup &t, const QLocale &casing)
{
    GuardianUserCardContent c;
    c.id = user.id;
    // With no display name, the initial is taken from "?" and the name falls back to the not-found
    // text.
    c.initial = firstGraphemeUpperCased(user.displayName.value_or(u"?"_s), casing);
    c.name = user.displayName ? *user.displayName : text(t, trKey("errors.notFound"));
    // Only the exact word is permanent: anything else the backend sends is
    // shown as the mode that can be left.
    const bool permanent
        = user.flexibilityMode.value_or(QString(vocab::kFlexibilityFlexible)) == vocab::kFlexibilityPermanent;
    // A missing mode counts as flexible, so it gets the flexible label and the success tint.
    c.badgeText = permanent ? text(t, trKey("desktop.guardian.permanentLabel"))
                            : text(t, trKey("desktop.guardian.flexibleLabel"));
    c.badgeTint = permanent ? Tint::danger : Tint::success;
    c.online = user.isOnline;
    c.statusLine = user.isOnline ? text(t, trKey("controller.onlineNow"))
                                 : text(t, trKey("time.lastUpdated")) + u' ' + timeAgo(user.lastActiveAt, now, t);
    c.miniStats.append({u"clock"_s, formatMinutes(user.screenTimeToday), Tint::accent});
    c.miniStats.append({u"flame"_s, QString::number(user.streak) + u'd', Tint::streakFire});
    // The row therefore holds two figures, or three when at least one task is pending.
    if (user.pendingTasks >= 1)
        c.miniStats.append({u"checkmark.circle"_s, QString::number(user.pendingTasks), Tint::warning});
    return c;
}

QString GuardianUserCardContent::timeAgo(const std::optional<QDateTime> &at, const QDateTime &now, const TextLookup &t)
{
    if (!at)
        return {};
    // Positive while `at` lies in the past; a future time gives a negative count and lands in the
    // first branch.
    const qint64 seconds = at->secsTo(now);
    if (seconds <= 59)
        return text(t, trKey("time.today"));
    // Whole units by integer division: 150 seconds gives 2 minutes, 7199 gives 1 hour and 90000
    // gives 1 day.
    if (seconds < 3600)
        return QString::number(seconds / 60) + text(t, trKey("time.mAgo"));
    if (seconds < 86400)
        return QString::number(seconds / 3600) + text(t, trKey("time.hAgo"));
    return QString::number(seconds / 86400) + text(t, trKey("time.dAgo"));
}

QString GuardianUserCardContent::formatMinutes(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + u'h';
    // For example, 90 gives "1h 30m", while 120 gives "2h" in the branch above.
    return QString::number(minutes / 60) + u"h "_s + QString::number(minutes % 60) + u'm';
}

} // namespace qm
