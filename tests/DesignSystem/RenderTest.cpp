// Draws every shared control, in the states that matter, into PNG files
// under <build>/renders/ so that anyone can look at them. The test itself
// only checks that something was drawn.
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Components/PolicyBadge.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Components/QMSlider.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Skeleton/ConnectionsSkeletonView.h"
#include "DesignSystem/Skeleton/GuardianSkeletonView.h"
#include "DesignSystem/Skeleton/NotificationsSkeletonView.h"
#include "DesignSystem/Skeleton/ScreenTimeSkeletonView.h"
#include "DesignSystem/Skeleton/ShimmerModifier.h"
#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"
#include "DesignSystem/Skeleton/TasksSkeletonView.h"
#include "DesignSystem/Symbols/SystemSymbol.h"

#include "support/RendersFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::rendersFolder;

namespace {

// True when some pixel differs clearly from the window background.
bool hasContent(const QImage &image)
{
    // Compares each pixel with the window background by the sum of its red, green and blue
    // differences, ignoring alpha; a pixel off by 5 in every channel sums to 15 and counts as
    // content, one off by 4 sums to 12 and does not.
    const QColor bg = Color::qmBgPrimary();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 12)
                return true;
        }
    }
    return false;
}

// One render: a factory for the control, an optional fixed size and an optional step after
// showing; the name is both the PNG file name and the test's name.
struct Render
{
    const char *name;
    std::function<QWidget *()> make;
    // A default QSize is invalid, so leaving it as {} keeps whatever size the layout gives the
    // control from its own hint.
    QSize size; // empty: the control's own size
    // Runs once the control is shown, to catch a moment of an animation.
    std::function<void(QWidget *)> afterShow = {};
};

} // namespace

class Renders : public ::testing::TestWithParam<Render>
{
};

// Builds a host window around the control, shows it, runs the optional step, then saves the host's
// pixels as <name>.png and checks they differ from the background.
TEST_P(Renders, DrawSomething)
{
    const Render &r = GetParam();
    // Each control sits on the window background with a margin around it.
    QWidget host;
    // Without auto-fill the host would not paint its palette's Window colour, and the grabbed
    // margins would not match the colour hasContent compares against.
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, Color::qmBgPrimary());
    host.setPalette(p);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(24, 24, 24, 24);
    // The layout reparents the control to the host, so it is deleted with the host at the end of
    // the test.
    QWidget *control = r.make();
    if (r.size.isValid())
        control->setFixedSize(r.size);
    layout->addWidget(control);
    // Sizes the host to its layout's hint, so the grab is the control plus the 24-pixel margin on
    // each side.
    host.adjustSize();
    host.show();
    // Lets the show and layout events run so the control has its final geometry before afterShow
    // touches it or the grab is taken.
    QCoreApplication::processEvents();
    if (r.afterShow)
        r.afterShow(control);

    const QImage image = host.grab().toImage();
    const QString file = rendersFolder() + QLatin1Char('/') + QLatin1String(r.name) + QStringLiteral(".png");
    // Asserting here stops the test when the file cannot be written, rather than going on to judge
    // an image nobody can look at.
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    EXPECT_TRUE(hasContent(image)) << r.name;
}

namespace {

// Lays the given widgets out side by side with no margins; the layout reparents each one to the
// new widget.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 12)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *child : widgets)
        l->addWidget(child);
    return w;
}

// Returns its argument so it can wrap a constructor inside an expression, as the render table
// does.
QWidget *disabled(QWidget *w)
{
    w->setEnabled(false);
    return w;
}

QWidget *categories()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    // Eight category names at the default size, then one more at 64 to show how the icon scales.
    for (const char *c : {"social_media", "gaming", "streaming", "gambling", "shopping", "adult", "news", "custom"})
        l->addWidget(new CategoryIcon(QLatin1String(c)));
    l->addWidget(new CategoryIcon(QStringLiteral("gaming"), 64));
    return w;
}

QWidget *policies()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    for (const char *c : {"flexible", "permanent", "cooldown", "group_approval", "timed"})
        l->addWidget(new PolicyBadge(QLatin1String(c)));
    return w;
}

QWidget *symbols()
{
    auto *w = new QWidget;
    auto *l = new QGridLayout(w);
    // The last name is not a symbol, so the grid shows what SystemSymbol::pixmap draws for an
    // unknown name beside seven known ones.
    const QStringList names{"shield.checkered", "flame.fill",    "lock.fill",        "lock.open.fill",
                            "clock.fill",       "person.2.fill", "lock.shield.fill", "no.such.symbol"};
    for (int i = 0; i < names.size(); ++i) {
        auto *label = new QLabel;
        label->setPixmap(SystemSymbol::pixmap(names.at(i), 24, Color::qmTextPrimary()));
        l->addWidget(label, 0, i);
    }
    return w;
}

QWidget *glassCard()
{
    // The two numbers passed to QMGlassCard are passed as they stand; the card then stacks a
    // section label, a styled title, a bar at 0.6 and an outline button.
    auto *card = new QMGlassCard(16, 20);
    card->addWidget(new QMSectionLabel(QStringLiteral("Today")));
    auto *title = new QLabel(QStringLiteral("Protection is on"));
    title->setStyleSheet(QStringLiteral("color: #FAFAFA; font-size: 16px;"));
    card->addWidget(title);
    card->addWidget(new QMProgressBar(0.6));
    card->addWidget(new QMButton(QStringLiteral("Details"), QString(), QMButton::Style::outline));
    return card;
}

QWidget *progressBars()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setSpacing(12);
    l->addWidget(new QMProgressBar(0.5));
    // Values outside 0 to 1 (1.5 and -1 below) are passed as they are, so the render shows how the
    // bar draws a value past either end.
    l->addWidget(new QMProgressBar(0.81, QMProgressBar::defaultGradient(), 8, true));
    l->addWidget(new QMProgressBar(1.5, {Color::qmSuccess(), Color::qmAurora3()}, 12));
    l->addWidget(new QMProgressBar(-1));
    return w;
}

// A row of chips of one look in an exclusive group, the one at checked chosen.
QWidget *chips(const QStringList &titles, int checked, const QMCapsuleChip::Colors &colors, int fontSize,
               const QStringList &symbols = {})
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // A QButtonGroup is exclusive by default, so at most one chip stays checked; parenting it to w
    // deletes it with the row.
    auto *group = new QButtonGroup(w);
    for (int i = 0; i < titles.size(); ++i) {
        // QStringList::value returns an empty string past the list's end, so a row given fewer
        // symbols than titles gets chips without one.
        auto *chip = new QMCapsuleChip(titles.at(i), symbols.value(i), colors, fontSize);
        chip->setChecked(i == checked);
        group->addButton(chip);
        l->addWidget(chip);
    }
    return w;
}

// Duration cells: fixed cells the titles fill, shrinking before they are cut.
QWidget *durationCells()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *group = new QButtonGroup(w);
    // The last title is much longer than the others, so it is the one that tests how a title fits
    // the 70-pixel cell.
    const QStringList titles{"15m", "30m", "1h", "2h", "End of day"};
    for (int i = 0; i < titles.size(); ++i) {
        auto *chip = new QMCapsuleChip(titles.at(i));
        chip->setPadding(12, 8);
        chip->setFullWidth(true);
        chip->setMinimumScaleFactor(0.8);
        chip->setFixedWidth(70);
        chip->setChecked(i == 1);
        group->addButton(chip);
        l->addWidget(chip);
    }
    return w;
}

QWidget *statusChips()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (const auto &[title, color] :
         {std::pair{"In progress", Color::qmWarning()}, {"Approved", Color::qmSuccess()}}) {
        auto *chip = new QMCapsuleChip(QLatin1String(title), {}, QMCapsuleChip::status(color), 11);
        chip->setPadding(8, 3);
        // Not checkable and never focused, so these chips act as coloured tags rather than
        // buttons.
        chip->setCheckable(false);
        chip->setFocusPolicy(Qt::NoFocus);
        l->addWidget(chip);
    }
    return w;
}

QWidget *switches()
{
    auto *on = new QMSwitch(QStringLiteral("On"), true);
    auto *off = new QMSwitch(QStringLiteral("Off"), false);
    auto *green = new QMSwitch(QStringLiteral("Green"), true, Color::qmSuccess());
    // The two disabled switches show both states greyed, one on and one off.
    return row({on, off, green, disabled(new QMSwitch(QStringLiteral("Disabled on"), true)),
                disabled(new QMSwitch(QStringLiteral("Disabled off")))});
}

// Gives the first button in w the keyboard focus, as Tab would, for a look
// at its focus ring.
void focusFirstButton(QWidget *w)
{
    // The control may itself be a button or a composite holding buttons; the first button found is
    // the one given focus.
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button)
        button = w->findChild<QAbstractButton *>();
    // A failed ASSERT in a void helper returns only from the helper, so the test still saves the
    // image without the focus state.
    ASSERT_NE(button, nullptr);
    QWidget *window = w->window();
    window->activateWindow();
    // Focus only lands in the active window, so this waits up to five seconds for the window
    // manager to activate it before setting focus.
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000));
    button->setFocus(Qt::TabFocusReason);
    // Marks the focus as coming from the keyboard, which Qt styles read to decide whether to draw
    // a focus indicator.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    button->update();
    // The update and the event pass repaint the button with its focus before the host is grabbed.
    QCoreApplication::processEvents();
}

QWidget *limitSlider()
{
    auto *slider = new QMSlider(Qt::Horizontal);
    slider->setRange(1, 32);
    slider->setValue(8);
    QPalette colors = slider->palette();
    // Puts the accent colour in the palette's Highlight role, for any part of the slider that
    // paints with that role.
    colors.setColor(QPalette::Highlight, Color::qmAccent());
    slider->setPalette(colors);
    return slider;
}

// Gives w itself the keyboard focus, as Tab would.
void focusItself(QWidget *w)
{
    // Same steps as focusFirstButton, for a control that takes focus itself instead of through a
    // child button.
    QWidget *window = w->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000));
    w->setFocus(Qt::TabFocusReason);
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    w->update();
    QCoreApplication::processEvents();
}

const Render kRenders[] = {
    {"button_primary", [] { return new QMButton("Start blocking", "shield.checkered"); }, {}},
    {"button_secondary", [] { return new QMButton("Later", {}, QMButton::Style::secondary); }, {}},
    {"button_outline", [] { return new QMButton("Edit", "lock.fill", QMButton::Style::outline); }, {}},
    {"button_danger", [] { return new QMButton("Delete rule", {}, QMButton::Style::danger); }, {}},
    {"button_ghost", [] { return new QMButton("Skip", {}, QMButton::Style::ghost); }, {}},
    {"button_full_width", [] { return new QMButton("Continue", {}, QMButton::Style::primary, true); }, QSize(360, 48)},
    {"button_disabled", [] { return disabled(new QMButton("Save", "lock.fill")); }, {}},
    {"gradient_button", [] { return new QMGradientButton("Get started", "flame.fill"); }, {}},
    {"gradient_button_full_width", [] { return new QMGradientButton("Sign in", {}, true); }, QSize(360, 48)},
    {"gradient_button_disabled", [] { return disabled(new QMGradientButton("Sign in")); }, {}},
    {"glass_card", [] { return glassCard(); }, QSize(320, 200)},
    {"progress_bars", [] { return progressBars(); }, QSize(300, 90)},
    {"aurora_background", [] { return new AuroraBackground; }, QSize(520, 420)},
    {"category_icons", [] { return categories(); }, {}},
    {"policy_badges", [] { return policies(); }, {}},
    {"pill_picker_selected",
     [] {
         return new QMPillPicker({"Today", "Week", "Month"}, 1);
     },
     {}},
    {"pill_picker_none_selected",
     [] {
         // Index 5 lies beyond the two titles, so the render shows the picker with a choice that
         // matches no pill.
         return new QMPillPicker({"Today", "Week"}, 5);
     },
     {}},
    {"pill_picker_empty", [] { return new QMPillPicker; }, {}},
    {"day_selector_selected",
     [] {
         return new QMDaySelector({0, 1, 2, 3, 4});
     },
     {}},
    {"day_selector_none", [] { return new QMDaySelector; }, {}},
    {"day_selector_disabled",
     [] {
         // Disabled with two days chosen, to show selected days in the greyed state.
         return disabled(new QMDaySelector({5, 6}));
     },
     {}},
    {"section_label", [] { return new QMSectionLabel("Blocked apps"); }, {}},
    {"section_label_tr",
     [] {
         auto *label = new QMSectionLabel(QStringLiteral("Engellenen siteler"));
         // The locale is set on the label only, so any locale-dependent text handling it does
         // follows Turkish rules for the lowercase i in the text.
         label->setLocale(QLocale(QLocale::Turkish));
         return label;
     },
     {}},
    {"symbols", [] { return symbols(); }, {}},
    {"skeleton_shapes",
     [] {
         return row({new SkeletonCircle(40), new SkeletonLine(120, 16), new SkeletonRect(60, 24, 12)});
     },
     {}},
    {"skeleton_shimmer_mid_sweep",
     [] {
         // A width of std::nullopt lets the line take the room the 400-pixel row leaves beside the
         // circle and the rect.
         return row({new SkeletonCircle(40), new SkeletonLine(std::nullopt, 16), new SkeletonRect(60, 24, 12)});
     },
     QSize(400, 40),
     [](QWidget *w) {
         // Sets the phase through the property system; at 0.5 the band's centre sits in the middle
         // of each frame, so on a 200-wide frame at x = 10 it spans x 10 to 210, the sweep's
         // halfway point.
         for (ShimmerModifier *shimmer : w->findChildren<ShimmerModifier *>())
             shimmer->setProperty("phase", 0.5);
     }},
    {"skeleton_guardian", [] { return new GuardianSkeletonView; }, QSize(480, 280)},
    {"skeleton_tasks", [] { return new TasksSkeletonView; }, QSize(480, 200)},
    {"skeleton_connections", [] { return new ConnectionsSkeletonView; }, QSize(480, 180)},
    {"skeleton_notifications", [] { return new NotificationsSkeletonView; }, QSize(480, 260)},
    {"skeleton_screen_time", [] { return new ScreenTimeSkeletonView; }, QSize(560, 520)},
    {"capsule_chips_cooldown",
     [] {
         // Index 3 checks "24h" of the six.
         return chips({"1h", "4h", "8h", "24h", "48h", "72h"}, 3, QMCapsuleChip::accentSolid(), 13);
     },
     {}},
    {"capsule_chips_tabs",
     [] {
         return chips({"Apps", "Websites"}, 0, QMCapsuleChip::accentTint(), 12, {"lock.fill", "globe"});
     },
     {}},
    {"capsule_chips_schedule_type",
     [] {
         return chips({"Always on", "Recurring"}, 1, QMCapsuleChip::whiteSolid(), 14);
     },
     {}},
    {"capsule_chips_duration", [] { return durationCells(); }, {}},
    {"capsule_chips_status", [] { return statusChips(); }, {}},
    {"capsule_chips_disabled",
     [] {
         // Disabling the row widget disables every chip in it, checked one included.
         return disabled(chips({"8h", "24h"}, 1, QMCapsuleChip::accentSolid(), 13));
     },
     {}},
    {"switches", [] { return switches(); }, {}},
    {"focus_button_primary", [] { return new QMButton("Start blocking", "shield.checkered"); }, {}, focusFirstButton},
    {"focus_button_outline", [] { return new QMButton("Edit", {}, QMButton::Style::outline); }, {}, focusFirstButton},
    {"focus_gradient_button", [] { return new QMGradientButton("Get started"); }, {}, focusFirstButton},
    {"focus_pill_picker",
     [] {
         // The first pill is both checked and the one focusFirstButton gives focus, so the ring is
         // drawn over a selected pill.
         return new QMPillPicker({"Today", "Week"}, 0);
     },
     {},
     focusFirstButton},
    {"focus_day_selector", [] { return new QMDaySelector({0}); }, {}, focusFirstButton},
    {"focus_chip_checked",
     [] {
         return chips({"24h", "48h"}, 0, QMCapsuleChip::accentSolid(), 13);
     },
     {},
     focusFirstButton},
    {"focus_chip_tab",
     [] {
         // focusFirstButton finds the first chip, the checked "Apps" with its symbol.
         return chips({"Apps", "Websites"}, 0, QMCapsuleChip::accentTint(), 12, {"lock.fill", "globe"});
     },
     {},
     focusFirstButton},
    {"focus_switch_on", [] { return new QMSwitch("On", true); }, {}, focusFirstButton},
    {"focus_switch_off", [] { return new QMSwitch("Off"); }, {}, focusFirstButton},
    {"slider", limitSlider, QSize(280, 28)},
    {"focus_slider", limitSlider, QSize(280, 28), focusItself},
};

} // namespace

// The render's name becomes the test name, so each name must stay unique and use only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Controls, Renders, ::testing::ValuesIn(kRenders),
                         [](const ::testing::TestParamInfo<Render> &info) { return std::string(info.param.name); });
