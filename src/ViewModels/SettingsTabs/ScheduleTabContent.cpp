/*
 * Assembles what the schedule tab shows from the store's schedules and the last deletion failure,
 * with one detail row per schedule using the arrow separator.
 */
#include "ViewModels/SettingsTabs/ScheduleTabContent.h"

#include "ViewModels/UserErrorText.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

ScheduleTabContent ScheduleTabContent::make(const QList<BlockSchedule> &schedules, const std::exception_ptr &failure,
                                            const TextLookup &t)
{
    ScheduleTabContent c;
    c.title = t(u"schedule.title"_s);
    c.newScheduleTitle = t(u"schedule.newSchedule"_s);
    // The empty texts are filled even when rows exist; showsEmpty alone decides which of the two
    // the view uses.
    c.showsEmpty = schedules.isEmpty();
    c.emptyTitle = t(u"schedule.noSchedules"_s);
    c.emptyDescription = t(u"schedule.noSchedulesDesc"_s);
    for (const BlockSchedule &schedule : schedules)
        c.rows << ScheduleRowContent::make(schedule, ScheduleRowContent::kDetailSeparator, t);
    c.deleteTitle = t(u"blocks.deleteSchedule"_s);
    c.deleteMessage = t(u"schedule.noSchedulesDesc"_s);
    c.confirmCancelText = t(u"common.cancel"_s);
    c.confirmDeleteText = t(u"common.delete"_s);
    c.failure = failure;
    // A null failure leaves failureText absent, so a content made after a success carries no error
    // line.
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

} // namespace qm
