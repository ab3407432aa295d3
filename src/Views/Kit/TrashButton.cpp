/*
 * A fixed-size round button that paints a faint danger-coloured disc with the trash symbol centred
 * and a focus ring. It accepts presses only inside the circle and reports each press to
 * ControlPainter before the usual button handling.
 */
#include "Views/Kit/TrashButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QMouseEvent>

namespace qm {

namespace {

constexpr qreal kSymbol = 12;

} // namespace

TrashButton::TrashButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Square, so the hit circle of radius width() / 2 fills it edge to edge.
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
}

void TrashButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(Color::qmDanger(), 0.08));
    p.drawEllipse(shape);
    const QPointF centre = shape.center();
    SystemSymbol::paint(p, QRectF(centre.x() - kSymbol / 2, centre.y() - kSymbol / 2, kSymbol, kSymbol),
                        QStringLiteral("trash"), Color::withOpacity(Color::qmDanger(), 0.6));
    // A radius of half the width makes the focus ring follow the circle.
    p.drawFocusRing(shape, shape.width() / 2);
}

bool TrashButton::hitButton(const QPoint &pos) const
{
    // The squared distance from the centre is compared with the squared radius: at 28, a press at
    // (0, 0) gives 14² + 14² = 392 > 196 and misses.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const qreal radius = width() / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void TrashButton::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

} // namespace qm
