/*
 * Checks that eventColor picks a tint by exact string match on the event type. Tampering and
 * bypass are danger, approved and completed tasks are success, and a rejected task is warning.
 * Rule, task, mode and limit changes are accent. Any variant in case, blanks or line ends falls
 * back to accent, as do the empty string and unknown types. Each row is one parameterised test
 * named after its name field.
 */
#include "ViewModels/GuardianDashboardView/GuardianEventStyle.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct ColorCase
{
    const char *name;
    const char *type;
    EventTint expected;
};

// The rows after the listed types are near misses of them, and all of them expect the accent
// fallback.
const ColorCase kColorCases[] = {
    {"tampering", "tampering_detected", EventTint::danger},
    {"bypass", "bypass_attempt", EventTint::danger},
    {"approved", "task_approved", EventTint::success},
    {"completed", "task_completed", EventTint::success},
    {"rejected", "task_rejected", EventTint::warning},
    {"rule added", "rule_added", EventTint::accent},
    {"rule removed", "rule_removed", EventTint::accent},
    {"rule toggled", "rule_toggled", EventTint::accent},
    {"task assigned", "task_assigned", EventTint::accent},
    {"mode changed", "mode_changed", EventTint::accent},
    {"limit changed", "limit_changed", EventTint::accent},
    {"empty", "", EventTint::accent},
    {"other case", "Task_Approved", EventTint::accent},
    {"upper case", "BYPASS_ATTEMPT", EventTint::accent},
    {"blanks around", " task_rejected ", EventTint::accent},
    {"trailing line feed", "tampering_detected\n", EventTint::accent},
    {"unknown", "app_deletion_attempt", EventTint::accent},
};

class GuardianEventColor : public testing::TestWithParam<ColorCase>
{
};

TEST_P(GuardianEventColor, ComparesTheTypeExactly)
{
    EXPECT_EQ(eventColor(QString::fromLatin1(GetParam().type)), GetParam().expected) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardianEventColor, testing::ValuesIn(kColorCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
