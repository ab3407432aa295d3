/*
 * A GlyphCell whose glyph is the emoji drawn in a 28-point font; its glyph height is that font's
 * line height.
 */
#include "Views/Kit/CategoryCell.h"

#include "DesignSystem/Typography/SystemFont.h"

#include <QPainter>

#include <algorithm>

namespace qm {

namespace {

QFont emojiFont()
{
    return SystemFont::font(28);
}

} // namespace

CategoryCell::CategoryCell(const QString &emoji, const QString &label, QWidget *parent)
    : GlyphCell(label, {.paddingY = 14, .spacing = 8, .radius = 12}, parent)
    , m_emoji(emoji)
{
}

int CategoryCell::glyphHeight() const
{
    return QFontMetrics(emojiFont()).height();
}

int CategoryCell::preferredWidth() const
{
    // The label's advance plus 16, never under 120: a label 150 wide gives 166, one 80 wide gives
    // 120.
    return std::max(120, QFontMetrics(labelFont()).horizontalAdvance(text()) + 16);
}

void CategoryCell::paintGlyph(QPainter &p, const QRect &line, const QColor &ink) const
{
    p.setPen(ink);
    p.setFont(emojiFont());
    p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, m_emoji);
}

} // namespace qm
