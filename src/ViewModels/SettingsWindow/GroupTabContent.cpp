/*
 * Builds the group board's content from the board's load phase. The placeholder, the empty state,
 * the error banner and the cards each show only in their own phase. Each member becomes a card
 * with an initial, a name, a role label and three figures: the streak, the active rules and
 * today's screen time.
 */
#include "ViewModels/SettingsWindow/GroupTabContent.h"

#include "Platform/Text.h"
#include "ViewModels/UserErrorText.h"

#include <QStringList>

namespace qm {

using namespace Qt::Literals::StringLiterals;

QString GroupMemberCardContent::screenTime(qint64 minutes)
{
    // Hours and remaining minutes from 60 on: 60 gives "1h 0m", 125 gives "2h 5m". Below that it
    // is minutes only, so 59 gives "59m".
    if (minutes >= 60)
        return u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60);
    return u"%1m"_s.arg(minutes);
}

GroupMemberCardContent GroupMemberCardContent::make(const GroupDashboardEntry &entry, const TextLookup &t)
{
    GroupMemberCardContent card;
    card.id = entry.userId;
    // A present but empty name gives an empty circle, not the question mark.
    card.initial = firstGraphemeUpperCased(entry.displayName.value_or(u"?"_s));
    // A member without a name shows the not-found text instead.
    card.name = entry.displayName ? *entry.displayName : t(u"errors.notFound"_s);
    // Only the roles the tables name: any other key from the backend would
    // show as the key itself.
    static const QStringList kKnownRoles{u"owner"_s, u"admin"_s, u"member"_s};
    // "admin" looks up "groups.roles.admin"; an unknown role such as "guest" looks up
    // "groups.roles.other".
    card.role = kKnownRoles.contains(entry.role) ? t(u"groups.roles."_s + entry.role) : t(u"groups.roles.other"_s);
    card.stats = {{
        {u"flame"_s, u"%1d"_s.arg(entry.streak), Tint::streakFire},
        {u"lock.shield"_s, QString::number(entry.activeRules), Tint::accent},
        {u"iphone"_s, screenTime(entry.screenTimeToday), Tint::secondary},
    }};
    return card;
}

GroupTabContent GroupTabContent::make(const Input &input, const TextLookup &t)
{
    GroupTabContent content;
    content.title = t(u"groups.title"_s);
    // The placeholder shows only while loading. A failed load shows neither the placeholder nor
    // the empty state.
    content.showsPlaceholder = input.phase == Phase::loading;
    const bool loaded = input.phase == Phase::loaded;
    if (loaded && !input.members.isEmpty())
        content.countText = t(u"leaderboard.friends"_s, {{u"count"_s, QString::number(input.members.size())}});
    content.showsEmptyState = loaded && input.members.isEmpty();
    content.emptyTitle = content.title;
    content.emptyText = t(u"devices.noDevicesDesc"_s);
    // The error is taken only in the failed phase, so an error left in the input never shows
    // beside loaded cards.
    content.error = input.phase == Phase::failed ? input.error : nullptr;
    if (content.error)
        content.errorText = userErrorText(content.error, t);
    content.retryTitle = t(u"common.retry"_s);
    // Cards are built only once loaded, so members handed in with another phase are never shown.
    if (loaded) {
        for (const GroupDashboardEntry &entry : input.members)
            content.cards.append(GroupMemberCardContent::make(entry, t));
    }
    return content;
}

} // namespace qm
