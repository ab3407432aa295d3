#include "DesignSystem/Components/AuroraBackground.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Motion/QMEasing.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QSequentialAnimationGroup>

namespace qm {

namespace {

struct Glow
{
    const QColor &(*color)();
    qreal opacity;
    qreal diameter;
    qreal blur;
    QPointF rest;  // offset from the centre at phase 0
    QPointF drift; // offset from the centre at phase 1
};

const Glow kGlows[] = {
    {&Color::qmAurora1, 0.15, 300, 80, {-50, -150}, {50, -100}},
    {&Color::qmAurora2, 0.10, 250, 70, {80, 0}, {-80, 50}},
    {&Color::qmAurora3, 0.08, 200, 60, {30, 150}, {100, 100}},
};

constexpr int kLegMs = 8000;

// A blurred disc: solid in the middle, fading out over the blur radius on
// either side of its edge.
void paintGlow(QPainter &p, QPointF centre, const Glow &glow)
{
    const qreal radius = glow.diameter / 2;
    const qreal outer = radius + glow.blur;
    const QColor c = Color::withOpacity(glow.color(), glow.opacity);
    QRadialGradient g(centre, outer);
    const qreal solid = std::max<qreal>(0, radius - glow.blur) / outer;
    g.setColorAt(0, c);
    g.setColorAt(solid, c);
    // An S-shaped fall-off, close to a Gaussian blur of the disc's edge.
    const qreal steps[] = {0.25, 0.5, 0.75};
    const qreal alphas[] = {0.84, 0.5, 0.16};
    for (int i = 0; i < 3; ++i)
        g.setColorAt(solid + (1 - solid) * steps[i], Color::withOpacity(c, alphas[i]));
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.drawEllipse(centre, outer, outer);
}

} // namespace

AuroraBackground::AuroraBackground(QWidget *parent)
    : QWidget(parent)
    , m_drift(new QSequentialAnimationGroup(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (auto [from, to] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
        auto *leg = new QPropertyAnimation(this, "phase");
        leg->setStartValue(from);
        leg->setEndValue(to);
        leg->setDuration(kLegMs);
        leg->setEasingCurve(QMEasing::easeInOut());
        m_drift->addAnimation(leg);
    }
    m_drift->setLoopCount(-1);
}

bool AuroraBackground::isAnimating() const
{
    return m_drift->state() == QAbstractAnimation::Running;
}

void AuroraBackground::setPhase(qreal phase)
{
    m_phase = phase;
    update();
}

void AuroraBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_drift->state() == QAbstractAnimation::Paused)
        m_drift->resume();
    else if (m_drift->state() == QAbstractAnimation::Stopped)
        m_drift->start();
}

void AuroraBackground::hideEvent(QHideEvent *event)
{
    // Nobody sees the drift while hidden: no timer should run for it.
    if (m_drift->state() == QAbstractAnimation::Running)
        m_drift->pause();
    QWidget::hideEvent(event);
}

void AuroraBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    for (const Glow &glow : kGlows) {
        const QPointF offset = glow.rest + (glow.drift - glow.rest) * m_phase;
        paintGlow(p, centre + offset, glow);
    }
}

} // namespace qm
