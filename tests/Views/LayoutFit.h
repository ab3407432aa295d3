#pragma once

// Whether a screen as drawn shows every text whole: a button's title or a
// one-line label cut short, or a child standing outside its window, is what
// a user sees as a broken screen in a longer language or a small window.

#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMTitledButton.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "Views/SettingsTabs/StatCard.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace qm::test {

namespace fit {

inline QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u'#' + w->objectName();
    if (auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    else if (auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty())
        name += QStringLiteral(" \"") + label->text().left(40) + QLatin1Char('"');
    return name;
}

// The scroll area whose viewport shows w, when there is one between w and
// its window.
inline const QAbstractScrollArea *scrollingAncestor(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return area;
    }
    return nullptr;
}

// A one-line label's text is wider than the label (a wrapped label, a
// picture or rich text is not measured, nor a label for outside text, which
// is meant to be cut short with its whole text in its tooltip).
inline bool labelIsCut(const QLabel *label)
{
    if (qobject_cast<const OneLineLabel *>(label) || label->wordWrap() || label->text().isEmpty()
        || label->textFormat() == Qt::RichText)
        return false;
    const QFontMetrics fm(label->font());
    int widest = 0;
    for (const QString &line : label->text().split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest > label->contentsRect().width() - 2 * label->margin() - label->indent();
}

// A wrapped label lower than its text needs at its width: its last lines
// are cut off (a picture or rich text is not measured).
inline bool wrappedLabelIsCut(const QLabel *label)
{
    if (!label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return false;
    return label->heightForWidth(label->width()) > label->height();
}

// The room a layout leaves unused beside `target` (a widget or a layout
// somewhere inside it) along a row: the width of the flexible spaces in the
// rows around it, and the width an aligned item leaves free in its cell.
// Negative when `target` is not inside `layout`.
inline int spareWidthBeside(const QLayout *layout, const QObject *target)
{
    const auto *box = qobject_cast<const QBoxLayout *>(layout);
    const bool row
        = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        int inner = -1;
        if (item->widget() == target)
            inner = 0;
        else if (item->layout() == target)
            inner = 0;
        else if (item->layout())
            inner = spareWidthBeside(item->layout(), target);
        if (inner < 0)
            continue;
        int spare = inner;
        if (item->alignment() & Qt::AlignHorizontal_Mask)
            spare += std::max(0, layout->contentsRect().width() - item->geometry().width());
        if (row) {
            for (int j = 0; j < layout->count(); ++j) {
                if (QSpacerItem *space = layout->itemAt(j)->spacerItem(); space && j != i)
                    spare += std::max(0, space->geometry().width());
            }
        }
        return spare;
    }
    return -1;
}

// A wrapped label broken into more lines than its text has, beside room in
// its row that would hold it whole: a short text squeezed into a narrow
// column while the space next to it stays empty.
inline bool wrapsBesideRoom(const QLabel *label)
{
    if (!label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return false;
    const QWidget *parent = label->parentWidget();
    if (!parent || !parent->layout())
        return false;
    // Not broken into more lines than the text has.
    if (label->heightForWidth(label->width()) <= label->heightForWidth(QWIDGETSIZE_MAX))
        return false;
    const QRectF lines = QFontMetricsF(label->font())
                             .boundingRect(QRectF(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                           Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    const int widest = int(std::ceil(lines.width()));
    const int frame = label->width() - label->contentsRect().width() + 2 * label->margin() + label->indent();
    const int room = label->width() - frame;
    if (widest + frame > label->maximumWidth())
        return false;
    const int spare = spareWidthBeside(parent->layout(), label);
    return spare > 0 && room + spare >= widest;
}

// A widget that draws its own wrapped text (a card of a title and a
// description) lower than its lines need at its width: the last are cut.
inline bool drawnLinesAreCut(const QWidget *w)
{
    return !w->layout() && w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width());
}

} // namespace fit

// What is wrong with window as it is laid out now: every visible titled
// button, chip or push button too narrow for its title, every visible
// one-line label too narrow for its text, every visible wrapped label or
// statistic card too low for its lines (or a card's value cut with nothing
// to tell it whole), every other widget that draws wrapped lines too low for
// them, every wrapped label wrapped beside room that would hold
// it whole, and every visible child that reaches past its window's edge (or
// past the sides of the scroll area that shows it, where that area never
// scrolls sideways).
inline QStringList layoutFaults(QWidget *window)
{
    QCoreApplication::processEvents();
    QStringList faults;
    const QRect bounds = window->rect();
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisibleTo(window) || w->window() != window || w->width() <= 0 || w->height() <= 0)
            continue;
        bool hiddenAncestor = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            hiddenAncestor = hiddenAncestor || !p->isVisibleTo(window);
        if (hiddenAncestor)
            continue;
        if (auto *button = qobject_cast<QMTitledButton *>(w); button && button->isTitleCut())
            faults << QStringLiteral("cut title: ") + fit::nameOf(w);
        else if (auto *chip = qobject_cast<QMCapsuleChip *>(w); chip && chip->isTitleCut())
            faults << QStringLiteral("cut title: ") + fit::nameOf(w);
        else if (auto *push = qobject_cast<QPushButton *>(w);
                 push && !push->text().isEmpty() && push->width() < push->sizeHint().width())
            faults << QStringLiteral("cut title: ") + fit::nameOf(w);
        else if (auto *label = qobject_cast<QLabel *>(w); label && fit::labelIsCut(label))
            faults << QStringLiteral("cut text: ") + fit::nameOf(w);
        else if (label && fit::wrappedLabelIsCut(label))
            faults << QStringLiteral("cut lines: ") + fit::nameOf(w);
        else if (label && fit::wrapsBesideRoom(label))
            faults << QStringLiteral("wrapped beside room: ") + fit::nameOf(w);
        else if (auto *card = qobject_cast<StatCard *>(w); card && card->height() < card->heightForWidth(card->width()))
            faults << QStringLiteral("cut caption: ") + fit::nameOf(w) + u' ' + card->title();
        else if (card && card->isCut() && card->toolTip().isEmpty())
            faults << QStringLiteral("cut value without its tooltip: ") + fit::nameOf(w) + u' ' + card->value();
        else if (!label && !card && fit::drawnLinesAreCut(w))
            faults << QStringLiteral("cut lines: ") + fit::nameOf(w);

        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (const QAbstractScrollArea *area = fit::scrollingAncestor(w)) {
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                continue;
            const QRect view(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
            if (r.left() < view.left() || r.right() > view.right())
                faults << QStringLiteral("past its scroll area's side: ") + fit::nameOf(w);
        } else if (!bounds.contains(r)) {
            faults << QStringLiteral("outside its window: ") + fit::nameOf(w);
        }
    }
    return faults;
}

// Every visible one-line field of window held lower than it asks to be: its
// text is clipped at the bottom (the descenders of g, p, q, y go first), as
// in a sheet whose fixed height squeezes its rows.
inline QStringList squeezedFields(QWidget *window)
{
    QCoreApplication::processEvents();
    QStringList squeezed;
    const auto fields = window->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->isVisibleTo(window) && field->height() < field->sizeHint().height()) {
            squeezed << fit::nameOf(field)
                    + QStringLiteral(" %1 high of %2").arg(field->height()).arg(field->sizeHint().height());
        }
    }
    return squeezed;
}

// Fails the running test, naming the screen, when anything on window is cut
// or stands outside it.
inline void expectEverythingFits(QWidget *window, const QString &screen)
{
    const QStringList faults = layoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << screen.toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace qm::test
