#pragma once

#include "Models/BlockSchedule.h"
#include "Services/TextLookup.h"

#include <QString>

#include <optional>

namespace qm {

// What a schedule row shows: its name, the days and times, the number of
// rules it holds and whether it is active. The schedule tab's row joins the
// two times with an arrow, the dashboard's compact row with a hyphen.
struct ScheduleRowContent
{
    static inline const QString kDetailSeparator = QStringLiteral(" \u2192 ");
    static inline const QString kCompactSeparator = QStringLiteral(" - ");

    QString id;
    QString name;
    QString subtitle;
    // "3 active rules" when the schedule holds rules.
    std::optional<QString> rulesLine;
    bool enabled = false;
    QString badge;

    friend bool operator==(const ScheduleRowContent &, const ScheduleRowContent &) = default;

    static ScheduleRowContent make(const BlockSchedule &schedule, const QString &separator, const TextLookup &t);

    // "24/7 — Always on" for an always-on schedule; otherwise the days as
    // stored, then the times, joined by " · ", each part only when present.
    static QString subtitleOf(const BlockSchedule &schedule, const QString &separator, const TextLookup &t);
};

} // namespace qm
