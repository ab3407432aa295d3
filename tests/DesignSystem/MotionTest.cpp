// Whether the screens move: what the desktop says, and how an animation
// runs either way.
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Motion/QMMotion.h"

#include "support/FakeMotionDesktop.h"

#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// One row of the desktop table: the name given to the generated test, the settings as read from
// the desktop, and whether they must count as reduced motion.
struct DesktopCase
{
    const char *name;
    // An empty {} stands for a desktop that states nothing; each case fills in only the fields it
    // names.
    QMMotion::DesktopSettings settings;
    bool reduced;
};

class MotionDesktop : public testing::TestWithParam<DesktopCase>
{
};

TEST_P(MotionDesktop, ReducedOnlyWhereTheDesktopAsks)
{
    EXPECT_EQ(QMMotion::reducedBy(GetParam().settings), GetParam().reduced);
}

// The portal reduces motion only for the value 1, so 0 and the unknown 7 do not. GNOME reduces it
// when animations are off. KDE reduces it only for a factor that reads as zero, such as 0 or 0.0,
// and only in a group named exactly [KDE]. The [$i] flag, spaces and CRLF are tolerated there, but
// 0.5, "off", another group or [KDE Plasma] do not count. The last case shows that any one source
// asking for reduced motion wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionDesktop,
    testing::Values(
        DesktopCase{"nothing_said", {}, false}, DesktopCase{"portal_reduced", {.reducedMotion = 1u}, true},
        DesktopCase{"portal_no_preference", {.reducedMotion = 0u}, false},
        DesktopCase{"portal_unknown_value", {.reducedMotion = 7u}, false},
        DesktopCase{"gnome_animations_off", {.enableAnimations = false}, true},
        DesktopCase{"gnome_animations_on", {.enableAnimations = true}, false},
        DesktopCase{"kde_factor_zero", {.kdeGlobals = "[General]\nfoo=1\n\n[KDE]\nAnimationDurationFactor=0\n"}, true},
        DesktopCase{"kde_factor_zero_with_flag", {.kdeGlobals = "[KDE]\nAnimationDurationFactor[$i]=0\n"}, true},
        DesktopCase{"kde_factor_zero_spaced", {.kdeGlobals = "[KDE]\r\n AnimationDurationFactor = 0.0 \r\n"}, true},
        DesktopCase{"kde_factor_slower", {.kdeGlobals = "[KDE]\nAnimationDurationFactor=0.5\n"}, false},
        DesktopCase{"kde_factor_in_another_group",
                    {.kdeGlobals = "[KDE]\nSingleClick=true\n[Other]\nAnimationDurationFactor=0\n"},
                    false},
        DesktopCase{"kde_factor_not_a_number", {.kdeGlobals = "[KDE]\nAnimationDurationFactor=off\n"}, false},
        DesktopCase{"kde_group_of_a_similar_name", {.kdeGlobals = "[KDE Plasma]\nAnimationDurationFactor=0\n"}, false},
        DesktopCase{
            "portal_on_but_kde_off", {.reducedMotion = 0u, .kdeGlobals = "[KDE]\nAnimationDurationFactor=0\n"}, true}),
    [](const testing::TestParamInfo<DesktopCase> &info) { return std::string(info.param.name); });

TEST(Motion, AnOverrideHoldsForItsScopeAndPutsTheOneBeforeBack)
{
    // The override in force before the test is kept so that the test can check that the nested
    // scopes undo it fully.
    const std::optional<bool> before = QMMotion::reducedOverride();
    {
        QMMotionOverride moving(false);
        EXPECT_FALSE(QMMotion::isReduced());
        // While moving, the default duration is 200. When reduced, every duration is 0, even an
        // explicit 600.
        EXPECT_EQ(QMMotion::duration(), 200);
        {
            QMMotionOverride still(true);
            EXPECT_TRUE(QMMotion::isReduced());
            EXPECT_EQ(QMMotion::duration(), 0);
            EXPECT_EQ(QMMotion::duration(600), 0);
        }
        EXPECT_FALSE(QMMotion::isReduced());
    }
    EXPECT_EQ(QMMotion::reducedOverride(), before);
}

TEST(Motion, StartRunsOnTheEaseOutOrArrivesAtOnceWhenReduced)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(10.0);
    QSignalSpy finished(&animation, &QAbstractAnimation::finished);
    {
        QMMotionOverride moving(false);
        QMMotion::start(&animation);
        EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
        EXPECT_EQ(animation.duration(), 200);
        // At 50 of 200 ms the progress is 0.25, so the value is 10 times the ease-out curve at
        // 0.25. This shows that start sets both the duration and the curve.
        animation.setCurrentTime(50);
        EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 10 * QMEasing::easeOut().valueForProgress(0.25));
        animation.setCurrentTime(200);
        // Reaching the end stops the animation and emits finished once.
        EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(finished.size(), 1);
    }
    {
        QMMotionOverride still(true);
        animation.setEndValue(20.0);
        // When motion is reduced, start jumps straight to the new end value of 20 and emits
        // finished synchronously, which brings the count to 2.
        QMMotion::start(&animation);
        // Without a turn of the event loop: already there.
        EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
        EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 20.0);
        EXPECT_EQ(finished.size(), 2);
    }
}

TEST(Motion, TheDesktopIsAskedOnceUpFrontAndItsAnswerCountsFromWhenItComes)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(10.0);
    {
        FakeMotionDesktop desktop;
        // Creating the fake desktop reads the settings exactly once. The count stays at 1 through
        // later calls to start, so start never reads the settings again.
        EXPECT_EQ(desktop.reads, 1);

        // The first transition neither asks nor waits: until the answer it
        // moves.
        QMMotion::start(&animation);
        EXPECT_EQ(animation.state(), QAbstractAnimation::Running);
        EXPECT_EQ(desktop.reads, 1);

        // The answer arrives after the first start. From then on isReduced follows it, and the
        // next start lands at once on the end value.
        desktop.answer({.reducedMotion = 1u});
        EXPECT_TRUE(QMMotion::isReduced());
        QMMotion::start(&animation);
        EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
        EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 10.0);
        EXPECT_EQ(desktop.reads, 1);
    }
    {
        // A desktop followed later puts aside the answer of the one before,
        // also when it comes afterwards.
        FakeMotionDesktop slow;
        FakeMotionDesktop later;
        // The answer of the desktop followed first is put aside because a later one is now
        // followed. Only the later desktop's answer changes isReduced.
        slow.answer({.reducedMotion = 1u});
        EXPECT_FALSE(QMMotion::isReduced());
        later.answer({.enableAnimations = false});
        EXPECT_TRUE(QMMotion::isReduced());
    }
    // No desktop followed: the tests' own setting again.
    EXPECT_TRUE(QMMotion::isReduced());
}

} // namespace
} // namespace qm::test
