#include "DesignSystem/Components/QMButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QPainter>

#include <cmath>
#include <QPainterPath>

namespace qm {

namespace {
constexpr int kPadX = 24;
constexpr int kPadY = 14;
constexpr int kIconSize = 14;
constexpr int kSpacing = 8;
constexpr qreal kDisabledOpacity = 0.4;

QFont titleFont()
{
    return SystemFont::font(16, QFont::Medium);
}
// The title's width rounded up, so the natural size never cuts it short.
int titleWidth(const QFont &font, const QString &title)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(title)));
}

} // namespace

QMButton::QMButton(const QString &title, const QString &symbol, Style style, bool isFullWidth,
                   QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_style(style)
    , m_fullWidth(isFullWidth)
{
    setText(title);
    setFont(titleFont());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, false);
    setFullWidth(isFullWidth);
}

void QMButton::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
}

void QMButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void QMButton::setButtonStyle(Style style)
{
    m_style = style;
    update();
}

void QMButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QSize QMButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = titleWidth(font(), text());
    int h = fm.height();
    if (!m_symbol.isEmpty()) {
        w += kIconSize + kSpacing;
        h = std::max(h, kIconSize);
    }
    return QSize(w + 2 * kPadX, h + 2 * kPadY);
}

QSize QMButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::min(hint.width(), 2 * kPadX + kIconSize), hint.height());
}

void QMButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);

    QColor fill = Qt::transparent;
    QColor ink = Color::qmTextPrimary();
    bool border = false;
    switch (m_style) {
    case Style::primary:
        fill = Qt::white;
        ink = Qt::black;
        break;
    case Style::secondary:
    case Style::outline:
        border = true;
        break;
    case Style::danger:
        fill = Color::withOpacity(Color::qmDanger(), 0.1);
        ink = Color::qmDanger();
        break;
    case Style::ghost:
        ink = Color::qmTextSecondary();
        break;
    }

    const QRectF r = rect();
    const qreal radius = r.height() / 2;
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (border) {
        // Inset by half the line so the whole line stays inside the capsule.
        p.setPen(QPen(Color::qmBorder(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }

    const QFontMetrics fm(font());
    const int available = width() - 2 * kPadX - (m_symbol.isEmpty() ? 0 : kIconSize + kSpacing);
    const QString title =
        titleWidth(font(), text()) <= available ? text() : fm.elidedText(text(), Qt::ElideRight, std::max(0, available));
    const int textWidth = titleWidth(font(), title);
    const int contentWidth = textWidth + (m_symbol.isEmpty() ? 0 : kIconSize + kSpacing);
    qreal x = r.center().x() - contentWidth / 2.0;
    if (!m_symbol.isEmpty()) {
        SystemSymbol::paint(p, QRectF(x, r.center().y() - kIconSize / 2.0, kIconSize, kIconSize),
                            m_symbol, ink);
        x += kIconSize + kSpacing;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

bool QMButton::hitButton(const QPoint &pos) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return shape.contains(QPointF(pos));
}

} // namespace qm
