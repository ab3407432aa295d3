// The screens' short transitions on their real widgets: each starts when
// its change comes, runs 0.2 s on the ease-out curve, and ends with the
// screen exactly as it stands without motion; under reduced motion it
// arrives before the click returns.
#include "App/Screens/OnboardingPages.h"
#include "App/Screens/Sheets.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Motion/QMEasing.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "Models/BlockRule.h"
#include "ViewModels/Onboarding/OnboardingFlowModel.h"
#include "ViewModels/SettingsTabs/RuleRowContent.h"
#include "Views/Kit/RevealSection.h"
#include "Views/Kit/StepCrossfade.h"
#include "Views/Onboarding/BlockModeCard.h"
#include "Views/Onboarding/BlockModePage.h"
#include "Views/Onboarding/OnboardingFlow.h"
#include "Views/Onboarding/SchedulePage.h"
#include "Views/Onboarding/ScheduleSelectCard.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/RuleRow.h"

#include "Views/SettingsWindow/ShellWorld.h"
#include "Views/TabRender.h"
#include "support/FakeMotionDesktop.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// One screen, shown at rest, and the change a case makes on it.
struct Scene
{
    // A QPointer, so a screen that is already deleted reads as null instead of dangling; close()
    // and the tests check it before they use it.
    QPointer<QWidget> window;
    // The user's change (a click).
    std::function<void()> change;
    // The animation of the change, once it has been made.
    std::function<QVariantAnimation *()> animation;
    // What moves: from `from` (before) to `to` (after).
    std::function<qreal()> measure;
    // The defaults suit a step change whose progress runs from 0 to 1; a section or card that
    // closes gives 1 and 0 instead.
    qreal from = 0;
    qreal to = 1;
};

// Everything a scene stands on.
struct Stage
{
    // Members are built in the order they are declared, so the world comes first. The flow model
    // is built from its state and defaults, and both page models are built from the flow;
    // reordering these lines would hand them unbuilt members.
    ShellWorld world;
    OnboardingFlowModel flow{{world.state(), world.context().services.defaults}};
    BlockModeModel blockMode{flow, turkishTexts()};
    ScheduleModel schedule{flow, turkishTexts()};
};

// A fatal assertion here ends only this helper, not the calling test. The failure is still
// recorded with the button's name.
void click(QWidget *window, const QString &name)
{
    auto *button = window->findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    ASSERT_TRUE(button->isVisible()) << name.toStdString();
    // The click lands at the button's own centre, as a user's would.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The fixed size gives the moved run and the reduced-motion run pictures of the same dimensions,
// which the pixel comparison needs.
QWidget *showPage(QWidget *page)
{
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(520, 680);
    page->show();
    return page;
}

// The name becomes the gtest parameter name, so it must be letters, digits and underscores only.
struct TransitionCase
{
    const char *name;
    std::function<Scene(Stage &)> make;
};

// With back set, the sheet is first moved to its second step with a plain click, so the measured
// change is the step back. Either way the step change's progress is measured with the default 0 to
// 1.
Scene ruleEditorStep(Stage &stage, bool back)
{
    CreateRuleSheet *sheet = Sheets::presentCreateRule(stage.world.context(), nullptr);
    if (back)
        click(sheet, u"categoryNext"_s);
    return Scene{
        sheet,
        [sheet, back] { click(sheet, back ? u"contentBack"_s : u"categoryNext"_s); },
        [sheet] { return sheet->stepChange()->animation(); },
        [sheet] { return sheet->stepChange()->progress(); },
    };
}

// The policy is set on the flow before the page is built, so the page opens with that mode already
// chosen. For example, "cooldown" to "timed" with the cooldown section watched gives enters false,
// so the amount runs from 1 to 0. The same click with the timed section watched gives 0 to 1.
Scene blockModeSection(Stage &stage, const QString &before, const QString &chosen, bool cooldown)
{
    stage.flow.setUnblockPolicy(before);
    auto *page = new BlockModePage(stage.blockMode, {}, {});
    showPage(page);
    RevealSection *section = cooldown ? page->cooldownSection() : page->timedSection();
    const bool enters = chosen == (cooldown ? u"cooldown"_s : u"timed"_s);
    return Scene{
        page,
        [page, chosen] { click(page, u"mode_"_s + chosen); },
        [section] { return section->animation(); },
        [section] { return section->amount(); },
        enters ? 0.0 : 1.0,
        enters ? 1.0 : 0.0,
    };
}

// The direction is read from the card as shown: a card selected now goes from 1 to 0 when another
// mode is clicked, and an unselected one goes from 0 to 1.
Scene blockModeCard(Stage &stage, int card, const QString &chosen)
{
    auto *page = new BlockModePage(stage.blockMode, {}, {});
    showPage(page);
    OnboardingSelectableCard *watched = page->cards().at(card);
    const bool chosenNow = watched->isSelected();
    return Scene{
        page,
        [page, chosen] { click(page, u"mode_"_s + chosen); },
        [watched] { return watched->selectionAnimation(); },
        [watched] { return watched->selectionAmount(); },
        chosenNow ? 1.0 : 0.0,
        chosenNow ? 0.0 : 1.0,
    };
}

// Same as blockModeSection, for the single custom section: only choosing "custom" makes it enter.
Scene scheduleSection(Stage &stage, const QString &before, const QString &chosen)
{
    stage.flow.setScheduleType(before);
    auto *page = new SchedulePage(stage.schedule, {}, {});
    showPage(page);
    RevealSection *section = page->customSection();
    const bool enters = chosen == u"custom"_s;
    return Scene{
        page,
        [page, chosen] { click(page, u"schedule_"_s + chosen); },
        [section] { return section->animation(); },
        [section] { return section->amount(); },
        enters ? 0.0 : 1.0,
        enters ? 1.0 : 0.0,
    };
}

// The direction comes from the card's current selection, as in blockModeCard.
Scene scheduleCard(Stage &stage, int card, const QString &chosen)
{
    auto *page = new SchedulePage(stage.schedule, {}, {});
    showPage(page);
    OnboardingSelectableCard *watched = page->cards().at(card);
    const bool chosenNow = watched->isSelected();
    return Scene{
        page,
        [page, chosen] { click(page, u"schedule_"_s + chosen); },
        [watched] { return watched->selectionAnimation(); },
        [watched] { return watched->selectionAmount(); },
        chosenNow ? 1.0 : 0.0,
        chosenNow ? 0.0 : 1.0,
    };
}

class Transitions : public testing::TestWithParam<TransitionCase>
{
protected:
    // The scene's window once the change has arrived, as pixels.
    static QImage still(Scene &scene)
    {
        // A layout that changed settles over a few turns (the scroll
        // area's range follows its body's new height).
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return scene.window->grab().toImage();
    }
    // close() runs the window's own close handling; the direct delete then removes it at once
    // rather than waiting for a later turn. The pending events are flushed so the next Stage
    // starts without this screen.
    static void close(Scene &scene)
    {
        if (scene.window)
            scene.window->close();
        delete scene.window.data();
        QCoreApplication::processEvents();
    }
};

// Each case is made twice on fresh stages: once with motion on, driven by hand, and once under
// reduced motion. The two end pictures must match pixel for pixel.
TEST_P(Transitions, RunsTheShortEaseOutAndEndsAsWithoutMotion)
{
    QImage moved;
    {
        Stage stage;
        Scene scene = GetParam().make(stage);
        ASSERT_TRUE(scene.window && scene.window->isVisible());
        {
            // The override is held only while the change is made; the animation it starts is then
            // stepped by setCurrentTime, not by the clock.
            QMMotionOverride moving(false);
            scene.change();
        }
        QVariantAnimation *animation = scene.animation();
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(animation->duration(), 200);
        EXPECT_DOUBLE_EQ(scene.measure(), scene.from) << "starts where the screen stood";
        // Each sample is checked against the ease-out curve. At 100 ms the progress is 0.5, so a
        // closing section (1 to 0) must read 1 - easeOut(0.5).
        for (const int ms : {50, 100, 150}) {
            animation->setCurrentTime(ms);
            const qreal eased = QMEasing::easeOut().valueForProgress(ms / 200.0);
            EXPECT_NEAR(scene.measure(), scene.from + (scene.to - scene.from) * eased, 1e-9) << ms << " ms";
        }
        // Reaching the full 200 ms duration stops the animation, and the value must land exactly
        // on `to`.
        animation->setCurrentTime(200);
        EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
        EXPECT_DOUBLE_EQ(scene.measure(), scene.to);
        // The change's other transitions (the card left, the section gone)
        // arrive as well.
        for (QVariantAnimation *other : scene.window->findChildren<QVariantAnimation *>()) {
            // A totalDuration of -1 means an endlessly looping animation and 0 means nothing to
            // run; both are skipped so setCurrentTime only finishes animations that end.
            if (other->state() == QAbstractAnimation::Running && other->totalDuration() > 0)
                other->setCurrentTime(other->totalDuration());
        }
        moved = still(scene);
        close(scene);
    }
    QImage jumped;
    {
        Stage stage;
        Scene scene = GetParam().make(stage);
        {
            QMMotionOverride reduced(true);
            scene.change();
            // Before any turn of the event loop.
            EXPECT_DOUBLE_EQ(scene.measure(), scene.to) << "reduced motion arrives at once";
            // Under reduced motion the control may create no animation at all, so its state is
            // checked only when one exists.
            if (QVariantAnimation *animation = scene.animation())
                EXPECT_NE(animation->state(), QAbstractAnimation::Running);
        }
        jumped = still(scene);
        close(scene);
    }
    // Two null images would compare equal, so a failed grab in the first run must not pass the
    // comparison below.
    ASSERT_FALSE(moved.isNull());

    EXPECT_TRUE(moved == jumped) << "the screen after the transition differs from the one without it";
}

// Each case's name labels its test instance.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transitions,
    testing::Values(
        TransitionCase{"rule_editor_next_step", [](Stage &s) { return ruleEditorStep(s, false); }},
        TransitionCase{"rule_editor_step_back", [](Stage &s) { return ruleEditorStep(s, true); }},
        TransitionCase{"block_mode_cooldown_enters",
                       [](Stage &s) { return blockModeSection(s, u"permanent"_s, u"cooldown"_s, true); }},
        TransitionCase{"block_mode_cooldown_leaves",
                       [](Stage &s) { return blockModeSection(s, u"cooldown"_s, u"timed"_s, true); }},
        TransitionCase{"block_mode_timed_enters_as_cooldown_leaves",
                       [](Stage &s) { return blockModeSection(s, u"cooldown"_s, u"timed"_s, false); }},
        TransitionCase{"block_mode_timed_leaves",
                       [](Stage &s) { return blockModeSection(s, u"timed"_s, u"group_approval"_s, false); }},
        TransitionCase{"block_mode_card_chosen", [](Stage &s) { return blockModeCard(s, 3, u"group_approval"_s); }},
        TransitionCase{"block_mode_card_left", [](Stage &s) { return blockModeCard(s, 0, u"timed"_s); }},
        TransitionCase{"schedule_custom_enters", [](Stage &s) { return scheduleSection(s, u"always"_s, u"custom"_s); }},
        TransitionCase{"schedule_custom_leaves", [](Stage &s) { return scheduleSection(s, u"custom"_s, u"night"_s); }},
        TransitionCase{"schedule_card_chosen", [](Stage &s) { return scheduleCard(s, 2, u"night"_s); }},
        TransitionCase{"schedule_card_left", [](Stage &s) { return scheduleCard(s, 0, u"work"_s); }}),
    [](const testing::TestParamInfo<TransitionCase> &info) { return std::string(info.param.name); });

// A control of the screens, shown at rest, and the change a case makes on it.
struct Moving
{
    QPointer<QWidget> window;
    std::function<void()> change;
    // Whether the change is still on its way.
    std::function<bool()> underWay;
    // Whether the screen stands as the change leaves it.
    std::function<bool()> arrived;
};

// As with TransitionCase, the name labels the instance and must be a valid gtest name.
struct MotionCase
{
    const char *name;
    std::function<Moving(Stage &)> make;
};

class DesktopMotion : public testing::TestWithParam<MotionCase>
{
};

// One fake desktop outlives both runs. The first change comes before it has answered and must
// animate; the second comes after a reduced-motion answer and must arrive at once. The test
// expects a single read across both screens.
TEST_P(DesktopMotion, FollowsTheDesktopsAnswerFromWhenItComes)
{
    FakeMotionDesktop desktop;
    // Each run builds its own Stage, so the second screen starts from a fresh model. A fatal
    // assertion inside ends only this lambda.
    const auto changeOnce = [](bool expectUnderWay) {
        Stage stage;
        Moving moving = GetParam().make(stage);
        ASSERT_TRUE(moving.window && moving.window->isVisible());
        moving.change();
        EXPECT_EQ(moving.underWay(), expectUnderWay);
        if (!expectUnderWay) {
            EXPECT_TRUE(moving.arrived()) << "arrives before the change returns";
        }
        // The window is deleted directly and the queue flushed, so its animations and objects are
        // gone before the desktop's answer or the next screen.
        delete moving.window.data();
        QCoreApplication::processEvents();
    };
    // Until the desktop answers, the screens move.
    changeOnce(true);
    // Only reducedMotion is given; the other fields keep their defaults.
    desktop.answer({.reducedMotion = 1u});
    changeOnce(false);
    EXPECT_EQ(desktop.reads, 1);
}

// The change advances the model, not the widget, so the flow widget's reaction to the model is
// what is measured. The lambdas hold the stage by reference, which changeOnce keeps alive until
// the window is deleted.
Moving onboardingSlide(Stage &stage)
{
    auto *flow = new OnboardingFlow(stage.flow, standardOnboardingPages(stage.world.context()), turkishTexts());
    flow->show();
    return Moving{
        flow,
        [&stage] { stage.flow.nextPage(); },
        [flow] { return flow->isTransitioning(); },
        [flow, &stage] {
            return stage.flow.currentPage() == 1 && flow->currentPageWidget() && flow->currentPageWidget()->isVisible();
        },
    };
}

// A rule with two custom domains gives the row a detail to open. The row starts at its collapsed
// height.
Moving ruleRowExpansion(Stage &)
{
    BlockRule rule;
    rule.id = u"r"_s;
    rule.customName = u"Work"_s;
    rule.enabled = true;
    rule.unblockPolicy = u"permanent"_s;
    rule.customDomains = {u"site1.example"_s, u"site2.example"_s};
    auto *row = new RuleRow(RuleRowContent::make(rule, {}, TextLookup::keys()), false);
    row->resize(600, RuleRow::collapsedHeight());
    row->show();
    return Moving{
        row,
        [row] { QTest::mouseClick(row->header(), Qt::LeftButton); },
        [row] { return row->isAnimating(); },
        [row] {
            // Arrival means fully opened: the size hint must equal the collapsed height plus the
            // detail's whole height, not a height partway through.
            return row->isExpanded() && row->detail() && row->detail()->isVisible()
                && row->sizeHint().height() == RuleRow::collapsedHeight() + row->detail()->sizeHint().height();
        },
    };
}

// Whether any of the widget's own animations runs.
bool animating(QWidget *widget)
{
    // findChildren searches recursively by default, so animations on nested children count as
    // well.
    const auto animations = widget->findChildren<QVariantAnimation *>();
    return std::any_of(animations.cbegin(), animations.cend(),
                       [](QVariantAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

Moving pillPicker(Stage &)
{
    // The picker starts on its first pill; the change clicks the third button found, and arrival
    // is selection index 2.
    auto *picker = new QMPillPicker({u"Day"_s, u"Week"_s, u"Month"_s}, 0);
    picker->show();
    return Moving{
        picker,
        [picker] {
            const auto pills = picker->findChildren<QAbstractButton *>();
            QTest::mouseClick(pills.at(2), Qt::LeftButton);
        },
        [picker] { return animating(picker); },
        [picker] { return picker->selected() == 2; },
    };
}

Moving switchKnob(Stage &)
{
    // Arrival needs the knob at exactly 1.0, the end of its travel, as well as the checked state.
    auto *knob = new QMSwitch(u"Proof required"_s);
    knob->show();
    return Moving{
        knob,
        [knob] { QTest::mouseClick(knob, Qt::LeftButton); },
        [knob] { return animating(knob); },
        [knob] { return knob->isChecked() && knob->knobPosition() == 1.0; },
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopMotion,
                         testing::Values(MotionCase{"onboarding_slide", onboardingSlide},
                                         MotionCase{"rule_row_expansion", ruleRowExpansion},
                                         MotionCase{"pill_picker", pillPicker}, MotionCase{"switch", switchKnob},
                                         MotionCase{"rule_editor_step",
                                                    [](Stage &s) {
                                                        // The rule-editor scene is reused. It is captured by
                                                        // value into the lambdas, so its functions outlive
                                                        // this local copy. Being under way is read from the
                                                        // step animation's state, and arrival from progress
                                                        // equal to `to`.
                                                        const Scene scene = ruleEditorStep(s, false);
                                                        return Moving{scene.window, scene.change,
                                                                      [scene] {
                                                                          return scene.animation()->state()
                                                                              == QAbstractAnimation::Running;
                                                                      },
                                                                      [scene] { return scene.measure() == scene.to; }};
                                                    }}),
                         [](const testing::TestParamInfo<MotionCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::test
