#include "Views/GuardianDashboardView/SymbolCategoryCell.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QMouseEvent>

namespace qm {

namespace {

constexpr int kPaddingY = 12;
constexpr int kSpacing = 6;
constexpr int kSymbolSize = 22;
constexpr qreal kRadius = 10;

QFont labelFont()
{
    return SystemFont::font(12, QFont::Medium);
}

} // namespace

SymbolCategoryCell::SymbolCategoryCell(const QString &symbol, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SymbolCategoryCell::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    setAccessibleName(label);
    update();
}

void SymbolCategoryCell::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QSize SymbolCategoryCell::sizeHint() const
{
    const QFontMetrics label(labelFont());
    return {110, kPaddingY * 2 + kSymbolSize + kSpacing + label.height()};
}

QSize SymbolCategoryCell::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void SymbolCategoryCell::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void SymbolCategoryCell::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_chosen ? Color::withOpacity(Color::qmAccent(), 0.15) : Color::qmGlass());
    p.drawRoundedRect(shape, kRadius, kRadius);
    if (m_chosen) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::withOpacity(Color::qmAccent(), 0.4), 1));
        p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    }

    const QColor ink = m_chosen ? Color::qmAccent() : QColor(Qt::white);
    const QFontMetrics label(labelFont());
    const int total = kSymbolSize + kSpacing + label.height();
    const int top = (height() - total) / 2;
    SystemSymbol::paint(p, QRectF((width() - kSymbolSize) / 2.0, top, kSymbolSize, kSymbolSize), m_symbol, ink);
    p.setPen(ink);
    p.setFont(labelFont());
    p.drawText(QRect(4, top + kSymbolSize + kSpacing, width() - 8, label.height()),
               Qt::AlignCenter | Qt::TextSingleLine, label.elidedText(text(), Qt::ElideRight, width() - 8));
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm
