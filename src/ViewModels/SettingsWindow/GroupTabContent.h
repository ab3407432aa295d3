#pragma once

#include "Models/GroupDashboardEntry.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>

#include <array>
#include <exception>
#include <optional>

namespace qm {

// One member's card on the group board: the initial on the avatar, the
// name, the role and three figures.
struct GroupMemberCardContent
{
    struct Stat
    {
        QString icon;
        QString value;
        Tint tint = Tint::secondary;
    };

    QString id;
    QString initial;
    QString name;
    QString role;
    std::array<Stat, 3> stats;

    static GroupMemberCardContent make(const GroupDashboardEntry &entry, const TextLookup &t);
    // Today's screen time: "59m", "1h 0m", "2h 5m".
    static QString screenTime(qint64 minutes);
};

// What the group tab shows: the placeholder while the board loads, then the
// cards in the backend's order or the empty state; a failed load shows the
// failure and a retry, never the empty state (which would tell the user the
// group has no members).
struct GroupTabContent
{
    enum class Phase { loading, loaded, failed };

    struct Input
    {
        QList<GroupDashboardEntry> members;
        Phase phase = Phase::loading;
        std::exception_ptr error;
    };

    QString title;
    // Only while there are members to show.
    QString countText;
    bool showsPlaceholder = true;
    bool showsEmptyState = false;
    QString emptyTitle;
    QString emptyText;
    // The failure of the last load, and the banner's words for it.
    std::exception_ptr error;
    std::optional<QString> errorText;
    QString retryTitle;
    QList<GroupMemberCardContent> cards;

    static GroupTabContent make(const Input &input, const TextLookup &t);
};

} // namespace qm
