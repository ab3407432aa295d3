/*
 * A clickable row for one suggested task: emoji on the left, the title beside it, and under the
 * title an optional green reward line. The height follows whichever is taller, the text block or
 * the emoji. The title is elided to the width left after the emoji, and the focus ring is drawn
 * over the glass background.
 */
#include "Views/GuardianDashboardView/TaskTemplateButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QMouseEvent>

namespace qm {

namespace {

constexpr int kPadding = 8;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 6;

QFont emojiFont()
{
    return SystemFont::font(16);
}
QFont titleFont()
{
    return SystemFont::font(12, QFont::Medium);
}
QFont rewardFont()
{
    return SystemFont::font(10);
}

} // namespace

TaskTemplateButton::TaskTemplateButton(const QString &emoji, const QString &title, const std::optional<QString> &reward,
                                       QWidget *parent)
    : QAbstractButton(parent)
    , m_emoji(emoji)
    , m_reward(reward)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TaskTemplateButton::sizeHint() const
{
    // The reward line adds 1 gap plus its own height only when there is a reward; the emoji's
    // height is the floor.
    const int texts = QFontMetrics(titleFont()).height() + (m_reward ? 1 + QFontMetrics(rewardFont()).height() : 0);
    return {200, kPadding * 2 + std::max(texts, QFontMetrics(emojiFont()).height())};
}

QSize TaskTemplateButton::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void TaskTemplateButton::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void TaskTemplateButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(shape, kRadius, kRadius);

    const QFontMetrics emoji(emojiFont());
    const int emojiWidth = std::max(emoji.horizontalAdvance(m_emoji), 0);
    p.setPen(Qt::white);
    p.setFont(emojiFont());
    p.drawText(QRect(kPadding, 0, emojiWidth, height()), Qt::AlignVCenter | Qt::TextSingleLine, m_emoji);

    // An empty emoji gets no spacing, so the title starts right after the padding.
    const int left = kPadding + emojiWidth + (emojiWidth > 0 ? kSpacing : 0);
    const int textWidth = width() - left - kPadding;
    const QFontMetrics title(titleFont());
    const QFontMetrics reward(rewardFont());
    const int total = title.height() + (m_reward ? 1 + reward.height() : 0);
    // The title block, with the reward if any, is centred vertically as one unit.
    const int top = (height() - total) / 2;
    p.setFont(titleFont());
    p.drawText(QRect(left, top, textWidth, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               title.elidedText(text(), Qt::ElideRight, textWidth));
    if (m_reward) {
        p.setPen(Color::qmSuccess());
        p.setFont(rewardFont());
        p.drawText(QRect(left, top + title.height() + 1, textWidth, reward.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *m_reward);
    }
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm
