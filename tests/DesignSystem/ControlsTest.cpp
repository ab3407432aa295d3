/*
 * Drives the design-system widgets with QTest clicks and key presses and checks their static
 * helpers case by case. Covered are category and policy lookups, progress fill and warning
 * colours, pill and day selection, capsule hit areas and sizing, switch motion, glass card layout,
 * locale-aware section capitals, aurora animation, symbol files and banded dividers. Widgets are
 * shown before they are clicked so they get the events. Several tests contrast hidden with shown
 * widgets, because a shown one animates toward a new state while a hidden one lands on it at once.
 */
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraBackground.h"
#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Components/PolicyBadge.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMDivider.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "DesignSystem/Components/QMSectionLabel.h"
#include "DesignSystem/Components/QMSwitch.h"
#include "DesignSystem/Motion/QMMotion.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/AccentRoom.h"
#include "DesignSystem/Typography/QMLabelStyle.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Platform/ResourceBundle.h"
#include "support/Eventually.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace qm;

namespace {
QList<QAbstractButton *> buttonsOf(QWidget &w)
{
    // FindDirectChildrenOnly keeps buttons of nested widgets out, so counts such as 3 pills or 7
    // days cover only the control's own buttons, in child order.
    return w.findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
}
} // namespace

// Lookups are exact and case-sensitive: "Gaming", "social-media", "custom" and "" all fall back to
// lock.shield.fill in the accent colour. isMapped on every symbol ensures a fallback never names
// missing art.
TEST(CategoryIcon, EachCategoryHasItsSymbolAndColour)
{
    struct Case
    {
        QString category;
        QString symbol;
        QColor color;
    };
    const Case cases[] = {
        {"social_media", "bubble.left.and.bubble.right.fill", Color::qmSocialMedia()},
        {"gaming", "gamecontroller.fill", Color::qmGaming()},
        {"streaming", "play.tv.fill", Color::qmStreaming()},
        {"gambling", "dice.fill", Color::qmGambling()},
        {"shopping", "bag.fill", Color::qmShopping()},
        {"adult", "eye.slash.fill", Color::qmAdult()},
        {"news", "newspaper.fill", Color::qmNews()},
        {"custom", "lock.shield.fill", Color::qmAccent()},
        {"", "lock.shield.fill", Color::qmAccent()},
        {"Gaming", "lock.shield.fill", Color::qmAccent()},
        {"social-media", "lock.shield.fill", Color::qmAccent()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        EXPECT_EQ(CategoryIcon::categorySystemImage(c.category), c.symbol);
        EXPECT_EQ(CategoryIcon::categoryColor(c.category), c.color);
        EXPECT_TRUE(SystemSymbol::isMapped(c.symbol));
    }
    // Default size is 40 by 40; the second constructor argument sets a square size instead.
    EXPECT_EQ(CategoryIcon(QStringLiteral("news")).sizeHint(), QSize(40, 40));
    EXPECT_EQ(CategoryIcon(QStringLiteral("news"), 28).sizeHint(), QSize(28, 28));
}

TEST(PolicyBadge, EachPolicyHasItsSymbolWordAndColour)
{
    struct Case
    {
        QString policy;
        QString symbol;
        QString text;
        QColor color;
    };
    const Case cases[] = {
        {"flexible", "lock.open.fill", "Flexible", Color::qmSuccess()},
        {"permanent", "lock.fill", "Permanent", Color::qmDanger()},
        {"cooldown", "clock.fill", "Cooldown", Color::qmWarning()},
        {"group_approval", "person.2.fill", "Group", Color::qmAccent()},
        {"timed", "lock.fill", "timed", Color::qmTextMuted()},
        {"Flexible", "lock.fill", "Flexible", Color::qmTextMuted()},
        {"", "lock.fill", "", Color::qmTextMuted()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.policy.toStdString());
        EXPECT_EQ(PolicyBadge::policyIcon(c.policy), c.symbol);
        EXPECT_EQ(PolicyBadge::policyText(c.policy), c.text);
        EXPECT_EQ(PolicyBadge::policyColor(c.policy), c.color);
        EXPECT_TRUE(SystemSymbol::isMapped(c.symbol));
    }
}

TEST(QMProgressBar, FillIsClampedAndWarnsPastEightyPercent)
{
    struct Case
    {
        double value;
        bool showWarning;
        qreal fraction;
        bool warning;
    };
    const Case cases[] = {
        {0.5, false, 0.5, false}, {0.8, true, 0.8, false},  {0.81, true, 0.81, true},
        {1.5, true, 1.0, true},   {1.5, false, 1.0, false}, {-0.2, true, 0.0, false},
        {0.0, true, 0.0, false},  {NAN, true, 0.0, false},  {INFINITY, false, 1.0, false},
    };
    const QList<QColor> normal{Color::qmSuccess(), Color::qmAccent()};
    const QList<QColor> warning{Color::qmWarning(), Color::qmDanger()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(QMProgressBar::fillFraction(c.value), c.fraction);
        EXPECT_EQ(QMProgressBar::fillColors(c.value, normal, c.showWarning), c.warning ? warning : normal);
    }

    // A hidden bar lands on a new value at once; a shown one slides there.
    QMProgressBar bar(0.2);
    bar.setValue(1.5);
    // Hidden, the displayed fraction jumps straight to the clamped 1.0 while value keeps the raw
    // 1.5.
    EXPECT_DOUBLE_EQ(bar.displayedFraction(), 1.0);
    EXPECT_DOUBLE_EQ(bar.value(), 1.5);
    bar.resize(200, 8);
    bar.show();
    bar.setValue(0.4);
    // Still above 0.4 right after setValue: the slide down from 1.0 has started, and no event loop
    // has run since.
    EXPECT_GT(bar.displayedFraction(), 0.4);
    bar.hide();
    // Hiding ends the slide at the target.
    EXPECT_DOUBLE_EQ(bar.displayedFraction(), 0.4);
}

TEST(QMPillPicker, ClickingAPillSelectsIt)
{
    QMPillPicker picker({QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")}, 0);
    picker.show();
    QSignalSpy changed(&picker, &QMPillPicker::selectedChanged);
    const QList<QAbstractButton *> pills = buttonsOf(picker);
    ASSERT_EQ(pills.size(), 3);

    // Clicking the third pill emits selectedChanged once with 2.
    QTest::mouseClick(pills.at(2), Qt::LeftButton);
    EXPECT_EQ(picker.selected(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

    // The chosen pill again: nothing changes.
    QTest::mouseClick(pills.at(2), Qt::LeftButton);
    EXPECT_EQ(picker.selected(), 2);
    EXPECT_EQ(changed.size(), 1);

    // New options keep the index; one outside them highlights nothing and
    // is still reported as chosen.
    picker.setOptions({QStringLiteral("A")});
    EXPECT_EQ(buttonsOf(picker).size(), 1);
    EXPECT_EQ(picker.selected(), 2);
    // The single pill selects 0 even though the kept index 2 was out of range.
    QTest::mouseClick(buttonsOf(picker).at(0), Qt::LeftButton);
    EXPECT_EQ(picker.selected(), 0);

    // Without options only the padded capsule is left.
    QMPillPicker empty;
    EXPECT_TRUE(buttonsOf(empty).isEmpty());
    empty.adjustSize();
    // With no pills, the size hint is the capsule's padding alone, 8 by 8.
    EXPECT_EQ(empty.sizeHint(), QSize(8, 8));
}

TEST(QMDaySelector, ClickingADayTogglesIt)
{
    // Days are indexed 0 for Monday to 6 for Sunday, matching the Monday-first labels below.
    QMDaySelector selector({0, 4});
    selector.show();
    QSignalSpy changed(&selector, &QMDaySelector::selectedDaysChanged);
    const QList<QAbstractButton *> days = buttonsOf(selector);
    ASSERT_EQ(days.size(), 7);
    QStringList labels;
    for (QAbstractButton *day : days)
        labels << day->text();
    EXPECT_EQ(labels, (QStringList{"M", "T", "W", "T", "F", "S", "S"}));

    QTest::mouseClick(days.at(6), Qt::LeftButton); // Sunday in
    EXPECT_EQ(selector.selectedDays(), (QSet<int>{0, 4, 6}));
    QTest::mouseClick(days.at(0), Qt::LeftButton); // Monday out
    EXPECT_EQ(selector.selectedDays(), (QSet<int>{4, 6}));
    ASSERT_EQ(changed.size(), 2);
    // The signal carries the whole new set, not just the day that changed.
    EXPECT_EQ(changed.last().at(0).value<QSet<int>>(), (QSet<int>{4, 6}));

    // A click just inside the square's corner is outside the circle.
    QTest::mouseClick(days.at(4), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(selector.selectedDays(), (QSet<int>{4, 6}));

    // Short label lists leave days blank rather than failing.
    selector.setDayLabels({QStringLiteral("Mo")});
    EXPECT_EQ(days.at(0)->text(), QStringLiteral("Mo"));
    EXPECT_EQ(days.at(6)->text(), QString());
    // toggled is a pure helper that adds a day missing from the set and removes one that is
    // present.
    EXPECT_EQ(QMDaySelector::toggled({}, 3), (QSet<int>{3}));
    EXPECT_EQ(QMDaySelector::toggled({3}, 3), (QSet<int>{}));
}

TEST(QMButton, ClicksRunTheActionWithinTheCapsuleOnly)
{
    QMButton button(QStringLiteral("Save"), QString(), QMButton::Style::primary);
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // outside the rounded end
    EXPECT_EQ(clicked.size(), 1);
    // A disabled button ignores the click, and the count stays at 1.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);

    // Padding 24 by 14 around the title, with or without a symbol.
    const QFontMetrics fm(button.font());
    const int title = int(std::ceil(QFontMetricsF(button.font()).horizontalAdvance("Save")));
    // Example: a title 30 px wide in a font 17 px high gives a hint of 78 by 45.
    EXPECT_EQ(button.sizeHint(), QSize(title + 48, fm.height() + 28));
    QMButton withSymbol(QStringLiteral("Save"), QStringLiteral("lock.fill"));
    // A symbol widens the hint by exactly 22 px, 14 plus 8, and leaves the padding as it was.
    EXPECT_EQ(withSymbol.sizeHint().width(), button.sizeHint().width() + 14 + 8);
    // With the fourth constructor argument true, the button expands horizontally.
    EXPECT_EQ(QMButton(QStringLiteral("Save"), {}, QMButton::Style::ghost, true).sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
}

TEST(QMCapsuleChip, AnExclusiveGroupKeepsOneChipCheckedByClickOrSpace)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    QButtonGroup group;
    QList<QMCapsuleChip *> chips;
    for (const char *title : {"1h", "8h", "24h"}) {
        auto *chip = new QMCapsuleChip(QLatin1String(title));
        group.addButton(chip);
        layout->addWidget(chip);
        chips << chip;
    }
    chips.at(2)->setChecked(true);
    row.show();
    // Only the first chip is spied on, counting its own toggles.
    QSignalSpy toggled(chips.at(0), &QAbstractButton::toggled);

    QTest::mouseClick(chips.at(0), Qt::LeftButton);
    EXPECT_TRUE(chips.at(0)->isChecked());
    EXPECT_FALSE(chips.at(2)->isChecked());
    ASSERT_EQ(toggled.size(), 1);
    // The checked chip again stays checked: a group always holds one choice.
    QTest::mouseClick(chips.at(0), Qt::LeftButton);
    EXPECT_TRUE(chips.at(0)->isChecked());
    EXPECT_EQ(toggled.size(), 1);
    // Space checks the chip that has the focus.
    chips.at(1)->setFocus();
    QTest::keyClick(chips.at(1), Qt::Key_Space);
    EXPECT_TRUE(chips.at(1)->isChecked());
    EXPECT_FALSE(chips.at(0)->isChecked());
    EXPECT_EQ(group.checkedButton(), chips.at(1));
    // Clicks count inside the capsule only, not in its corners.
    QTest::mouseClick(chips.at(2), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(chips.at(1)->isChecked());
    chips.at(2)->setEnabled(false);
    // A disabled chip ignores the click and the checked chip stays put.
    QTest::mouseClick(chips.at(2), Qt::LeftButton);
    EXPECT_TRUE(chips.at(1)->isChecked());
}

TEST(QMCapsuleChip, SizeFollowsTitleSymbolAndPaddingAndTitlesShrinkBeforeTheyAreCut)
{
    QMCapsuleChip chip(QStringLiteral("Until end of day"));
    const QFont font = chip.font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Medium);
    const int title = int(std::ceil(QFontMetricsF(font).horizontalAdvance(chip.title())));
    // Default padding adds 28 across and 16 down around a 13 px Medium title, and the chip never
    // grows past its hint.
    EXPECT_EQ(chip.sizeHint(), QSize(title + 28, QFontMetrics(font).height() + 16));
    EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);

    QMCapsuleChip tab(QStringLiteral("Websites"), QStringLiteral("globe"), QMCapsuleChip::accentTint(), 12);
    const int tabTitle = int(std::ceil(QFontMetricsF(tab.font()).horizontalAdvance(tab.title())));
    // With the fourth argument 12, the width gains 12 plus 6 ahead of the title, on top of the 28
    // of padding.
    EXPECT_EQ(tab.sizeHint().width(), 12 + 6 + tabTitle + 28);
    tab.setPadding(12, 3);
    // setPadding(12, 3) makes the padding 24 across and 6 down.
    EXPECT_EQ(tab.sizeHint().width(), 12 + 6 + tabTitle + 24);
    EXPECT_EQ(tab.sizeHint().height(), QFontMetrics(tab.font()).height() + 6);

    // Without a minimum scale the size never changes; with 0.8 it goes down
    // to 80 % of 13 (rounded up to 11) and no further.
    EXPECT_EQ(chip.fittedFontSize(chip.sizeHint().width()), 13);
    EXPECT_EQ(chip.fittedFontSize(40), 13);
    chip.setMinimumScaleFactor(0.8);
    EXPECT_EQ(chip.fittedFontSize(chip.sizeHint().width()), 13);
    // 80 % of 13 is 10.4, which rounds up to 11. A 40 px width is too narrow even at 11, yet the
    // size goes no lower.
    EXPECT_EQ(chip.fittedFontSize(40), 11);
    const int at12 = int(std::ceil(QFontMetricsF(SystemFont::font(12, QFont::Medium)).horizontalAdvance(chip.title())));
    // A width that exactly fits the title at 12 px yields 12, the largest size that fits.
    EXPECT_EQ(chip.fittedFontSize(at12 + 28), 12);

    chip.setFullWidth(true);
    EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // status fills the chip with the given colour at 15 % opacity.
    EXPECT_EQ(QMCapsuleChip::status(Color::qmWarning()).fill, Color::withOpacity(Color::qmWarning(), 0.15));
}

TEST(QMSwitch, ClickAndSpaceFlipItAndTheKnobFollows)
{
    QMMotionOverride moving(false);
    QMSwitch sw(QStringLiteral("Proof required"));
    EXPECT_EQ(sw.accessibleName(), QStringLiteral("Proof required"));
    EXPECT_EQ(sw.tint(), Color::qmAccent());
    EXPECT_FALSE(sw.isChecked());
    // Fixed hint of 32 by 21, whatever the title.
    EXPECT_EQ(sw.sizeHint(), QSize(32, 21));

    // Hidden, a change lands at once.
    sw.setChecked(true);
    EXPECT_DOUBLE_EQ(sw.knobPosition(), 1.0);

    sw.show();
    QSignalSpy toggled(&sw, &QAbstractButton::toggled);
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_FALSE(sw.isChecked());
    // Shown, the knob slides to the off end.
    EXPECT_GT(sw.knobPosition(), 0.0);
    // Polls for up to 2000 ms until the knob settles at the off end.
    QM_EXPECT_EVENTUALLY(sw.knobPosition() == 0.0, 2000);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_TRUE(sw.isChecked());
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_EQ(toggled.at(0).at(0).toBool(), false);
    // One toggle per flip, in order: off by click, then on by Space.
    EXPECT_EQ(toggled.at(1).at(0).toBool(), true);
    // Hiding it mid-slide puts the knob where the state says.
    sw.hide();
    EXPECT_DOUBLE_EQ(sw.knobPosition(), 1.0);

    sw.setEnabled(false);
    sw.show();
    QTest::mouseClick(&sw, Qt::LeftButton);
    // Disabled, the switch ignores the click and stays on.
    EXPECT_TRUE(sw.isChecked());
    // The third constructor argument sets the tint; without it the tint is the accent colour.
    EXPECT_EQ(QMSwitch({}, true, Color::qmSuccess()).tint(), Color::qmSuccess());
    EXPECT_TRUE(QMSwitch({}, true).isChecked());
}

TEST(QMGlassCard, ChildrenSitOnTheLeadingEdgeUnlessTheyStretch)
{
    QMGlassCard card(16, 20);
    auto *label = new QLabel(QStringLiteral("Title"));
    auto *bar = new QMProgressBar(0.5);
    card.addWidget(label);
    card.addWidget(bar);
    card.resize(300, 200);
    card.show();
    // Lets the card lay out its children before their geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->x(), 16);
    EXPECT_LT(label->width(), 300 - 32);
    EXPECT_EQ(bar->x(), 16);
    // The label keeps its natural width at the left padding, while the bar fills the 300 − 32 px
    // between paddings.
    EXPECT_EQ(bar->width(), 300 - 32);
}

TEST(QMSectionLabel, ShowsPlainTextInMutedCapitals)
{
    QMSectionLabel label(QStringLiteral("<b>Blocked</b> apps"));
    label.setLocale(QLocale(QLocale::English));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.sourceText(), QStringLiteral("<b>Blocked</b> apps"));
    // Upper-casing happens to the text itself, so the markup shows literally as capitals; the
    // font's capitalization stays MixedCase.
    EXPECT_EQ(label.text(), QStringLiteral("<B>BLOCKED</B> APPS"));
    EXPECT_EQ(label.font().capitalization(), QFont::MixedCase);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_NEAR(label.font().letterSpacing(), 0.8, 0.01);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), Color::qmTextMuted());
    // Four units on either side; above and below, the room of the marks.
    EXPECT_EQ(label.contentsMargins(), QMargins(4, 0, 4, 0) + accentRoom(label.font()));
}

// Upper-casing follows the label's locale: in Turkish, i becomes İ and ı becomes I, while German ß
// becomes SS and lengthens the text. The label and QMLabelStyle::text must agree.
TEST(QMSectionLabel, UpperCasesInTheLabelsLanguage)
{
    const struct
    {
        const char *name;
        QLocale::Language language;
        const char *text;
        const char *shown;
    } cases[] = {
        {"Turkish dotted i", QLocale::Turkish, "site", "SİTE"},
        {"Turkish dotless i", QLocale::Turkish, "ılık", "ILIK"},
        {"Turkish letters beyond ASCII", QLocale::Turkish, "uygulamalar ve şiir", "UYGULAMALAR VE ŞİİR"},
        {"English i", QLocale::English, "site", "SITE"},
        {"German sharp s", QLocale::German, "straße", "STRASSE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMSectionLabel label(QString::fromUtf8(c.text));
        label.setLocale(QLocale(c.language));
        EXPECT_EQ(label.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(QMLabelStyle::text(QString::fromUtf8(c.text), QLocale(c.language)), QString::fromUtf8(c.shown));
    }

    // The application's language is every label's unless it is given its own.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish));
    QMSectionLabel label(QStringLiteral("site"));
    // The default is restored before the text is read, so the Turkish result shows that the label
    // took the locale when it was built.
    QLocale::setDefault(before);
    EXPECT_EQ(label.text(), QStringLiteral("SİTE"));
    // A new text follows the same rule.
    label.setText(QStringLiteral("kişi"));
    EXPECT_EQ(label.text(), QStringLiteral("KİŞİ"));
}

TEST(AuroraBackground, DriftsOnlyWhileShown)
{
    AuroraBackground aurora;
    // Not animating before the first show; after that, animating exactly while visible.
    EXPECT_FALSE(aurora.isAnimating());
    aurora.resize(400, 300);
    aurora.show();
    EXPECT_TRUE(aurora.isAnimating());
    aurora.hide();
    EXPECT_FALSE(aurora.isAnimating());
    aurora.show();
    EXPECT_TRUE(aurora.isAnimating());
}

TEST(SystemSymbol, EveryMappedSymbolDrawsAndUnknownNamesGetThePlaceholder)
{
    EXPECT_TRUE(SystemSymbol::isMapped(QStringLiteral("shield.checkered")));
    EXPECT_TRUE(SystemSymbol::isMapped(QStringLiteral("flame.fill")));
    QFile mapFile(ResourceBundle::module().resourcePath(QStringLiteral("icons/symbols.json")));
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    // Every key in the bundled symbol map must be mapped and point at an SVG that renders. An
    // unknown name gets a placeholder file that renders too.
    const QJsonObject symbols = QJsonDocument::fromJson(mapFile.readAll()).object().value("symbols").toObject();
    EXPECT_FALSE(symbols.isEmpty());
    for (const QString &name : symbols.keys()) {
        EXPECT_TRUE(SystemSymbol::isMapped(name)) << name.toStdString();
        const QString file = SystemSymbol::filePath(name);
        EXPECT_TRUE(QSvgRenderer(file).isValid()) << name.toStdString();
    }
    EXPECT_FALSE(SystemSymbol::isMapped(QStringLiteral("no.such.symbol")));
    const QString placeholder = SystemSymbol::filePath(QStringLiteral("no.such.symbol"));
    EXPECT_TRUE(QSvgRenderer(placeholder).isValid());

    // The drawing takes the colour asked for.
    const QImage image = SystemSymbol::pixmap(QStringLiteral("flame.fill"), 32, Qt::red).toImage();
    bool red = false;
    // Looks for one fully opaque pure red pixel, showing the drawing was recoloured; the loops
    // stop at the first one.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y).alpha() == 255 && image.pixelColor(x, y).red() == 255
                && image.pixelColor(x, y).green() == 0;
    EXPECT_TRUE(red);
}

// A tall vertical line is filled in bands: whatever its height and thickness,
// it is the one even line a single fill would draw, with no gap and no
// doubled row where two bands meet.
TEST(Controls, AVerticalDividerIsOneEvenLineAtAnyHeight)
{
    const QColor faint = Color::withOpacity(Qt::white, 0.06);
    const int band = QMDivider::kBandRows;
    for (const qreal thickness : {0.5, 1.0}) {
        // Heights around kBandRows cover a line shorter than one band, exactly one, one row over,
        // and many bands with a one-row tail.
        for (const int height : {1, band - 1, band, band + 1, 10 * band + 1}) {
            SCOPED_TRACE(testing::Message() << "thickness " << thickness << ", height " << height);
            QMDivider divider(Qt::Vertical, faint, thickness);
            divider.resize(1, height);
            QImage drawn(1, height, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::black);
            divider.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage expected(drawn.size(), drawn.format());
            expected.fill(Qt::black);
            {
                QPainter painter(&expected);
                painter.fillRect(QRectF(0, 0, thickness, height), faint);
            }
            // The banded line must equal, pixel for pixel, a single fillRect of thickness by
            // height on black, which rules out gaps and double-painted seams.
            EXPECT_EQ(drawn, expected);
            // Catches a last short band being dropped, such as the single row left at band + 1.
            EXPECT_NE(drawn.pixel(0, height - 1), qRgb(0, 0, 0)) << "the last row is drawn";
        }
    }
}
