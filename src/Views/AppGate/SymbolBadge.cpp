/*
 * Paints an emblem: a filled circle at the widget's fixed diameter, then the symbol, tinted by a
 * diagonal gradient and centred on the circle.
 */
#include "Views/AppGate/SymbolBadge.h"

#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace qm {

SymbolBadge::SymbolBadge(const QString &symbol, const QColor &circle, const QColor &from, const QColor &to,
                         int diameter, int symbolSize, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_circle(circle)
    , m_from(from)
    , m_to(to)
    , m_diameter(diameter)
    , m_symbolSize(symbolSize)
{
    setFixedSize(diameter, diameter);
}

void SymbolBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_diameter, m_diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(m_circle);
    p.drawEllipse(circle);

    // The symbol's shape in white, then the gradient kept only where the
    // shape is.
    const qreal dpr = devicePixelRatioF();
    const int pixels = int(std::ceil(m_symbolSize * dpr));
    // Built in device pixels: a 40-unit symbol at a ratio of 2 gives an 80-pixel image.
    QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter s(&shape);
        s.drawPixmap(0, 0, SystemSymbol::pixmap(m_symbol, m_symbolSize, Qt::white, dpr));
        // SourceIn keeps the gradient only where the white glyph has coverage, and with that
        // coverage as its alpha.
        s.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(0, 0, pixels, pixels);
        gradient.setColorAt(0, m_from);
        gradient.setColorAt(1, m_to);
        s.fillRect(shape.rect(), gradient);
    }
    shape.setDevicePixelRatio(dpr);
    // With the defaults, the centre (50, 50) minus half of 40 puts the symbol's corner at (30,
    // 30).
    const QPointF corner = circle.center() - QPointF(m_symbolSize / 2.0, m_symbolSize / 2.0);
    p.drawImage(corner, shape);
}

} // namespace qm
