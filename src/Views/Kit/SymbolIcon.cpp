/*
 * Draws one symbol as a square of side m_size, centred horizontally in a fixed slot at least as
 * wide as the symbol.
 */
#include "Views/Kit/SymbolIcon.h"

#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QPainter>

#include <algorithm>

namespace qm {

SymbolIcon::SymbolIcon(const QString &symbol, int size, const QColor &color, int slotWidth, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color)
{
    // A slotWidth below size is widened to size.
    setFixedSize(std::max(size, slotWidth), size);
}

void SymbolIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    SystemSymbol::paint(p, QRectF((width() - m_size) / 2.0, 0, m_size, m_size), m_symbol, m_color);
}

} // namespace qm
