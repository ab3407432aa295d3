#include "DesignSystem/Components/AuroraBackground.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/AuroraGlows.h"
#include "DesignSystem/Motion/QMEasing.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace qm {

namespace {

constexpr int kLegMs = 8000;

// Places an image on whole device pixels, so that blending it is a plain
// copy with alpha rather than a resampling.
qreal snapped(qreal logical, qreal dpr)
{
    return std::round(logical * dpr) / dpr;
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

// The glows never change shape, only place: each is painted once per device
// pixel ratio, and a frame only blends the three images at their places. A
// radial gradient per glow per frame costs more than a 60 Hz frame on a
// high-density screen.
void AuroraBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
    // The device painted on: the window's backing store, or an image when the
    // widget is rendered into one.
    const QPaintDevice *device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal dpr = device ? device->devicePixelRatioF() : devicePixelRatioF();
    const QPointF centre = QRectF(rect()).center();
    const auto glows = auroraGlows();
    for (std::size_t i = 0; i < glows.size(); ++i) {
        const AuroraGlow &glow = glows[i];
        const qreal outer = glow.outerRadius();
        const QPointF topLeft = centre + glow.offsetAt(m_phase) - QPointF(outer, outer);
        p.drawImage(QPointF(snapped(topLeft.x(), dpr), snapped(topLeft.y(), dpr)), auroraGlowImage(i, dpr));
    }
}

} // namespace qm
