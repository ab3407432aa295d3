/*
 * Draws a horizontal capsule bar whose filled part slides towards a new value. The raw value is
 * stored as given, and fillFraction clamps it to 0..1 for drawing. m_displayed holds the fraction
 * drawn right now, and a property animation on displayedFraction moves it towards that clamped
 * target. Colours are chosen at paint time from the raw value, so they switch at once while the
 * length is still sliding.
 */
#include "DesignSystem/Components/QMProgressBar.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Motion/QMEasing.h"

#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

namespace qm {

QList<QColor> QMProgressBar::defaultGradient()
{
    return {Color::qmGradientStart(), Color::qmGradientEnd()};
}

QMProgressBar::QMProgressBar(double value, const QList<QColor> &gradient, qreal barHeight, bool showWarning,
                             QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_gradient(gradient)
    , m_barHeight(barHeight)
    , m_showWarning(showWarning)
    , m_displayed(fillFraction(value))
    , m_animation(new QPropertyAnimation(this, "displayedFraction", this))
{
    m_animation->setDuration(600);
    m_animation->setEasingCurve(QMEasing::easeOut());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up and never negative: a barHeight of 7.5 gives a widget 8 high, and -3 gives 0.
    setFixedHeight(int(std::ceil(std::max<qreal>(0, barHeight))));
}

qreal QMProgressBar::fillFraction(double value)
{
    if (!(value > 0)) // also NaN
        return 0;
    // Values above 1 fill the whole track: 1.5 gives 1, while 0.4 stays 0.4.
    return value < 1 ? value : 1;
}

QList<QColor> QMProgressBar::fillColors(double value, const QList<QColor> &gradient, bool showWarning)
{
    // The test is strict and uses the raw value, so 0.8 keeps the gradient, while 0.81 or 3.0
    // switch to warning and danger.
    if (showWarning && value > 0.8)
        return {Color::qmWarning(), Color::qmDanger()};
    return gradient;
}

void QMProgressBar::setValue(double value)
{
    m_value = value;
    const qreal target = fillFraction(value);
    // Stopping first lets a new value that arrives mid-slide start from the fraction drawn now, so
    // the bar never jumps back.
    m_animation->stop();
    if (!isVisible()) {
        setDisplayedFraction(target);
        return;
    }
    m_animation->setStartValue(m_displayed);
    m_animation->setEndValue(target);
    m_animation->start();
    update(); // the colours follow the new value at once
}

void QMProgressBar::setGradient(const QList<QColor> &gradient)
{
    m_gradient = gradient;
    update();
}

void QMProgressBar::setBarHeight(qreal barHeight)
{
    m_barHeight = barHeight;
    setFixedHeight(int(std::ceil(std::max<qreal>(0, barHeight))));
    update();
}

void QMProgressBar::setShowWarning(bool showWarning)
{
    m_showWarning = showWarning;
    update();
}

void QMProgressBar::setDisplayedFraction(qreal fraction)
{
    m_displayed = fraction;
    update();
}

QSize QMProgressBar::sizeHint() const
{
    return QSize(120, int(std::ceil(std::max<qreal>(0, m_barHeight))));
}

void QMProgressBar::hideEvent(QHideEvent *event)
{
    // Nothing moves while hidden: land on the value at once.
    if (m_animation->state() == QAbstractAnimation::Running) {
        m_animation->stop();
        // Lands on the clamped target, the same end the slide would have reached.
        setDisplayedFraction(fillFraction(m_value));
    }
    QWidget::hideEvent(event);
}

void QMProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar is never taller than the widget and is centred in it: a widget 10 high with
    // barHeight 8 gives a track from y 1 to 9.
    const qreal h = std::min<qreal>(m_barHeight, height());
    const QRectF track(0, (height() - h) / 2, width(), h);
    const auto capsule = [&](const QRectF &r) {
        // Half the shorter side gives round ends; a fill narrower than it is high gets a radius of
        // half its width.
        const qreal radius = std::min(r.width(), r.height()) / 2;
        p.drawRoundedRect(r, radius, radius);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgElevated());
    capsule(track);

    // A track 200 wide with m_displayed 0.25 gives a fill 50 wide.
    const QRectF filled(track.left(), track.top(), track.width() * m_displayed, track.height());
    const QList<QColor> colors = fillColors(m_value, m_gradient, m_showWarning);
    // With no fill or no colours, only the track is drawn.
    if (filled.width() <= 0 || colors.isEmpty())
        return;
    if (colors.size() == 1) {
        p.setBrush(colors.first());
    } else {
        // The gradient spans the filled part, not the track, so every colour shows at any fill
        // length.
        QLinearGradient gradient(filled.topLeft(), filled.topRight());
        for (qsizetype i = 0; i < colors.size(); ++i)
            gradient.setColorAt(qreal(i) / qreal(colors.size() - 1), colors.at(i));
        p.setBrush(gradient);
    }
    capsule(filled);
}

} // namespace qm
