/*
 * A category cell that paints a 22-high symbol over its label. GlyphCell is given the padding,
 * spacing and radius and asks back for the glyph height, the preferred width and the glyph itself.
 */
#include "Views/GuardianDashboardView/SymbolCategoryCell.h"

#include "DesignSystem/Symbols/SystemSymbol.h"

namespace qm {

namespace {

constexpr int kSymbolSize = 22;

} // namespace

SymbolCategoryCell::SymbolCategoryCell(const QString &symbol, const QString &label, QWidget *parent)
    : GlyphCell(label, {.paddingY = 12, .spacing = 6, .radius = 10}, parent)
    , m_symbol(symbol)
{
}

int SymbolCategoryCell::glyphHeight() const
{
    return kSymbolSize;
}

int SymbolCategoryCell::preferredWidth() const
{
    return 110;
}

void SymbolCategoryCell::paintGlyph(QPainter &p, const QRect &line, const QColor &ink) const
{
    // Centred across the glyph line and aligned to its top, in the ink GlyphCell passes.
    SystemSymbol::paint(p,
                        QRectF(line.left() + (line.width() - kSymbolSize) / 2.0, line.top(), kSymbolSize, kSymbolSize),
                        m_symbol, ink);
}

} // namespace qm
