#include "DesignSystem/Components/QMSlider.h"

#include "DesignSystem/Components/ControlPainter.h"

#include <QWheelEvent>

namespace qm {

namespace {
constexpr qreal kRingRadius = 6;
} // namespace

QMSlider::QMSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void QMSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    ControlPainter p(this);
    p.drawFocusRing(QRectF(rect()), kRingRadius);
}

void QMSlider::wheelEvent(QWheelEvent *event)
{
    // Left unaccepted, the turn goes on up to the widgets around it.
    event->ignore();
}

void QMSlider::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QSlider::mousePressEvent(event);
}

} // namespace qm
