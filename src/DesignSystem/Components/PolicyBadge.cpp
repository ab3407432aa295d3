/*
 * Draws an unblock policy as a capsule tinted with the policy's colour, holding a small symbol and
 * a short word. A fixed table maps each policy to a symbol, word and colour accessor; the three
 * static lookups share one search and fall back to a lock symbol, the policy's own value and the
 * muted colour. sizeHint measures the word, and paintEvent lays out the same paddings and elides
 * the word when the badge is narrower than that hint.
 */
#include "DesignSystem/Components/PolicyBadge.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QPainter>

#include <cmath>

namespace qm {

namespace {

struct PolicyLook
{
    const char *policy;
    const char *symbol;
    const char *text;
    const QColor &(*color)();
};

const PolicyLook kLooks[] = {
    {"flexible", "lock.open.fill", "Flexible", &Color::qmSuccess},
    {"permanent", "lock.fill", "Permanent", &Color::qmDanger},
    {"cooldown", "clock.fill", "Cooldown", &Color::qmWarning},
    {"group_approval", "person.2.fill", "Group", &Color::qmAccent},
};

// A linear search for an exact match; null for an unknown policy, the empty one included.
const PolicyLook *lookFor(const QString &policy)
{
    for (const PolicyLook &look : kLooks) {
        if (policy == QLatin1String(look.policy))
            return &look;
    }
    return nullptr;
}

constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr int kSpacing = 4;
constexpr int kIconSize = 10;

} // namespace

PolicyBadge::PolicyBadge(const QString &policy, QWidget *parent)
    : QWidget(parent)
    , m_policy(policy)
{
    setFont(SystemFont::font(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PolicyBadge::setPolicy(const QString &policy)
{
    m_policy = policy;
    // The word, and so the hinted width, changes with the policy.
    updateGeometry();
    update();
}

QString PolicyBadge::policyIcon(const QString &policy)
{
    const PolicyLook *look = lookFor(policy);
    return QString::fromLatin1(look ? look->symbol : "lock.fill");
}

QString PolicyBadge::policyText(const QString &policy)
{
    const PolicyLook *look = lookFor(policy);
    // An unknown policy shows its raw value, so an empty one shows no word and the badge shrinks
    // to padding plus icon.
    return look ? QString::fromLatin1(look->text) : policy;
}

QColor PolicyBadge::policyColor(const QString &policy)
{
    const PolicyLook *look = lookFor(policy);
    return look ? look->color() : Color::qmTextMuted();
}

QSize PolicyBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    // The fractional advance is rounded up so that the hinted width never cuts off the word.
    const int text = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(policyText(m_policy))));
    // With a word 50 wide and a font 15 high: 16 + 10 + 4 + 50 = 80 wide and 8 + 15 = 23 high.
    return QSize(2 * kPadX + kIconSize + kSpacing + text, 2 * kPadY + std::max(fm.height(), kIconSize));
}

void PolicyBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = policyColor(m_policy);
    const QRectF r = rect();
    // A radius of half the height rounds the ends into semicircles.
    const qreal radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(color, 0.1));
    p.drawRoundedRect(r, radius, radius);

    const qreal x = r.left() + kPadX;
    // The icon is centred vertically at its fixed size of 10, whatever the font.
    SystemSymbol::paint(p, QRectF(x, r.center().y() - kIconSize / 2.0, kIconSize, kIconSize), policyIcon(m_policy),
                        color);
    p.setPen(color);
    p.setFont(font());
    // The word's box runs from after the icon and spacing to the right padding; at the hinted
    // width it equals the rounded-up width of the word.
    const QRectF textRect(x + kIconSize + kSpacing, r.top(), r.right() - kPadX - (x + kIconSize + kSpacing),
                          r.height());
    const QString text
        = QFontMetrics(font()).elidedText(policyText(m_policy), Qt::ElideRight, int(textRect.width()) + 1);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace qm
