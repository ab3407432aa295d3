/*
 * Implements a checkable capsule chip: colour presets, size hints, hit testing and painting.
 * Sizing and painting share labelWidth. sizeHint measures the label at the current font, while
 * paintEvent and isTitleCut refit the font to the real width through fittedFontSize, shrinking
 * down to the minimum scale and then eliding the title. The title, symbol, font-size, padding and
 * full-width setters call updateGeometry so layouts ask for the size again; colour, radius and
 * scale setters only repaint. hitButton and paintEvent compute the same clamped radius, so a click
 * counts only inside the drawn shape.
 */
#include "DesignSystem/Components/QMCapsuleChip.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr int kSpacing = 6;

QFont chipFont(int size)
{
    return SystemFont::font(size, QFont::Medium);
}

int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

QMCapsuleChip::Colors QMCapsuleChip::accentSolid()
{
    return {Color::qmAccent(), Qt::white, Color::qmGlass(), Color::qmTextSecondary()};
}

QMCapsuleChip::Colors QMCapsuleChip::accentTint()
{
    return {Color::withOpacity(Color::qmAccent(), 0.2), Color::qmAccent(), Color::qmGlass(), Qt::white};
}

QMCapsuleChip::Colors QMCapsuleChip::whiteSolid()
{
    return {Qt::white, Qt::black, Color::qmGlass(), Qt::white};
}

QMCapsuleChip::Colors QMCapsuleChip::status(const QColor &color)
{
    // The same fill and ink serve both states, so checking or unchecking a status chip leaves its
    // look unchanged.
    const QColor fill = Color::withOpacity(color, 0.15);
    return {fill, color, fill, color};
}

QMCapsuleChip::QMCapsuleChip(const QString &title, const QString &symbol, const Colors &colors, int fontSize,
                             QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_colors(colors)
    , m_fontSize(fontSize)
{
    setText(title);
    setFont(chipFont(fontSize));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Starts with the Maximum policy: the chip may shrink below its natural width but never grows
    // past it.
    setFullWidth(false);
}

void QMCapsuleChip::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
}

void QMCapsuleChip::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void QMCapsuleChip::setColors(const Colors &colors)
{
    m_colors = colors;
    update();
}

void QMCapsuleChip::setFontSize(int size)
{
    m_fontSize = size;
    setFont(chipFont(size));
    updateGeometry();
    update();
}

void QMCapsuleChip::setPadding(int horizontal, int vertical)
{
    m_padding = QMargins(horizontal, vertical, horizontal, vertical);
    updateGeometry();
    update();
}

void QMCapsuleChip::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

void QMCapsuleChip::setMinimumScaleFactor(qreal factor)
{
    // Kept within 0.1 to 1: for example, 0.05 becomes 0.1 and 2 becomes 1, so a title never grows
    // above fontSize.
    m_minimumScale = std::clamp<qreal>(factor, 0.1, 1);
    update();
}

int QMCapsuleChip::labelWidth(const QFont &font) const
{
    // The symbol takes the font's pixel size plus kSpacing, and nothing at all when there is no
    // symbol.
    const int symbolWidth = m_symbol.isEmpty() ? 0 : font.pixelSize() + kSpacing;
    return symbolWidth + textWidth(font, text());
}

int QMCapsuleChip::fittedFontSize(int width) const
{
    const int available = width - m_padding.left() - m_padding.right();
    // For example, fontSize 13 with scale 0.8 gives ceil(10.4) = 11. The loop tries 13 and 12 and
    // then returns 11 without measuring it. With scale 1 the loop never runs and fontSize is
    // returned as is.
    const int smallest = std::max(1, int(std::ceil(m_fontSize * m_minimumScale)));
    for (int size = m_fontSize; size > smallest; --size) {
        if (labelWidth(chipFont(size)) <= available)
            return size;
    }
    return smallest;
}

QSize QMCapsuleChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // The height is the taller of the text line and the symbol, which is fontSize units tall.
    const int h = std::max(fm.height(), m_symbol.isEmpty() ? 0 : m_fontSize);
    return QSize(labelWidth(font()) + m_padding.left() + m_padding.right(), h + m_padding.top() + m_padding.bottom());
}

QSize QMCapsuleChip::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // The minimum width is the padding plus one fontSize, or the natural width if that is smaller.
    // Below the hint, paintEvent shrinks or elides the title.
    return QSize(std::min(hint.width(), m_padding.left() + m_padding.right() + m_fontSize), hint.height());
}

void QMCapsuleChip::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

bool QMCapsuleChip::hitButton(const QPoint &pos) const
{
    QPainterPath shape;
    // Same radius rule as paintEvent: a negative value means half the height, and any other value
    // is capped at half the height. Points in the cut-off corners are not hits.
    const qreal radius = m_cornerRadius < 0 ? height() / 2.0 : std::min(m_cornerRadius, height() / 2.0);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    return shape.contains(QPointF(pos));
}

void QMCapsuleChip::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

bool QMCapsuleChip::isTitleCut() const
{
    const QFont font = chipFont(fittedFontSize(width()));
    const int symbolWidth = m_symbol.isEmpty() ? 0 : font.pixelSize() + kSpacing;
    // Uses the same font and available width as paintEvent, so the answer matches whether the
    // drawn title is elided.
    return textWidth(font, text()) > width() - m_padding.left() - m_padding.right() - symbolWidth;
}

void QMCapsuleChip::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF r = rect();
    const qreal radius = m_cornerRadius < 0 ? r.height() / 2 : std::min(m_cornerRadius, r.height() / 2);
    const bool on = isChecked();
    const QColor ink = on ? m_colors.checkedInk : m_colors.ink;

    p.setPen(Qt::NoPen);
    p.setBrush(on ? m_colors.checkedFill : m_colors.fill);
    p.drawRoundedRect(r, radius, radius);

    const QFont font = chipFont(fittedFontSize(width()));
    const int symbolSize = font.pixelSize();
    const int symbolWidth = m_symbol.isEmpty() ? 0 : symbolSize + kSpacing;
    const int available = width() - m_padding.left() - m_padding.right() - symbolWidth;
    // The title is elided only when it does not fit even at the fitted size. std::max stops a chip
    // narrower than its padding and symbol from passing a negative width.
    const QString title = textWidth(font, text()) <= available
        ? text()
        : QFontMetrics(font).elidedText(text(), Qt::ElideRight, std::max(0, available));
    const int titleWidth = textWidth(font, title);
    // Centres the symbol and title as one group: for example, a chip 100 wide with a 40-unit title
    // and a 19-unit symbol starts at 50 − 29.5 = 20.5.
    qreal x = r.center().x() - (titleWidth + symbolWidth) / 2.0;
    if (!m_symbol.isEmpty()) {
        SystemSymbol::paint(p, QRectF(x, r.center().y() - symbolSize / 2.0, symbolSize, symbolSize), m_symbol, ink);
        x += symbolWidth;
    }
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(x, r.top(), titleWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawFocusRing(r, radius);
}

} // namespace qm
