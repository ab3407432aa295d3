/*
 * Supplies the painter that themed controls draw with, opened on the control itself. The
 * constructor turns on antialiasing and dims a disabled control. The focus ring is drawn only
 * while the window's keyboard-focus-change attribute is set; pointerPressed clears that attribute,
 * so the ring stays hidden until keyboard navigation sets it again.
 */
#include "DesignSystem/Components/ControlPainter.h"

#include "DesignSystem/Colors/Color.h"

#include <QWidget>

#include <algorithm>

namespace qm {

namespace {
constexpr qreal kDisabledOpacity = 0.4;
constexpr qreal kRingWidth = 2;
constexpr qreal kRingGap = 1;
} // namespace

ControlPainter::ControlPainter(QWidget *control)
    : QPainter(control)
    , m_control(control)
{
    setRenderHint(QPainter::Antialiasing);
    // Opacity set here applies to everything painted through this painter, the focus ring
    // included.
    if (!control->isEnabled())
        setOpacity(kDisabledOpacity);
}

bool ControlPainter::showsFocusRing(const QWidget *control)
{
    // The attribute belongs to the window, so a single pointer press hides the ring for every
    // control in it.
    return control->hasFocus() && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void ControlPainter::pointerPressed(QWidget *control)
{
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // Repainting at once removes a ring that is already drawn.
    control->update();
}

void ControlPainter::drawFocusRing(const QRectF &shape, qreal radius)
{
    drawFocusRingOf(m_control, shape, radius);
}

void ControlPainter::drawFocusRingOf(const QWidget *control, const QRectF &shape, qreal radius)
{
    if (!showsFocusRing(control))
        return;
    save();
    setBrush(Qt::NoBrush);
    // Each line is inset by half its width so that it stays inside the shape.
    const qreal ring = kRingWidth / 2;
    setPen(QPen(Color::qmAccent(), kRingWidth));
    drawRoundedRect(shape.adjusted(ring, ring, -ring, -ring), std::max<qreal>(0, radius - ring),
                    std::max<qreal>(0, radius - ring));
    // The thin line is centred 2.5 in from the edge, so it covers 2 to 3, just inside the band at
    // 0 to 2; with a radius of 8 the band's path has radius 7 and the line's 5.5.
    const qreal gap = kRingWidth + kRingGap / 2;
    setPen(QPen(Color::qmBgPrimary(), kRingGap));
    drawRoundedRect(shape.adjusted(gap, gap, -gap, -gap), std::max<qreal>(0, radius - gap),
                    std::max<qreal>(0, radius - gap));
    restore();
}

} // namespace qm
