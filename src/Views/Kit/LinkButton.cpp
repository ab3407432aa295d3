#include "Views/Kit/LinkButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QFontMetrics>

namespace qm {

LinkButton::LinkButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(SystemFont::font(12));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    p.setPen(isDown() ? Color::withOpacity(Color::qmAccent(), 0.6) : Color::qmAccent());
    p.drawText(rect(), Qt::AlignCenter, text());
    p.drawFocusRing(QRectF(rect()), 4);
}

void LinkButton::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

} // namespace qm
