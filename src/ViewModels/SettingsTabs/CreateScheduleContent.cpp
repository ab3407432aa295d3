/*
 * Derives the schedule editor's display from its input and turns that input into the schedule to
 * save. isClockTime and canCreate are the two checks: make() uses them to mark bad times, to say
 * why Create is off and to set createEnabled, which the model tests before saving. schedule()
 * reads the same input again when Create is pressed.
 */
#include "ViewModels/SettingsTabs/CreateScheduleContent.h"

#include "ViewModels/UserErrorText.h"

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

bool CreateScheduleContent::isClockTime(const QString &text)
{
    // Only exactly five characters with a colon in the middle pass: "7:30" fails on length,
    // "07-30" on the colon.
    if (text.size() != 5 || text.at(2) != u':')
        return false;
    for (const int i : {0, 1, 3, 4}) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    // All four positions are digits here, so toInt cannot fail and only the range is left: "24:00"
    // and "12:60" are refused.
    const int hours = text.left(2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    return hours <= 23 && minutes <= 59;
}

bool CreateScheduleContent::canCreate(const CreateScheduleInput &input)
{
    const bool named = std::any_of(input.name.begin(), input.name.end(), [](QChar c) { return !c.isSpace(); });
    if (!named)
        return false;
    // An always-on schedule is not held back by its times, even when they are invalid.
    if (input.scheduleType == vocab::kScheduleTypeAlways)
        return true;
    return isClockTime(input.startTime) && isClockTime(input.endTime);
}

CreateScheduleContent CreateScheduleContent::make(const CreateScheduleInput &input, const TextLookup &t)
{
    CreateScheduleContent c;
    c.title = t(u"schedule.newSchedule"_s);
    c.namePlaceholder = c.title;
    c.types << TypePill{vocab::kScheduleTypeAlways, t(u"schedule.alwaysOn"_s),
                        input.scheduleType == vocab::kScheduleTypeAlways};
    c.types << TypePill{vocab::kScheduleTypeRecurring, t(u"schedule.recurring"_s),
                        input.scheduleType == vocab::kScheduleTypeRecurring};
    c.showsRecurring = input.scheduleType == vocab::kScheduleTypeRecurring;
    c.fromLabel = t(u"schedule.from"_s);
    c.toLabel = t(u"schedule.to"_s);
    c.startTimeInvalid = !isClockTime(input.startTime);
    c.endTimeInvalid = !isClockTime(input.endTime);
    const bool named = std::any_of(input.name.begin(), input.name.end(), [](QChar ch) { return !ch.isSpace(); });
    // A fresh editor's empty name is not flagged until the user has typed into the field.
    if (input.nameEdited && !named)
        c.nameProblem = t(u"schedule.nameRequired"_s);
    // The invalid flags are set for either type, but the message only appears while the times are
    // on screen.
    if (c.showsRecurring && (c.startTimeInvalid || c.endTimeInvalid))
        c.timeProblem = t(u"schedule.invalidTime"_s);
    c.cancelTitle = t(u"common.cancel"_s);
    if (input.isCreating) {
        c.createTitle = t(u"common.creating"_s);
    } else {
        c.createTitle = t(u"schedule.create"_s);
        c.createSymbol = u"checkmark"_s;
    }
    c.createEnabled = !input.isCreating && canCreate(input);
    // While a save is in flight the previous failure is hidden.
    c.failure = input.isCreating ? std::exception_ptr() : input.failure;
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

BlockSchedule CreateScheduleContent::schedule(const CreateScheduleInput &input, const QString &id,
                                              const QString &timeZone)
{
    BlockSchedule s;
    s.id = id;
    s.name = input.name;
    s.scheduleType = input.scheduleType;
    if (input.scheduleType != vocab::kScheduleTypeAlways) {
        // The set has no order, so indexes are sorted, and any outside kDayCodes are dropped: {4,
        // 0, 2} gives the codes at positions 0, 2 and 4.
        QList<int> indexes(input.selectedDays.begin(), input.selectedDays.end());
        std::sort(indexes.begin(), indexes.end());
        QList<QString> days;
        for (const int index : indexes) {
            if (index >= 0 && index < int(vocab::kDayCodes.size()))
                days << QString(vocab::kDayCodes[size_t(index)]);
        }
        s.days = days;
        s.startTime = input.startTime;
        s.endTime = input.endTime;
    }
    // An always-on schedule keeps BlockSchedule's own days and times; every schedule gets a time
    // zone, "UTC" when none is given, and starts enabled.
    s.timezone = timeZone.isEmpty() ? u"UTC"_s : timeZone;
    s.enabled = true;
    return s;
}

} // namespace qm
