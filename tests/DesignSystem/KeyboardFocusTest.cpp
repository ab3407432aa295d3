// Every control of the design system can be reached with Tab, says what it
// is to assistive technology, and shows where the keyboard focus is.
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Components/QMSlider.h"
#include "DesignSystem/Components/QMSwitch.h"

#include "support/Eventually.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qm;

namespace {

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The control as it is drawn now, without the rest of the window.
QImage look(QWidget *w)
{
    return w->grab().toImage();
}

} // namespace

TEST(KeyboardFocus, TabVisitsEveryControlOnceAndEachHasANameAndARing)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QMButton(QStringLiteral("Save")));
    auto *iconOnly = new QMButton(QString(), QStringLiteral("lock.fill"), QMButton::Style::outline);
    iconOnly->setAccessibleName(QStringLiteral("Lock"));
    layout->addWidget(iconOnly);
    auto *skipped = new QMButton(QStringLiteral("Unavailable"), QString(), QMButton::Style::danger);
    skipped->setEnabled(false);
    layout->addWidget(skipped);
    layout->addWidget(new QMGradientButton(QStringLiteral("Get started")));
    layout->addWidget(new QMPillPicker({QStringLiteral("Day"), QStringLiteral("Week")}, 0));
    layout->addWidget(new QMDaySelector({0, 4}));
    auto *chipRow = new QWidget;
    auto *chips = new QHBoxLayout(chipRow);
    auto *group = new QButtonGroup(chipRow);
    for (const char *hours : {"8h", "24h"}) {
        auto *chip = new QMCapsuleChip(QLatin1String(hours));
        group->addButton(chip);
        chips->addWidget(chip);
    }
    group->buttons().at(1)->setChecked(true);
    layout->addWidget(chipRow);
    layout->addWidget(new QMSwitch(QStringLiteral("Proof required")));
    auto *slider = new QMSlider(Qt::Horizontal);
    slider->setAccessibleName(QStringLiteral("Daily limit"));
    layout->addWidget(slider);

    // What Tab should visit: every enabled button, in the order they were put
    // in the window; of an exclusive group only the checked chip, as with
    // radio buttons (the arrow keys move within the group). Every enabled
    // button has a name, reached by Tab or not.
    QList<QWidget *> expected;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        if (!b->isEnabled())
            continue;
        EXPECT_FALSE(accessibleName(b).isEmpty()) << b->metaObject()->className();
        if (b->group() == nullptr || b->isChecked())
            expected << b;
    }
    expected << slider;
    ASSERT_EQ(expected.size(), 1 + 1 + 1 + 2 + 7 + 1 + 1 + 1);

    window.show();
    window.activateWindow();
    QM_ASSERT_EVENTUALLY(QApplication::activeWindow() == &window, 5000);

    // Start from the last control, so that Tab wraps round to the first.
    expected.last()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(expected.last()->hasFocus());
    EXPECT_FALSE(ControlPainter::showsFocusRing(expected.last())); // not reached by the keyboard
    const QImage unfocusedLast = look(expected.last());

    QList<QWidget *> visited;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *before = QApplication::focusWidget();
        const QImage plain = look(expected.at(i));
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        visited << now;
        ASSERT_NE(now, before) << "Tab left the focus where it was at step " << i;
        SCOPED_TRACE(now->metaObject()->className());
        EXPECT_FALSE(accessibleName(now).isEmpty());
        EXPECT_TRUE(now->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(ControlPainter::showsFocusRing(now));
        EXPECT_NE(look(now), plain) << "no visible ring";
    }
    // A group is one stop, whichever of its chips Qt chooses to enter it by.
    const auto stops = [](const QList<QWidget *> &widgets) {
        QList<QObject *> out;
        for (QWidget *w : widgets) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            out << (b && b->group() ? static_cast<QObject *>(b->group()) : w);
        }
        return out;
    };
    EXPECT_EQ(stops(visited), stops(expected));

    // The ring goes with the focus: the control left behind looks as before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected.first());
    EXPECT_EQ(look(expected.last()), unfocusedLast);

    // A click takes the ring away again, keeping the focus where it lands.
    QTest::mouseClick(expected.at(1), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), expected.at(1));
    EXPECT_FALSE(ControlPainter::showsFocusRing(expected.at(1)));

    // Within the group the arrow keys move the focus and the choice.
    const QList<QAbstractButton *> groupChips = group->buttons();
    groupChips.at(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(groupChips.at(1), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), groupChips.at(0));
    EXPECT_TRUE(groupChips.at(0)->isChecked());
    EXPECT_FALSE(groupChips.at(1)->isChecked());

    // Days are read by their full names, not their letters.
    auto *selector = window.findChild<QMDaySelector *>();
    selector->setLocale(QLocale(QLocale::English));
    const QList<QAbstractButton *> days = selector->findChildren<QAbstractButton *>();
    EXPECT_EQ(accessibleName(days.at(0)), QStringLiteral("Monday"));
    EXPECT_EQ(accessibleName(days.at(6)), QStringLiteral("Sunday"));
    EXPECT_TRUE(days.at(0)->isChecked());
    EXPECT_FALSE(days.at(1)->isChecked());
    selector->setLocale(QLocale(QLocale::Turkish));
    EXPECT_EQ(accessibleName(days.at(0)), QStringLiteral("Pazartesi"));
}
