/*
 * Two small page parts: padded wraps a widget in side and bottom margins, and SymbolBadge paints a
 * tinted disc with a symbol centred inside it.
 */
#include "Views/Onboarding/OnboardingPageParts.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QPainter>
#include <QVBoxLayout>

namespace qm::pageparts {

QWidget *padded(QWidget *inner, int left, int right, int bottom)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    // No top margin: the inner widget starts at the box's top edge.
    layout->setContentsMargins(left, 0, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(inner);
    return box;
}

SymbolBadge::SymbolBadge(const QString &symbol, const QColor &tint, int diameter, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_symbolSize(symbolSize)
{
    setFixedSize(diameter, diameter);
}

void SymbolBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The disc is the tint at 10% opacity; the symbol itself uses the full tint.
    p.setBrush(Color::withOpacity(m_tint, 0.1));
    p.drawEllipse(QRectF(rect()));
    const qreal s = m_symbolSize;
    // The symbol is centred. For example, a 36 symbol in an 80 badge sits 22 in from each edge.
    SystemSymbol::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_symbol, m_tint);
}

} // namespace qm::pageparts
