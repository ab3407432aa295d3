#pragma once

#include "Services/TextLookup.h"

#include <QList>
#include <QString>

namespace qm {

// What the streak introduction shows: the title beside the flame, and the
// ladder of the seven milestones with their pictures, names and days.
struct StreakIntroContent
{
    struct Milestone
    {
        QString illustration;
        QString name;
        int days = 0;
        // "7 days".
        QString daysText;
        bool operator==(const Milestone &) const = default;
    };

    QString title;
    QString subtitle;
    QList<Milestone> milestones;
    QString continueTitle;

    static StreakIntroContent make(const TextLookup &text);
};

} // namespace qm
