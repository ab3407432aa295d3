#pragma once

#include "Models/BlockSchedule.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/ScheduleRowContent.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What the schedule tab shows: its header, then either the empty state or
// one row per schedule in the store's order, and the last failed deletion.
struct ScheduleTabContent
{
    QString title;
    QString newScheduleTitle;
    bool showsEmpty = true;
    QString emptyTitle;
    QString emptyDescription;
    QList<ScheduleRowContent> rows;
    // The question before a deletion.
    QString deleteTitle;
    QString deleteMessage;
    // The confirmation's buttons; Delete also names the trash buttons.
    QString confirmCancelText;
    QString confirmDeleteText;
    // Shown on the tab: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const ScheduleTabContent &, const ScheduleTabContent &) = default;

    static ScheduleTabContent make(const QList<BlockSchedule> &schedules, const std::exception_ptr &failure,
                                   const TextLookup &t);
};

} // namespace qm
