/*
 * Draws one schedule choice on a selectable card: the emoji on the left, the name over a one-line
 * description in the middle, and the radio mark on the right. sizeHint stacks the two text lines
 * with a 2 px gap, takes the taller of that and the emoji line, and adds padding above and below.
 * The constructor fixes the card's height to that value, so the card grows only in width.
 * paintContent fits both text lines between the emoji and the mark, eliding each one to that
 * width.
 */
#include "Views/Onboarding/ScheduleSelectCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QPainter>

#include <algorithm>

namespace qm {

namespace {
// Pixel sizes: kMark is the radio mark's width and kEmoji is the emoji's font size.
constexpr int kPadding = 14;
constexpr int kEmoji = 24;
constexpr int kSpacing = 12;
constexpr int kMark = 22;

QFont nameFont()
{
    return SystemFont::font(16, QFont::Medium);
}
QFont descriptionFont()
{
    return SystemFont::font(12);
}
} // namespace

ScheduleSelectCard::ScheduleSelectCard(const QString &emoji, const QString &name, const QString &description,
                                       QWidget *parent)
    : OnboardingSelectableCard(Color::qmAccent(), 14, parent)
    , m_emoji(emoji)
    , m_description(description)
{
    setText(name);
    setAccessibleDescription(description);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed once here from the fonts, so later text changes do not resize the card.
    setFixedHeight(sizeHint().height());
}

QSize ScheduleSelectCard::sizeHint() const
{
    // If the name line were 20 px and the description 15 px, that gives 20 + 2 + 15 = 37; against
    // a 30 px emoji line the larger is 37, plus 2 × 14 padding = 65.
    const int lines = QFontMetrics(nameFont()).height() + 2 + QFontMetrics(descriptionFont()).height();
    return QSize(396, std::max(lines, QFontMetrics(SystemFont::font(kEmoji)).height()) + 2 * kPadding);
}

void ScheduleSelectCard::paintContent(QPainter &p)
{
    QFont emojiFont = SystemFont::font(kEmoji);
    p.setFont(emojiFont);
    const QFontMetricsF emojiMetrics(emojiFont);
    const qreal emojiWidth = emojiMetrics.horizontalAdvance(m_emoji);
    p.setPen(Qt::white);
    p.drawText(QRectF(kPadding, 0, emojiWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_emoji);

    const qreal left = kPadding + emojiWidth + kSpacing;
    // The text stops one gap short of the mark, which sits inside the right padding.
    const qreal right = width() - kPadding - kMark - kSpacing;
    const QFontMetricsF name(nameFont());
    const QFontMetricsF description(descriptionFont());
    // Centres the two-line block vertically; the emoji is centred on its own.
    const qreal top = (height() - name.height() - 2 - description.height()) / 2;
    p.setFont(nameFont());
    p.drawText(QRectF(left, top, right - left, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
               name.elidedText(text(), Qt::ElideRight, right - left));
    // One line: a longer description is cut short.
    p.setFont(descriptionFont());
    p.setPen(Color::qmTextSecondary());
    p.drawText(QRectF(left, top + name.height() + 2, right - left, description.height()),
               Qt::AlignLeft | Qt::AlignVCenter, description.elidedText(m_description, Qt::ElideRight, right - left));
    // The mark is centred half its width inside the right padding, and its fill follows
    // selectionAmount().
    paintRadioMark(p, QPointF(width() - kPadding - kMark / 2.0, height() / 2.0), Color::qmAccent(), selectionAmount());
}

} // namespace qm
