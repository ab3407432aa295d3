/*
 * Lays out and paints one selectable card: a tinted symbol tile at the left, a name line with an
 * optional pill badge above a word-wrapped description in the middle, and a selection ring at the
 * right. descriptionBox measures the text column for a given width. heightForWidth and sizeHint
 * derive the card's height from that box, and paintContent reuses it to centre the text, so
 * measuring and painting agree. The ring's thickness and colour follow selectionAmount from the
 * base card, so a change of choice can be drawn part-way.
 */
#include "Views/Onboarding/BlockModeCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QPainter>

#include <algorithm>

namespace qm {

namespace {
// Across the card: padding, 44-wide tile, 14 gap, text column, 14 gap, 22-wide ring, padding. At
// width 396 the column runs from 74 to 344, so it is 270 wide.
constexpr int kPadding = 16;
constexpr int kTile = 44;
constexpr int kRing = 22;
constexpr int kSpacing = 14;

QFont nameFont()
{
    return SystemFont::font(16, QFont::Medium);
}
QFont descriptionFont()
{
    return SystemFont::font(12);
}
QFont badgeFont()
{
    return SystemFont::font(9, QFont::DemiBold);
}
} // namespace

BlockModeCard::BlockModeCard(const QString &symbol, const QString &name, const QString &description,
                             const QColor &color, bool isRecommended, const QString &recommendedText, QWidget *parent)
    : OnboardingSelectableCard(color, 16, parent)
    , m_symbol(symbol)
    , m_description(description)
    , m_recommended(isRecommended)
    , m_recommendedText(recommendedText)
{
    setText(name);
    setAccessibleDescription(description);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The column's rectangle with its top at 0: its height is one name line, a 4-pixel gap, then the
// description wrapped to the column width. The 10000 only bounds the measuring rectangle, and a
// column narrower than 1 is measured as 1 wide.
QRectF BlockModeCard::descriptionBox(int width) const
{
    const qreal left = kPadding + kTile + kSpacing;
    const qreal right = width - kPadding - kRing - kSpacing;
    const QFontMetricsF name(nameFont());
    const QRectF bounds
        = QFontMetricsF(descriptionFont())
              .boundingRect(QRectF(0, 0, std::max<qreal>(1, right - left), 10000), Qt::TextWordWrap, m_description);
    return QRectF(left, 0, right - left, name.height() + 4 + bounds.height());
}

int BlockModeCard::heightForWidth(int width) const
{
    // Never less than the 44-pixel tile plus 16 above and below, so a one-line description still
    // gives 76. A taller text height is rounded up to whole pixels.
    return int(std::ceil(std::max<qreal>(kTile, descriptionBox(width).height()))) + 2 * kPadding;
}

QSize BlockModeCard::sizeHint() const
{
    // The preferred width is fixed at 396; the layout asks heightForWidth again for the width it
    // actually gives.
    return QSize(396, heightForWidth(396));
}

void BlockModeCard::paintContent(QPainter &p)
{
    const QColor tint = color();
    const QRectF tile(kPadding, (height() - kTile) / 2.0, kTile, kTile);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(tint, 0.15));
    p.drawRoundedRect(tile, 12, 12);
    SystemSymbol::paint(p, QRectF(tile.center() - QPointF(9, 9), QSizeF(18, 18)), m_symbol, tint);

    QRectF text = descriptionBox(width());
    // Centred on the same middle as the tile and the ring.
    text.moveTop((height() - text.height()) / 2.0);
    const QFontMetricsF nameMetrics(nameFont());
    p.setFont(nameFont());
    p.setPen(Qt::white);
    const QRectF nameLine(text.left(), text.top(), text.width(), nameMetrics.height());
    // The badge is placed after the elided name: 6 pixels on, as tall as its text plus 4, as wide
    // as its text plus 12, with fully rounded ends.
    const QString name = nameMetrics.elidedText(this->text(), Qt::ElideRight, text.width());
    p.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_recommended) {
        const QFontMetricsF badge(badgeFont());
        const QRectF pill(text.left() + nameMetrics.horizontalAdvance(name) + 6,
                          nameLine.center().y() - (badge.height() + 4) / 2,
                          badge.horizontalAdvance(m_recommendedText) + 12, badge.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(tint, 0.15));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(tint);
        p.setFont(badgeFont());
        p.drawText(pill, Qt::AlignCenter, m_recommendedText);
    }
    p.setFont(descriptionFont());
    p.setPen(Color::qmTextSecondary());
    // The description takes what is left of the box below the name line and its 4-pixel gap.
    p.drawText(QRectF(text.left(), nameLine.bottom() + 4, text.width(), text.bottom() - nameLine.bottom() - 4),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description);

    // The ring: thick in the card's colour when chosen, a thin glass line
    // otherwise; both drawn inside its 22-wide circle.
    // While the choice changes, the ring thickens (or thins) and takes on
    // (or gives up) the colour over the transition.
    const qreal amount = selectionAmount();
    // The stroke runs from 1.5 at amount 0 to 6 at amount 1, so 3.75 halfway. The radius is cut by
    // half the stroke, so at amount 1 it is 11 - 3 = 8.
    const qreal line = 1.5 + (6 - 1.5) * amount;
    const QPointF centre(width() - kPadding - kRing / 2.0, height() / 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blend(Color::qmGlassBorder(), tint, amount), line));
    p.drawEllipse(centre, kRing / 2.0 - line / 2, kRing / 2.0 - line / 2);
}

} // namespace qm
