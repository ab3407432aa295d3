/*
 * Checks how a schedule becomes a row: subtitleOf for each mix of type, days and times under the
 * detail and compact separators, and make for the id, name, rules line and badge. Text is looked
 * up as bare keys, so the expected strings show key names rather than translations.
 */
#include "ViewModels/SettingsTabs/ScheduleRowContent.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// One subtitle case; absent days or times are nullopt, and the two expected strings differ only in
// how start and end are joined.
struct SubtitleCase
{
    const char *name;
    const char *type;
    std::optional<QList<QString>> days;
    std::optional<QString> start;
    std::optional<QString> end;
    const char *detail;
    const char *compact;
};

// Traced from the rows: an always schedule ignores days and times; days join with commas and a dot
// separates them from the times; a single time stands alone without an arrow; empty and absent
// days read alike; an unknown type reads as recurring.
const SubtitleCase kSubtitleCases[] = {
    {"always ignores days and times", "always", QList<QString>{"mon"}, "09:00", "17:00",
     "24/7 \u2014 schedule.alwaysOn", "24/7 \u2014 schedule.alwaysOn"},
    {"mon wed with both times", "recurring", QList<QString>{"mon", "wed"}, "09:00", "17:00",
     "mon, wed \u00B7 09:00 \u2192 17:00", "mon, wed \u00B7 09:00 - 17:00"},
    {"days only", "recurring", QList<QString>{"sat", "sun"}, std::nullopt, std::nullopt, "sat, sun", "sat, sun"},
    {"times only, days absent", "recurring", std::nullopt, "22:00", "07:00", "22:00 \u2192 07:00", "22:00 - 07:00"},
    {"times only, days empty", "recurring", QList<QString>{}, "22:00", "07:00", "22:00 \u2192 07:00", "22:00 - 07:00"},
    {"start only", "recurring", std::nullopt, "09:00", std::nullopt, "09:00", "09:00"},
    {"nothing", "recurring", std::nullopt, std::nullopt, std::nullopt, "", ""},
    {"unknown type reads as recurring", "weekly", QList<QString>{"fri"}, std::nullopt, "18:00", "fri \u00B7 18:00",
     "fri \u00B7 18:00"},
};

class ScheduleRowContentSubtitle : public testing::TestWithParam<SubtitleCase>
{
};

TEST_P(ScheduleRowContentSubtitle, BothRowsDifferOnlyInTheTimeSeparator)
{
    const SubtitleCase &c = GetParam();
    BlockSchedule s;
    s.scheduleType = QString::fromUtf8(c.type);
    s.days = c.days;
    s.startTime = c.start;
    s.endTime = c.end;
    EXPECT_EQ(ScheduleRowContent::subtitleOf(s, ScheduleRowContent::kDetailSeparator, TextLookup::keys()),
              QString::fromUtf8(c.detail));
    EXPECT_EQ(ScheduleRowContent::subtitleOf(s, ScheduleRowContent::kCompactSeparator, TextLookup::keys()),
              QString::fromUtf8(c.compact));
}

// Each case is named from its description through caseName.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleRowContentSubtitle, testing::ValuesIn(kSubtitleCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(ScheduleRowContent, RulesLineAndBadge)
{
    BlockSchedule s;
    s.id = u"S1"_s;
    // The name keeps its markup exactly as given.
    s.name = u"<b>Work</b>"_s;
    s.scheduleType = u"always"_s;
    s.enabled = true;
    ScheduleRowContent c = ScheduleRowContent::make(s, ScheduleRowContent::kDetailSeparator, TextLookup::keys());
    EXPECT_EQ(c.id, u"S1"_s);
    EXPECT_EQ(c.name, u"<b>Work</b>"_s);
    EXPECT_FALSE(c.rulesLine.has_value());
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.badge, u"common.active"_s);

    // Three rule ids give a rules line with the count before the key, and disabling switches the
    // badge key.
    s.ruleIds = {u"a"_s, u"b"_s, u"c"_s};
    s.enabled = false;
    c = ScheduleRowContent::make(s, ScheduleRowContent::kDetailSeparator, TextLookup::keys());
    EXPECT_EQ(c.rulesLine, u"3 desktop.menubar.activerules"_s);
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.badge, u"common.disabled"_s);
}

} // namespace
