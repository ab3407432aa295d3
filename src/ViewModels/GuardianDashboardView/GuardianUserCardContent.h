#pragma once

#include "Models/ControlledUserSummary.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace qm {

// What the header row of one controlled user's card shows: who they are,
// whether they are online, their mode as the last load gave it and up to
// three figures for today. Pure: made from the summary and the time.
struct GuardianUserCardContent
{
    struct MiniStat
    {
        QString icon;
        QString value;
        Tint tint = Tint::accent;
        bool operator==(const MiniStat &) const = default;
    };

    QString id;
    QString initial;
    QString name;
    QString badgeText;
    Tint badgeTint = Tint::success;
    bool online = false;
    QString statusLine;
    QList<MiniStat> miniStats;

    bool operator==(const GuardianUserCardContent &) const = default;

    // `casing` upper-cases the initial by the rules of the user's language.
    static GuardianUserCardContent make(const ControlledUserSummary &user, const QDateTime &now, const TextLookup &t,
                                        const QLocale &casing = QLocale::c());

    // How long ago `at` was, in whole minutes, hours or days, the unit's text
    // right after the number; under a minute (or in the future) "today".
    static QString timeAgo(const std::optional<QDateTime> &at, const QDateTime &now, const TextLookup &t);
    // 45m, 2h, 1h 30m.
    static QString formatMinutes(qint64 minutes);
};

} // namespace qm
