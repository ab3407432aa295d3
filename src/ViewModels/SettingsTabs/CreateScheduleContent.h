#pragma once

#include "Models/BlockSchedule.h"
#include "Models/Vocabulary.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What the schedule editor's user has chosen so far.
struct CreateScheduleInput
{
    QString name;
    QString scheduleType = vocab::kScheduleEditorDefaultType;
    // Weekday indexes, 0 = Monday.
    QSet<int> selectedDays = {0, 1, 2, 3, 4};
    QString startTime = vocab::kScheduleEditorDefaultStart;
    QString endTime = vocab::kScheduleEditorDefaultEnd;
    // The name was typed in (a fresh editor's empty name is no mistake yet).
    bool nameEdited = false;
    // From Create until the backend has answered.
    bool isCreating = false;
    // Why the last Create failed; cleared by the next one.
    std::exception_ptr failure;
};

// What the schedule editor shows, and the schedule it makes.
struct CreateScheduleContent
{
    struct TypePill
    {
        QString value;
        QString label;
        bool selected = false;
        friend bool operator==(const TypePill &, const TypePill &) = default;
    };

    QString title;
    QString namePlaceholder;
    QList<TypePill> types;
    // Days and times, only for a recurring schedule.
    bool showsRecurring = true;
    QString fromLabel;
    QString toLabel;
    // A time that is no 24-hour "HH:MM" is marked.
    bool startTimeInvalid = false;
    bool endTimeInvalid = false;
    // Why Create stays off, said under the field at fault.
    std::optional<QString> nameProblem;
    std::optional<QString> timeProblem;
    QString cancelTitle;
    QString createTitle;
    // Empty while creating.
    QString createSymbol;
    bool createEnabled = false;
    // Shown above the buttons: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const CreateScheduleContent &, const CreateScheduleContent &) = default;

    static CreateScheduleContent make(const CreateScheduleInput &input, const TextLookup &t);

    // "00:00" to "23:59", two digits each.
    static bool isClockTime(const QString &text);
    // A name with a visible character and, when recurring, both times as
    // clock times; an end before the start runs over midnight.
    static bool canCreate(const CreateScheduleInput &input);

    // The schedule Create sends: days in weekday order, name as typed.
    static BlockSchedule schedule(const CreateScheduleInput &input, const QString &id, const QString &timeZone);
};

} // namespace qm
