/*
 * Draws one small statistic card: a rounded secondary-background shape with a hairline border, the
 * symbol at the top left, the value on one line under it, and the caption below that. The size
 * hints ask for the fixed preferred width and for a height that holds the three lines plus padding
 * and spacing. At paint time, valuePixelSize first shrinks the value to fit the card's width, and
 * elision cuts whatever still does not fit.
 */
#include "Views/SettingsTabs/StatMiniCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QFont valueFont(int pixelSize)
{
    return SystemFont::font(pixelSize, QFont::Medium);
}

QFont titleFont()
{
    return SystemFont::font(StatMiniCard::kTitleSize);
}

int lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

StatMiniCard::StatMiniCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
                           QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_value(value)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(QStringLiteral("statMiniCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_value + QStringLiteral(", ") + m_title);
}

// Scales the full size by how much room the card leaves, never going below 70 %. Example: a card
// 124 wide leaves 100; a value 120 wide at 17 gives floor(17 × 100 / 120) = 14. A value 200 wide
// gives 8, which is raised to ceil(17 × 0.7) = 12. A value of zero width keeps the full size, so
// the division never runs with a zero divisor.
int StatMiniCard::valuePixelSize(int cardWidth) const
{
    const qreal room = std::max(0, cardWidth - 2 * kPadding);
    const qreal width = QFontMetricsF(valueFont(kValueSize)).horizontalAdvance(m_value);
    if (width <= room || width <= 0)
        return kValueSize;
    const qreal shrunk = std::floor(kValueSize * room / width);
    return int(std::max(std::ceil(kValueSize * kMinimumValueScale), shrunk));
}

QSize StatMiniCard::sizeHint() const
{
    // One width whatever the texts say, so that cards sharing a row share it
    // equally; a text wider than its card is cut.
    return {kPreferredWidth, minimumSizeHint().height()};
}

// Width is the padding on both sides plus the symbol, 24 + 16 = 40. Height is 24 + 16 + 12 = 52,
// plus the value's full-size line and the caption's line.
QSize StatMiniCard::minimumSizeHint() const
{
    const QFont full = SystemFont::font(kValueSize, QFont::Medium);
    return {2 * kPadding + kIconSize,
            2 * kPadding + kIconSize + 2 * kSpacing + lineHeight(full) + lineHeight(titleFont())};
}

void StatMiniCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The radius is capped at half the shorter side, so a card shorter than 24 still gets a valid
    // pill shape.
    const qreal radius = std::clamp<qreal>(kCornerRadius, 0, std::min(bounds.width(), bounds.height()) / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgSecondary());
    p.drawRoundedRect(bounds, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::qmBorder(), 0.5));
    // The 0.5 pen is centred on a rectangle inset by 0.25, so the stroke's outer edge meets the
    // card's bounds; its radius shrinks by the same amount to stay concentric.
    const qreal inner = std::max<qreal>(0, radius - 0.25);
    p.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), inner, inner);

    const int left = kPadding;
    const int width = std::max(0, this->width() - 2 * kPadding);
    int y = kPadding;
    SystemSymbol::paint(p, QRectF(left, y, kIconSize, kIconSize), m_icon, m_color);
    y += kIconSize + kSpacing;

    // The value keeps the line of its full size, shrunk or not, so that the
    // three cards of a row line up.
    const QFont full = SystemFont::font(kValueSize, QFont::Medium);
    const int valueHeight = lineHeight(full);
    const QFont value = valueFont(valuePixelSize(this->width()));
    p.setFont(value);
    p.setPen(Qt::white);
    p.drawText(QRect(left, y, width, valueHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(value).elidedText(m_value, Qt::ElideRight, width));
    y += valueHeight + kSpacing;

    const QFont title = titleFont();
    p.setFont(title);
    p.setPen(Color::qmTextSecondary());
    // The caption never shrinks: it keeps the title size and is only cut with an ellipsis.
    p.drawText(QRect(left, y, width, lineHeight(title)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(title).elidedText(m_title, Qt::ElideRight, width));
}

} // namespace qm
