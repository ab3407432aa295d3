/*
 * Paints a QAbstractButton as bare text in its ink, dimmed to 60% opacity while held down, with
 * the focus ring around its whole rect. sizeHint is the text's advance and line height plus the
 * padding on each side. Mouse presses are reported to ControlPainter before the base handling, and
 * Return goes through pressOnReturn.
 */
#include "Views/Kit/LinkButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"
#include "Views/Kit/MainButton.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace qm {

LinkButton::LinkButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_ink(Color::qmAccent())
{
    setFont(SystemFont::font(12));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void LinkButton::setInk(const QColor &ink)
{
    m_ink = ink;
    // Only a repaint: the ink does not change the size.
    update();
}

void LinkButton::setPadding(int horizontal, int vertical)
{
    m_padX = horizontal;
    m_padY = vertical;
    // Padding feeds sizeHint, so the layout must ask again. Example: text 60 wide and 15 high with
    // the default 2 gives 64 by 19.
    updateGeometry();
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * m_padX, metrics.height() + 2 * m_padY};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    p.setPen(isDown() ? Color::withOpacity(m_ink, 0.6) : m_ink);
    p.drawText(rect(), Qt::AlignCenter, text());
    p.drawFocusRing(QRectF(rect()), 4);
}

void LinkButton::mousePressEvent(QMouseEvent *event)
{
    // Reports the press to ControlPainter first, then lets the base class run its normal press
    // handling.
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void LinkButton::keyPressEvent(QKeyEvent *event)
{
    // Return follows the focused link, as it presses any focused button.
    if (!pressOnReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace qm
