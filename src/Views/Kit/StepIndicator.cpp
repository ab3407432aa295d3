/*
 * Paints one rounded capsule per step in a row across the widget's width, the first m_filled in
 * the accent colour and the rest in glass; setFilled repaints only when the count changes.
 */
#include "Views/Kit/StepIndicator.h"

#include "DesignSystem/Colors/Color.h"

#include <QPainter>

namespace qm {

namespace {
constexpr int kHeight = 3;
constexpr int kSpacing = 4;
} // namespace

// A count under one is raised to one, so the width division in paintEvent never divides by zero.
StepIndicator::StepIndicator(int steps, QWidget *parent)
    : QWidget(parent)
    , m_steps(std::max(steps, 1))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StepIndicator::setFilled(int filled)
{
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

QSize StepIndicator::sizeHint() const
{
    return {m_steps * 40, kHeight};
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The width left after the gaps is shared equally: 200 wide with 3 steps gives (200 - 2 * 4) /
    // 3 = 64 per capsule.
    const qreal width = (qreal(this->width()) - kSpacing * (m_steps - 1)) / m_steps;
    for (int i = 0; i < m_steps; ++i) {
        p.setBrush(i < m_filled ? Color::qmAccent() : Color::qmGlass());
        p.drawRoundedRect(QRectF(i * (width + kSpacing), 0, width, kHeight), kHeight / 2.0, kHeight / 2.0);
    }
}

} // namespace qm
