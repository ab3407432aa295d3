/*
 * Paints a ChoiceButton as a rounded cell with a glyph line stacked over a one-line name, centred
 * as one block. Subclasses supply the glyph's height, preferred width and drawing, and Frame
 * supplies the padding, spacing and corner radius. sizeHint and paintEvent both measure the name
 * with labelFont, so the height asked for matches what is drawn.
 */
#include "Views/Kit/GlyphCell.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"

namespace qm {

GlyphCell::GlyphCell(const QString &label, Frame frame, QWidget *parent)
    : ChoiceButton(label, parent)
    , m_frame(frame)
{
}

QFont GlyphCell::labelFont()
{
    return SystemFont::font(12, QFont::Medium);
}

QSize GlyphCell::sizeHint() const
{
    const QFontMetrics label(labelFont());
    // Example: paddingY 8, glyph 24, spacing 4 and a 15-pixel label line give 16 + 24 + 4 + 15 =
    // 59.
    return {preferredWidth(), m_frame.paddingY * 2 + glyphHeight() + m_frame.spacing + label.height()};
}

void GlyphCell::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    const qreal radius = m_frame.radius;
    p.setPen(Qt::NoPen);
    p.setBrush(isChosen() ? Color::withOpacity(Color::qmAccent(), 0.15) : Color::qmGlass());
    p.drawRoundedRect(shape, radius, radius);
    if (isChosen()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::withOpacity(Color::qmAccent(), 0.4), 1));
        // Insetting by half a pixel keeps the 1-pixel stroke wholly inside the cell, and the
        // radius shrinks by the same amount to stay concentric.
        p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }

    const QColor ink = isChosen() ? Color::qmAccent() : QColor(Qt::white);
    const QFontMetrics label(labelFont());
    const int glyph = glyphHeight();
    // Centres the glyph-plus-name block; in a cell shorter than the block, top goes negative and
    // both edges are clipped.
    const int top = (height() - (glyph + m_frame.spacing + label.height())) / 2;
    paintGlyph(p, QRect(0, top, width(), glyph), ink);
    p.setPen(ink);
    p.setFont(labelFont());
    // The name keeps 4 pixels clear on each side, and it is elided to that same width - 8 so it
    // never overflows.
    p.drawText(QRect(4, top + glyph + m_frame.spacing, width() - 8, label.height()),
               Qt::AlignCenter | Qt::TextSingleLine, label.elidedText(text(), Qt::ElideRight, width() - 8));
    p.drawFocusRing(shape, radius);
}

} // namespace qm
