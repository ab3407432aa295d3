/*
 * Draws one capsule per page and springs between pages. Each capsule's emphasis mixes the current
 * and previous pages by the spring's progress. Its width runs from 6 to 20 and its white alpha
 * from 0.2 to 1 with that emphasis. Painting measures the whole row first, so it stays centred
 * while widths change.
 */
#include "Views/Onboarding/OnboardingPageDots.h"

#include "DesignSystem/Motion/QMEasing.h"

#include <QPainter>

#include <algorithm>

namespace qm {

namespace {
constexpr qreal kDot = 6;
constexpr qreal kBar = 20;
constexpr qreal kGap = 6;
} // namespace

// Previous starts equal to current with progress 1, so at first the current capsule's emphasis is
// 1 + 0 = 1 and it shows as the bar.
OnboardingPageDots::OnboardingPageDots(int count, int current, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_current(current)
    , m_previous(current)
    , m_spring(new QMSpringAnimation(QMEasing::spring(0.3, 0.825), this))
{
    // Clicks pass through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
}

void OnboardingPageDots::setCurrent(int page)
{
    // The same page again restarts nothing.
    if (page == m_current)
        return;
    // A change in the middle of a spring starts from where the eye is: the
    // page it was leaving counts as left.
    m_previous = m_current;
    m_current = page;
    m_progress = 0;
    m_spring->stop();
    m_spring->start();
    update();
}

bool OnboardingPageDots::isAnimating() const
{
    return m_spring->state() == QAbstractAnimation::Running;
}

// Sums the shares of the current and previous pages. For example, at progress 0.25 the new page
// has 0.25, the old one 0.75, and every other page 0.
qreal OnboardingPageDots::emphasis(int index) const
{
    qreal value = 0;
    if (index == m_current)
        value += m_progress;
    if (index == m_previous)
        value += 1 - m_progress;
    return value;
}

QSize OnboardingPageDots::sizeHint() const
{
    // The row at rest: every capsule but one a 6-wide dot, one 20-wide bar, and 6 between each
    // pair. For a count of 12 that is 66 + 20 + 66 = 152 wide and 6 high.
    return QSize(int(kDot * (m_count - 1) + kBar + kGap * (m_count - 1)), int(kDot));
}

void OnboardingPageDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Whenever the two emphases add to 1, the two widths add to 26, so the total stays the same.
    // At progress 0.5 both capsules are 13 wide.
    qreal total = kGap * (m_count - 1);
    for (int i = 0; i < m_count; ++i)
        total += kDot + (kBar - kDot) * std::max<qreal>(0, emphasis(i));
    qreal x = (width() - total) / 2;
    const qreal y = (height() - kDot) / 2;
    for (int i = 0; i < m_count; ++i) {
        const qreal e = emphasis(i);
        const qreal w = kDot + (kBar - kDot) * std::max<qreal>(0, e);
        QColor white(Qt::white);
        // Gives 0.2 at emphasis 0 and 1 at emphasis 1. The clamp here, and the max in the width,
        // keep any emphasis outside 0 to 1 within a valid alpha and no narrower than a dot.
        white.setAlphaF(float(std::clamp<qreal>(0.2 + 0.8 * e, 0, 1)));
        p.setBrush(white);
        p.drawRoundedRect(QRectF(x, y, w, kDot), kDot / 2, kDot / 2);
        x += w + kGap;
    }
}

} // namespace qm
