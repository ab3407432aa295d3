#include "DesignSystem/Components/QMSlider.h"
#include "Views/Kit/CachedScrollBar.h"
#include "Views/Kit/DeleteConfirmation.h"
#include "Views/Kit/TabPage.h"

#include "Views/WheelTurn.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(TabPage, KeepsItsChildrenInOrderBelowTheHeader)
{
    TabPage page(QStringLiteral("Protection"));
    auto *first = new QLabel(QStringLiteral("first"));
    auto *second = new QLabel(QStringLiteral("second"));
    auto *action = new QPushButton(QStringLiteral("Add"));
    page.addWidget(first);
    page.addWidget(second);
    page.insertWidget(1, new QLabel(QStringLiteral("banner")));
    page.addHeaderAction(action);
    page.resize(700, 500);
    page.show();

    EXPECT_EQ(page.title(), QStringLiteral("Protection"));
    EXPECT_EQ(page.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(page.subtitleLabel()->isHidden());
    page.setSubtitle(QStringLiteral("What is blocked"));
    EXPECT_FALSE(page.subtitleLabel()->isHidden());

    QVBoxLayout *column = page.column();
    EXPECT_EQ(column->spacing(), TabPage::kSpacing);
    EXPECT_EQ(column->contentsMargins(), QMargins(32, 32, 32, 32));
    // header, banner, first, second, closing stretch
    ASSERT_EQ(column->count(), 5);
    EXPECT_EQ(column->itemAt(0)->widget()->objectName(), QStringLiteral("tabHeader"));
    EXPECT_EQ(qobject_cast<QLabel *>(column->itemAt(1)->widget())->text(), QStringLiteral("banner"));
    EXPECT_EQ(column->itemAt(2)->widget(), first);
    EXPECT_EQ(column->itemAt(3)->widget(), second);
    EXPECT_EQ(action->parentWidget()->objectName(), QStringLiteral("tabHeader"));
    EXPECT_GT(action->geometry().left(), page.titleLabel()->geometry().right());
}

// The page is laid out as it is shown: a page taller than its window has
// its indicator, and the content its narrower width, before anything is
// painted; a page that fits has neither. Content that changes later moves
// the indicator in or out as well.
TEST(TabPage, PlacesItsScrollIndicatorBeforeTheFirstPaint)
{
    const struct
    {
        int contentHeight;
        bool indicator;
    } cases[] = {{100, false}, {2000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentHeight);
        TabPage page(QStringLiteral("Dashboard"));
        auto *block = new QWidget;
        block->setFixedHeight(c.contentHeight);
        page.addWidget(block);
        page.resize(600, 400);
        page.show();

        // No turn of the event loop yet: what the first paint would show.
        EXPECT_EQ(page.verticalScrollBar()->isVisible(), c.indicator);
        EXPECT_EQ(page.viewport()->width() < 600, c.indicator);
        EXPECT_EQ(page.widget()->width(), page.viewport()->width());

        block->setFixedHeight(c.indicator ? 100 : 2000);
        QM_EXPECT_EVENTUALLY(page.verticalScrollBar()->isVisible() != c.indicator, 5000);
        QM_EXPECT_EVENTUALLY(page.widget()->width() == page.viewport()->width(), 5000);
    }
}

namespace {
QMessageBox *openBox(QWidget *owner, int *deletions)
{
    return openDeleteConfirmation(owner, QStringLiteral("Delete rule"),
                                  QStringLiteral("Delete <b>Social</b>? It cannot be undone."),
                                  QStringLiteral("Cancel"), QStringLiteral("Delete"), [deletions] { ++*deletions; });
}
} // namespace

TEST(DeleteConfirmation, RunsTheActionOnlyOnDeleteAndShowsTheMessageAsItStands)
{
    QWidget owner;
    owner.show();
    const struct
    {
        const char *name;
        const char *button;
        int deletions;
    } cases[] = {
        {"cancel closes only", "cancelButton", 0},
        {"delete runs the action once", "deleteButton", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int deletions = 0;
        QPointer<QMessageBox> box = openBox(&owner, &deletions);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("Delete <b>Social</b>? It cannot be undone."));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete rule"));
        box->findChild<QPushButton *>(QLatin1String(c.button))->click();
        EXPECT_EQ(deletions, c.deletions);
        QM_EXPECT_EVENTUALLY(box.isNull(), 5000);
        EXPECT_EQ(deletions, c.deletions);
    }
}

TEST(DeleteConfirmation, AnOwnerMayRetireItselfInTheAction)
{
    QPointer<QWidget> owner = new QWidget;
    owner->show();
    QPointer<QMessageBox> box
        = openDeleteConfirmation(owner, QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Cancel"),
                                 QStringLiteral("Delete"), [owner] { owner->deleteLater(); });
    box->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    QM_EXPECT_EVENTUALLY(owner.isNull(), 5000);
    EXPECT_TRUE(box.isNull());
}

// The kept picture is the picture the bar would draw itself, for every
// state the bar's key is made of, also when one bar goes through them in
// turn (a stale picture would show the old position or state).
TEST(CachedScrollBar, DrawsWhatThePlainBarDraws)
{
    const struct
    {
        Qt::Orientation orientation;
        QSize size;
        int maximum;
        int page;
        int value;
        bool enabled;
    } cases[] = {
        {Qt::Vertical, {14, 400}, 240, 400, 0, true},    {Qt::Vertical, {14, 400}, 240, 400, 240, true},
        {Qt::Vertical, {14, 400}, 240, 400, 120, false}, {Qt::Vertical, {14, 600}, 5000, 600, 2500, true},
        {Qt::Vertical, {14, 400}, 0, 400, 0, true},      {Qt::Horizontal, {300, 14}, 100, 300, 50, true},
    };
    CachedScrollBar kept(Qt::Vertical);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " max " << c.maximum << " value "
                                        << c.value << " enabled " << c.enabled);
        QScrollBar plain(c.orientation);
        for (QScrollBar *bar : {static_cast<QScrollBar *>(&kept), &plain}) {
            bar->setOrientation(c.orientation);
            bar->setRange(0, c.maximum);
            bar->setPageStep(c.page);
            bar->setValue(c.value);
            bar->setEnabled(c.enabled);
            bar->resize(c.size);
        }
        const QImage expected = plain.grab().toImage();
        EXPECT_EQ(kept.grab().toImage(), expected);
        // Drawn again from the kept picture.
        EXPECT_EQ(kept.grab().toImage(), expected);
    }
}

// A page taller than its window, drawn in a window as the main window draws
// it: with the kept bar it is the same picture as with the bar Qt draws.
TEST(CachedScrollBar, APageDrawsAsWithThePlainBar)
{
    QImage pictures[2];
    for (int plain = 0; plain < 2; ++plain) {
        QWidget window;
        window.resize(600, 400);
        auto *page = new TabPage(QStringLiteral("Dashboard"), &window);
        if (plain)
            page->setVerticalScrollBar(new QScrollBar(Qt::Vertical));
        for (int i = 0; i < 12; ++i)
            page->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        page->resize(window.size());
        window.show();
        QM_ASSERT_EVENTUALLY(page->verticalScrollBar()->isVisible(), 5000);
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        // Drawn twice: the second time from the kept picture.
        window.grab();
        pictures[plain] = window.grab().toImage();
    }
    pictures[0].save(qm::test::rendersFolder() + QStringLiteral("/tab_page_scrolled.png"));
    EXPECT_EQ(pictures[0], pictures[1]);
}

namespace {
// Counts how often a scroll bar is drawn by the style.
class CountingStyle : public QProxyStyle
{
public:
    int scrollBars = 0;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control == CC_ScrollBar)
            ++const_cast<CountingStyle *>(this)->scrollBars;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};
} // namespace

// A bar that looks like one drawn before, in another window (the window
// opened again), is not drawn by the style again; one that looks different
// is.
TEST(CachedScrollBar, ABarThatLooksTheSameIsNotDrawnAgain)
{
    CountingStyle style;
    const auto drawn = [&style](int value) {
        QWidget window;
        // Each window sets its colours, as the main window does: the bar
        // holds its own copy of the same colours.
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
        window.setPalette(colours);
        auto *bar = new CachedScrollBar(Qt::Vertical, &window);
        bar->setStyle(&style);
        bar->setRange(0, 500);
        bar->setPageStep(300);
        bar->setValue(value);
        bar->resize(14, 300);
        window.grab();
        return style.scrollBars;
    };
    EXPECT_EQ(drawn(100), 1);
    EXPECT_EQ(drawn(100), 1);
    EXPECT_EQ(drawn(200), 2);
}

// Every kind of control that turns a value by the wheel, inside a tab that
// scrolls: unfocused, the wheel scrolls the tab past it and its value stays;
// given the focus (a click or a Tab, never the wheel itself), a field turns,
// while a slider, clicked or dragged on the way down, still lets the tab
// scroll.
TEST(TabPage, TheWheelTurnsOnlyAFocusedFieldAndNeverASlider)
{
    const struct
    {
        const char *kind;
        std::function<QWidget *()> make;
        std::function<QString(QWidget *)> value;
        bool focusedTurns = true;
    } kinds[] = {
        {"slider",
         [] {
             auto *slider = new QMSlider(Qt::Horizontal);
             slider->setRange(0, 100);
             slider->setValue(50);
             return slider;
         },
         [](QWidget *w) { return QString::number(static_cast<QSlider *>(w)->value()); }, false},
        {"spin box",
         [] {
             auto *box = new QSpinBox;
             box->setRange(0, 100);
             box->setValue(50);
             return box;
         },
         [](QWidget *w) { return QString::number(static_cast<QSpinBox *>(w)->value()); }},
        {"combo box",
         [] {
             auto *box = new QComboBox;
             box->addItems({u"one"_s, u"two"_s, u"three"_s});
             box->setCurrentIndex(1);
             return box;
         },
         [](QWidget *w) { return static_cast<QComboBox *>(w)->currentText(); }},
        {"time field", [] { return new QTimeEdit(QTime(12, 30)); },
         [](QWidget *w) { return static_cast<QTimeEdit *>(w)->time().toString(); }},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        TabPage page(u"Tab"_s);
        QWidget *control = k.make();
        page.addWidget(control);
        // Taller than the tab: it scrolls.
        auto *below = new QWidget;
        below->setFixedHeight(2000);
        page.addWidget(below);
        page.resize(700, 500);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        // The window gave it the focus as its first control.
        control->clearFocus();
        QScrollBar *bar = page.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << "the wheel gives it no focus";

        const QString value = k.value(control);
        test::turnWheel(control, -120);
        EXPECT_GT(bar->value(), 0) << "the tab scrolls";
        EXPECT_EQ(k.value(control), value);
        EXPECT_FALSE(control->hasFocus());

        bar->setValue(0);
        control->setFocus(Qt::TabFocusReason);
        test::turnWheel(control, -120);
        if (k.focusedTurns) {
            EXPECT_NE(k.value(control), value) << "focused, it turns";
            EXPECT_EQ(bar->value(), 0) << "and the tab stays";
        } else {
            EXPECT_EQ(k.value(control), value) << "focused, it keeps its value";
            EXPECT_GT(bar->value(), 0) << "and the tab scrolls";
        }
    }
}
