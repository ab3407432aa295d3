/*
 * Base for choice widgets that paint themselves: it keeps the label as both text and accessible
 * name, and the chosen flag, and repaints only when one of them really changes.
 */
#include "Views/Kit/ChoiceButton.h"

#include "DesignSystem/Components/ControlPainter.h"

#include <QMouseEvent>

namespace qm {

ChoiceButton::ChoiceButton(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceButton::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    setAccessibleName(label);
    update();
}

void ChoiceButton::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QSize ChoiceButton::minimumSizeHint() const
{
    // The height comes from the subclass's own sizeHint, so a row is never squeezed below it.
    return {80, sizeHint().height()};
}

void ChoiceButton::mousePressEvent(QMouseEvent *event)
{
    // ControlPainter hears of the press before the button's own press handling runs.
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

} // namespace qm
