/*
 * Drives the shimmer. Each modifier is owned by its target and animates its phase property from -1
 * to 2 in a looping 1.5-second ease-in-out sweep. Every phase change repaints a transparent
 * overlay child, which fills itself with gradient(). An event filter on the target keeps the
 * overlay sized and on top, and starts or stops the sweep.
 */
#include "DesignSystem/Skeleton/ShimmerModifier.h"

#include "DesignSystem/Motion/QMEasing.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace qm {

namespace {

// The band is one frame-width wide. At -1 it spans -1.5 to -0.5, and at 2 it spans 1.5 to 2.5, so
// every loop begins and ends with the band off the widget.
constexpr qreal kStart = -1;
constexpr qreal kEnd = 2;
constexpr int kSweepMs = 1500;

// Covers the target and paints the band over whatever the target drew.
class ShimmerOverlay : public QWidget
{
public:
    ShimmerOverlay(QWidget *target, const ShimmerModifier *modifier)
        : QWidget(target)
        , m_modifier(modifier)
    {
        // The overlay passes clicks through to the target, paints no background of its own, and
        // never takes focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(target->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Screen blending can only brighten. Where the gradient is transparent, the target shows
        // unchanged.
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.fillRect(rect(), ShimmerModifier::gradient(QRectF(rect()), m_modifier->phase()));
    }

private:
    const ShimmerModifier *m_modifier;
};

} // namespace

ShimmerModifier *ShimmerModifier::apply(QWidget *target)
{
    return new ShimmerModifier(target);
}

ShimmerModifier::ShimmerModifier(QWidget *target)
    : QObject(target)
    , m_target(target)
    , m_overlay(new ShimmerOverlay(target, this))
    , m_animation(new QPropertyAnimation(this, "phase", this))
{
    m_animation->setStartValue(kStart);
    m_animation->setEndValue(kEnd);
    m_animation->setDuration(kSweepMs);
    m_animation->setEasingCurve(QMEasing::easeInOut());
    m_animation->setLoopCount(-1);
    target->installEventFilter(this);
    // A target that is already visible gets no Show event until it is hidden again, so the sweep
    // starts here.
    if (target->isVisible())
        m_animation->start();
}

bool ShimmerModifier::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void ShimmerModifier::setPhase(qreal phase)
{
    m_phase = phase;
    m_overlay->update();
}

QLinearGradient ShimmerModifier::gradient(const QRectF &frame, qreal phase)
{
    const qreal y = frame.top() + frame.height() / 2;
    QLinearGradient g(QPointF(frame.left() + (phase - 0.5) * frame.width(), y),
                      QPointF(frame.left() + (phase + 0.5) * frame.width(), y));
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.35, QColor::fromRgbF(1, 1, 1, 0.08f));
    g.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.12f));
    g.setColorAt(0.65, QColor::fromRgbF(1, 1, 1, 0.08f));
    g.setColorAt(1, Qt::transparent);
    return g;
}

bool ShimmerModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Show:
            // Each showing starts a fresh sweep from the left, so shapes
            // shown together sweep together.
            m_overlay->raise();
            // stop() comes first because start() on a running animation does nothing. The phase is
            // reset by hand so that phase() reads the start value before the first tick.
            m_animation->stop();
            m_phase = kStart;
            m_animation->start();
            break;
        case QEvent::Hide:
            m_animation->stop();
            break;
        case QEvent::Resize:
            // The overlay is a child widget and does not follow the target's size by itself.
            m_overlay->setGeometry(m_target->rect());
            break;
        case QEvent::ChildAdded:
            // A child added later would paint above the overlay. Raising the overlay keeps the
            // band over everything.
            m_overlay->raise();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
