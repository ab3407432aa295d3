/*
 * Checks CreateScheduleContent, which derives the new-schedule editor's state from a
 * CreateScheduleInput, and CreateScheduleContent::schedule, which builds the schedule that create
 * sends. Per the cases, create needs a name with visible characters and, for recurring schedules
 * only, start and end times in two-digit HH:MM form, and it is off while creating. Encoded
 * schedules list the days by weekday name, Monday first, leave out days and times for always-on
 * schedules, and use UTC for an empty zone name. The last test checks the messages shown under the
 * name and time fields.
 */
#include "ViewModels/SettingsTabs/CreateScheduleContent.h"

#include "Models/Json.h"
#include "support/CaseNames.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using Content = CreateScheduleContent;

TEST(CreateScheduleContent, NewEditorIsRecurringMondayToFridayNineToFiveAndCannotCreate)
{
    const CreateScheduleInput in;
    // Days are numbered from 0, Monday, so 0 to 4 is Monday to Friday, as the "days" lists below
    // confirm.
    EXPECT_EQ(in.selectedDays, (QSet<int>{0, 1, 2, 3, 4}));
    const Content c = Content::make(in, TextLookup::keys());
    EXPECT_EQ(c.title, u"schedule.newSchedule"_s);
    // The name placeholder is the same text as the title.
    EXPECT_EQ(c.namePlaceholder, c.title);
    ASSERT_EQ(c.types.size(), 2);
    EXPECT_EQ(c.types[0].value, u"always"_s);
    // types[0] is "always", so a new editor is recurring.
    EXPECT_FALSE(c.types[0].selected);
    EXPECT_TRUE(c.types[1].selected);
    EXPECT_TRUE(c.showsRecurring);
    EXPECT_FALSE(c.startTimeInvalid);
    EXPECT_FALSE(c.endTimeInvalid);
    EXPECT_FALSE(c.createEnabled);
    EXPECT_EQ(c.createTitle, u"schedule.create"_s);
    EXPECT_EQ(c.createSymbol, u"checkmark"_s);
}

struct CreateCase
{
    const char *name;
    const char *typed;
    const char *type;
    const char *start;
    const char *end;
    bool enabled;
};

// Hours must have two digits and run 00 to 23, minutes 00 to 59; an end before the start is
// allowed, and always-on schedules ignore both times.
const CreateCase kCreateCases[] = {
    {"named", "Work", "recurring", "09:00", "17:00", true},
    {"empty name", "", "recurring", "09:00", "17:00", false},
    {"blank name", "   \t", "recurring", "09:00", "17:00", false},
    {"blank around a name", "  Work ", "recurring", "09:00", "17:00", true},
    {"single digit hour", "Work", "recurring", "9:00", "17:00", false},
    {"hour 24", "Work", "recurring", "09:00", "24:00", false},
    {"last minute", "Work", "recurring", "00:00", "23:59", true},
    {"minute 60", "Work", "recurring", "09:60", "17:00", false},
    {"empty time", "Work", "recurring", "", "17:00", false},
    {"over midnight", "Night", "recurring", "22:00", "07:00", true},
    {"always ignores the times", "All day", "always", "nonsense", "", true},
};

class CreateScheduleContentCreate : public testing::TestWithParam<CreateCase>
{
};

TEST_P(CreateScheduleContentCreate, NeedsAVisibleNameAndClockTimes)
{
    const CreateCase &c = GetParam();
    CreateScheduleInput in;
    in.name = QString::fromUtf8(c.typed);
    in.scheduleType = QString::fromUtf8(c.type);
    in.startTime = QString::fromUtf8(c.start);
    in.endTime = QString::fromUtf8(c.end);
    const Content content = Content::make(in, TextLookup::keys());
    EXPECT_EQ(content.createEnabled, c.enabled);
    // The start flag follows isClockTime whatever the type, so it is set in the always case too,
    // though create stays on there.
    EXPECT_EQ(content.startTimeInvalid, !Content::isClockTime(in.startTime));
    in.isCreating = true;
    // Creating turns create off in every case, even the valid ones.
    EXPECT_FALSE(Content::make(in, TextLookup::keys()).createEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateScheduleContentCreate, testing::ValuesIn(kCreateCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

struct ScheduleCase
{
    const char *name;
    std::function<void(CreateScheduleInput &)> set;
    QJsonObject expected;
};

// Starts from what a default input named "Work" encodes to; each field overrides the base, and an
// undefined value removes that key.
QJsonObject base(QJsonObject fields)
{
    QJsonObject s{{"id", "SCHEDULE-ID"},
                  {"name", "Work"},
                  {"scheduleType", "recurring"},
                  {"days", QJsonArray{"mon", "tue", "wed", "thu", "fri"}},
                  {"startTime", "09:00"},
                  {"endTime", "17:00"},
                  {"timezone", "Europe/Berlin"},
                  {"ruleIds", QJsonArray()},
                  {"enabled", true}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isUndefined())
            s.remove(it.key());
        else
            s.insert(it.key(), it.value());
    }
    return s;
}

// Removes keys outright, for schedules that must not send them at all.
QJsonObject without(QJsonObject s, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        s.remove(QLatin1String(key));
    return s;
}

const ScheduleCase kScheduleCases[] = {
    {"defaults", [](CreateScheduleInput &) {}, base({})},
    {"always has no days or times", [](CreateScheduleInput &in) { in.scheduleType = u"always"_s; },
     without(base({{"scheduleType", "always"}}), {"days", "startTime", "endTime"})},
    {"days in weekday order whatever the taps",
     [](CreateScheduleInput &in) {
         // Taps in the order Friday, Monday, Wednesday, yet the days are sent in weekday order.
         in.selectedDays = {4, 0, 2};
     },
     base({{"days", QJsonArray{"mon", "wed", "fri"}}})},
    {"no day is an empty list", [](CreateScheduleInput &in) { in.selectedDays = {}; }, base({{"days", QJsonArray()}})},
    {"name as typed", [](CreateScheduleInput &in) { in.name = u"  Late  "_s; }, base({{"name", "  Late  "}})},
};

class CreateScheduleContentSchedule : public testing::TestWithParam<ScheduleCase>
{
};

TEST_P(CreateScheduleContentSchedule, IsWhatCreateSends)
{
    const ScheduleCase &c = GetParam();
    CreateScheduleInput in;
    in.name = u"Work"_s;
    c.set(in);
    const QJsonObject sent = encodeJson(Content::schedule(in, u"SCHEDULE-ID"_s, u"Europe/Berlin"_s)).toObject();
    EXPECT_EQ(sent, c.expected);
    // These fields are never sent, whatever the case.
    for (const char *never : {"userId", "startDate", "endDate", "createdAt", "updatedAt"})
        EXPECT_FALSE(sent.contains(QLatin1String(never))) << never;
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateScheduleContentSchedule, testing::ValuesIn(kScheduleCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(CreateScheduleContent, AZoneOfNoNameIsUtc)
{
    CreateScheduleInput in;
    in.name = u"Work"_s;
    // An empty zone name is sent as "UTC".
    EXPECT_EQ(Content::schedule(in, u"ID"_s, QString()).timezone, u"UTC"_s);
}

} // namespace

// Create stays off for a reason the editor says under the field at fault:
// a name typed and then emptied, a time that is no clock time. A fresh
// editor's empty name, and the times of an always-on schedule, say nothing.
TEST(CreateScheduleContent, SaysWhyCreateStaysOff)
{
    const struct
    {
        const char *name;
        QString typed;
        // Whether the name has been edited; only an edited name can raise the name problem.
        bool edited;
        QString type;
        QString start, end;
        bool nameProblem, timeProblem;
    } cases[] = {
        {"fresh", u""_s, false, vocab::kScheduleTypeRecurring, u"09:00"_s, u"17:00"_s, false, false},
        {"named", u"Work"_s, true, vocab::kScheduleTypeRecurring, u"09:00"_s, u"17:00"_s, false, false},
        {"emptied", u""_s, true, vocab::kScheduleTypeRecurring, u"09:00"_s, u"17:00"_s, true, false},
        {"only spaces", u"   "_s, true, vocab::kScheduleTypeRecurring, u"09:00"_s, u"17:00"_s, true, false},
        {"start of 24", u"Work"_s, true, vocab::kScheduleTypeRecurring, u"24:00"_s, u"17:00"_s, false, true},
        {"end half typed", u"Work"_s, true, vocab::kScheduleTypeRecurring, u"09:00"_s, u"17:"_s, false, true},
        {"both wrong", u""_s, true, vocab::kScheduleTypeRecurring, u"9"_s, u"x"_s, true, true},
        {"always on, times wrong", u"All day"_s, true, vocab::kScheduleTypeAlways, u"9"_s, u"x"_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CreateScheduleInput in;
        in.name = c.typed;
        in.nameEdited = c.edited;
        in.scheduleType = c.type;
        in.startTime = c.start;
        in.endTime = c.end;
        const CreateScheduleContent content = CreateScheduleContent::make(in, TextLookup::keys());
        // Each problem is an optional text key, absent when there is nothing to say.
        EXPECT_EQ(content.nameProblem, c.nameProblem ? std::optional(u"schedule.nameRequired"_s) : std::nullopt);
        EXPECT_EQ(content.timeProblem, c.timeProblem ? std::optional(u"schedule.invalidTime"_s) : std::nullopt);
        // Either problem alone keeps create off.
        if (c.nameProblem || c.timeProblem)
            EXPECT_FALSE(content.createEnabled);
    }
}
