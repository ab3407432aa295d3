/*
 * Paints a translucent panel: the glass fill with a 0.5-wide border, as a rounded rectangle or as
 * a capsule.
 */
#include "Views/AppGate/GlassPanel.h"

#include "DesignSystem/Colors/Color.h"

#include <QPainter>

namespace qm {

GlassPanel::GlassPanel(qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
{
}

void GlassPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The quarter-unit inset is half the pen width, so the whole stroke stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    // A negative radius becomes half the height: on a 36-tall panel the inset height is 35.5, so
    // the radius is 17.75.
    const qreal radius = m_cornerRadius < 0 ? r.height() / 2 : m_cornerRadius;
    p.setPen(QPen(Color::qmGlassBorder(), 0.5));
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(r, radius, radius);
}

} // namespace qm
