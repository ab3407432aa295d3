#include "DesignSystem/Components/QMGradientButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>
#include <QPainterPath>

namespace qm {

namespace {
constexpr int kPadX = 32;
constexpr int kPadY = 14;
constexpr int kMinLabelHeight = 20;
constexpr int kIconSize = 14;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 16;
constexpr qreal kDisabledOpacity = 0.4;
// The title's width rounded up, so the natural size never cuts it short.
int titleWidth(const QFont &font, const QString &title)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(title)));
}

} // namespace

QMGradientButton::QMGradientButton(const QString &title, const QString &symbol, bool isFullWidth,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_fullWidth(isFullWidth)
{
    setText(title);
    setFont(SystemFont::font(16, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFullWidth(isFullWidth);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(Color::withOpacity(Color::qmAccent(), 0.25));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
}

void QMGradientButton::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
}

void QMGradientButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void QMGradientButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QSize QMGradientButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = titleWidth(font(), text());
    int h = std::max(fm.height(), kMinLabelHeight);
    if (!m_symbol.isEmpty())
        w += kIconSize + kSpacing;
    return QSize(w + 2 * kPadX, h + 2 * kPadY);
}

QSize QMGradientButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::min(hint.width(), 2 * kPadX + kIconSize), hint.height());
}

void QMGradientButton::changeEvent(QEvent *event)
{
    // A disabled button casts no glow.
    if (event->type() == QEvent::EnabledChange && graphicsEffect())
        graphicsEffect()->setEnabled(isEnabled());
    QAbstractButton::changeEvent(event);
}

void QMGradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);

    const QRectF r = rect();
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, Color::qmGradientStart());
    gradient.setColorAt(1, Color::qmGradientEnd());
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(r, kRadius, kRadius);

    const QFontMetrics fm(font());
    const int available = width() - 2 * kPadX - (m_symbol.isEmpty() ? 0 : kIconSize + kSpacing);
    // One line: a long title is cut short rather than wrapped.
    const QString title =
        titleWidth(font(), text()) <= available ? text() : fm.elidedText(text(), Qt::ElideRight, std::max(0, available));
    const int textWidth = titleWidth(font(), title);
    const int contentWidth = textWidth + (m_symbol.isEmpty() ? 0 : kIconSize + kSpacing);
    qreal x = r.center().x() - contentWidth / 2.0;
    if (!m_symbol.isEmpty()) {
        SystemSymbol::paint(p, QRectF(x, r.center().y() - kIconSize / 2.0, kIconSize, kIconSize),
                            m_symbol, Qt::white);
        x += kIconSize + kSpacing;
    }
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

bool QMGradientButton::hitButton(const QPoint &pos) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return shape.contains(QPointF(pos));
}

} // namespace qm
