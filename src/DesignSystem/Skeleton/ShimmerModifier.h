#pragma once

#include <QLinearGradient>
#include <QObject>

class QPropertyAnimation;
class QWidget;

namespace qm {

// A soft light band that sweeps across a widget, left to right, every 1.5 s,
// while the widget is shown: the sign that its content is on the way. It only
// lightens what lies under it.
class ShimmerModifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal phase READ phase WRITE setPhase)
public:
    // Lays the band over target; it lives and dies with target.
    static ShimmerModifier *apply(QWidget *target);

    // The band's centre in units of the widget's width: -1 before it enters
    // on the left, 2 after it has left on the right.
    qreal phase() const { return m_phase; }
    bool isRunning() const;

    // The band over a frame for a phase: one frame-width wide, centred at
    // x = phase.
    static QLinearGradient gradient(const QRectF &frame, qreal phase);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ShimmerModifier(QWidget *target);
    void setPhase(qreal phase);

    QWidget *m_target;
    QWidget *m_overlay;
    QPropertyAnimation *m_animation;
    qreal m_phase = -1;
};

} // namespace qm
