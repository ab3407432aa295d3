/*
 * Paints one choice row on a ChoiceButton: a tick symbol at the left, then, when a category was
 * given, a tinted rounded square holding the category's symbol, then the name on one line. The
 * chosen state, read through isChosen(), lays a faint accent behind the whole row and swaps the
 * empty circle for a filled checkmark. The row's height comes from the taller of the tick and
 * either the icon or the name's line, so the no-rule row and the rule rows can differ in height.
 */
#include "Views/GuardianDashboardView/UnlockRuleRow.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/CategoryIcon.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/OneLineText.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kPadding = 8;
constexpr int kSpacing = 8;
constexpr int kTick = 14;
constexpr int kIcon = 22;
constexpr qreal kRadius = 6;

QFont nameFont()
{
    return SystemFont::font(12);
}

} // namespace

UnlockRuleRow::UnlockRuleRow(const QString &category, const QString &name, QWidget *parent)
    : ChoiceButton(name, parent)
    , m_category(category)
{
}

QSize UnlockRuleRow::sizeHint() const
{
    // Without a category the content is the name's line height, otherwise the 22-pixel icon; with
    // 8 of padding above and below and the 14 tick as a floor, a rule row is 8 * 2 + max(22, 14) =
    // 38 tall. The 200 width is only a hint: ChoiceButton's size policy lets the row expand.
    const int content = m_category.isEmpty() ? QFontMetrics(nameFont()).height() : kIcon;
    return {200, kPadding * 2 + std::max(content, kTick)};
}

void UnlockRuleRow::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    if (isChosen()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(Color::qmAccent(), 0.08));
        p.drawRoundedRect(shape, kRadius, kRadius);
    }
    int left = kPadding;
    SystemSymbol::paint(p, QRectF(left, (height() - kTick) / 2.0, kTick, kTick),
                        isChosen() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                        isChosen() ? Color::qmAccent() : Color::qmTextMuted());
    left += kTick + kSpacing;
    if (!m_category.isEmpty()) {
        // The category's tinted square, drawn as the category icon draws it.
        const QRectF square(left, (height() - kIcon) / 2.0, kIcon, kIcon);
        const QColor tint = CategoryIcon::categoryColor(m_category);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::withOpacity(tint, 0.15));
        // The smaller of 10 and half the square: here 10 against 11, so 10.
        const qreal radius = std::min<qreal>(10, kIcon / 2.0);
        p.drawRoundedRect(square, radius, radius);
        const qreal symbol = kIcon * 0.4;
        SystemSymbol::paint(p, QRectF(square.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                            CategoryIcon::categorySystemImage(m_category), tint);
        left += kIcon + kSpacing;
    }
    const QFontMetrics metrics(nameFont());
    const int textWidth = width() - left - kPadding;
    p.setPen(Qt::white);
    p.setFont(nameFont());
    const bool cut = oneLine::draw(p, QRect(left, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The whole name where the row cuts it short.
    oneLine::setToolTip(this, cut ? text() : QString());
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm
