/*
 * A category button that paints itself: an emoji above a label, inside a rounded glass shape that
 * turns accent-tinted with a thin accent outline while chosen. The label is both the button text
 * and the accessible name. setLabel and setChosen only store their value and repaint, and
 * setChosen skips the repaint when nothing changes. sizeHint measures with the same two fonts that
 * paintEvent draws with, so the height it asks for fits the stacked pair plus padding.
 */
#include "Views/SettingsTabs/CategoryCell.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QMouseEvent>

namespace qm {

namespace {

// Space above and below the emoji-and-label pair; sizeHint counts it twice.
constexpr int kPaddingY = 14;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 12;

QFont emojiFont()
{
    return SystemFont::font(28);
}

QFont labelFont()
{
    return SystemFont::font(12, QFont::Medium);
}

} // namespace

CategoryCell::CategoryCell(const QString &emoji, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_emoji(emoji)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Cells stretch to share a row's width but keep the height from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CategoryCell::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    update();
}

void CategoryCell::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QSize CategoryCell::sizeHint() const
{
    const QFontMetrics emoji(emojiFont());
    const QFontMetrics label(labelFont());
    // The width is at least 120, otherwise the label's advance plus 16: a 150 px label asks for
    // 166, a 40 px label for 120. The height is 28 of padding, the emoji line, 8 of spacing and
    // the label line.
    return {std::max(120, label.horizontalAdvance(text()) + 16),
            kPaddingY * 2 + emoji.height() + kSpacing + label.height()};
}

QSize CategoryCell::minimumSizeHint() const
{
    // Only 80 wide at minimum, so a layout can squeeze the cell below its hint; paintEvent then
    // elides the label.
    return {80, sizeHint().height()};
}

void CategoryCell::mousePressEvent(QMouseEvent *event)
{
    // ControlPainter learns of the press before the button's own press handling runs.
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void CategoryCell::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_chosen ? Color::withOpacity(Color::qmAccent(), 0.15) : Color::qmGlass());
    p.drawRoundedRect(shape, kRadius, kRadius);
    if (m_chosen) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::withOpacity(Color::qmAccent(), 0.4), 1));
        // The half-pixel inset keeps the 1 px stroke inside the widget, and the radius shrinks by
        // the same half so the outline follows the fill's curve.
        p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    }

    const QColor ink = m_chosen ? Color::qmAccent() : QColor(Qt::white);
    const QFontMetrics emoji(emojiFont());
    const QFontMetrics label(labelFont());
    const int total = emoji.height() + kSpacing + label.height();
    // The pair is centred vertically: a cell 100 high with a 70 high pair gets top = 15.
    const int top = (height() - total) / 2;
    p.setPen(ink);
    p.setFont(emojiFont());
    p.drawText(QRect(0, top, width(), emoji.height()), Qt::AlignCenter | Qt::TextSingleLine, m_emoji);
    p.setFont(labelFont());
    // The label box is inset 4 on each side and elided to that same width, so a long label ends in
    // an ellipsis instead of being cut off.
    p.drawText(QRect(4, top + emoji.height() + kSpacing, width() - 8, label.height()),
               Qt::AlignCenter | Qt::TextSingleLine, label.elidedText(text(), Qt::ElideRight, width() - 8));
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm
