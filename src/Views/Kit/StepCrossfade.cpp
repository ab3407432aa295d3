#include "Views/Kit/StepCrossfade.h"

#include "DesignSystem/Motion/QMMotion.h"
#include "Views/Kit/MainButton.h"
#include "Views/Kit/WidgetPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVariantAnimation>

namespace qm {

StepCrossfade::StepCrossfade(QStackedWidget *stack, const QColor &background)
    : QWidget(stack)
    , m_stack(stack)
    , m_background(background)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("stepCrossfade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &StepCrossfade::finish);
}

namespace {

bool canTakeFocus(const QWidget *control, const QWidget *page)
{
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(page);
}

// The step's forward button (its marked main button) while it is on, else
// its first control: where a keyboard user goes on from.
void focusStep(QWidget *page)
{
    const auto buttons = page->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (isMainButton(button) && canTakeFocus(button, page)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QWidget *next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && canTakeFocus(next, page)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

void StepCrossfade::fadeTo(int index)
{
    if (index == m_stack->currentIndex())
        return;
    // A change while one runs: the one under way arrives at once first.
    if (m_animation->state() == QAbstractAnimation::Running) {
        m_animation->stop();
        finish();
    }
    // The focus on the step leaving (the Next or Back just pressed) would
    // drop to whatever follows in the chain once it hides, a Back on the
    // arriving step as likely as not, so that Return would only go to and
    // fro. It goes to the arriving step's forward button instead; the ring
    // shows there when the user came by the keyboard.
    const QWidget *focused = QApplication::focusWidget();
    const bool focusLeaves = focused && m_stack->currentWidget() && m_stack->currentWidget()->isAncestorOf(focused);
    if (!m_stack->isVisible()) {
        m_stack->setCurrentIndex(index);
        return;
    }
    m_leaving = widgetPicture(m_stack->currentWidget());
    m_stack->setCurrentIndex(index);
    if (focusLeaves)
        focusStep(m_stack->currentWidget());
    m_arriving = widgetPicture(m_stack->currentWidget());
    m_progress = 0;
    setGeometry(m_stack->rect());
    show();
    raise();
    QMMotion::start(m_animation);
}

void StepCrossfade::finish()
{
    m_progress = 1;
    m_leaving = QPixmap();
    m_arriving = QPixmap();
    hide();
}

void StepCrossfade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setOpacity(1 - m_progress);
    p.drawPixmap(0, 0, m_leaving);
    p.setOpacity(m_progress);
    p.drawPixmap(0, 0, m_arriving);
}

} // namespace qm
