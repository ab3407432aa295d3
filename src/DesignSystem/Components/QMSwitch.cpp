#include "DesignSystem/Components/QMSwitch.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Motion/QMMotion.h"

#include <QVariantAnimation>

namespace qm {

namespace {
// The track of the smallest switch size; the widget keeps kRingRoom free on
// every side so that the focus ring can go round the track, not over the knob.
constexpr qreal kTrackWidth = 26;
constexpr qreal kTrackHeight = 15;
constexpr qreal kRingRoom = 3;
constexpr qreal kKnobInset = 1.5;
constexpr int kSlideMs = 150;
} // namespace

QColor QMSwitch::defaultTint()
{
    return Color::qmAccent();
}

QMSwitch::QMSwitch(const QString &accessibleName, bool isOn, const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
    , m_animation(new QVariantAnimation(this))
    , m_knob(isOn ? 1 : 0)
{
    setCheckable(true);
    setChecked(isOn);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_knob = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &QMSwitch::moveKnob);
}

void QMSwitch::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

QSize QMSwitch::sizeHint() const
{
    return QSize(int(kTrackWidth + 2 * kRingRoom), int(kTrackHeight + 2 * kRingRoom));
}

QRectF QMSwitch::track() const
{
    const QRectF r = rect();
    return QRectF(r.center().x() - kTrackWidth / 2, r.center().y() - kTrackHeight / 2, kTrackWidth, kTrackHeight);
}

void QMSwitch::moveKnob(bool on)
{
    const qreal target = on ? 1 : 0;
    m_animation->stop();
    if (isVisible()) {
        m_animation->setStartValue(m_knob);
        m_animation->setEndValue(target);
        QMMotion::start(m_animation, kSlideMs);
    } else {
        m_knob = target;
        update();
    }
}

void QMSwitch::hideEvent(QHideEvent *event)
{
    // A hidden switch has nothing to slide: it stands at its state when shown.
    if (m_animation->state() == QAbstractAnimation::Running) {
        m_animation->stop();
        m_knob = isChecked() ? 1 : 0;
    }
    QAbstractButton::hideEvent(event);
}

void QMSwitch::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

bool QMSwitch::hitButton(const QPoint &pos) const
{
    // The ring's margin counts too: a click just beside the small track
    // should not fall through.
    return rect().contains(pos);
}

void QMSwitch::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF t = track();
    const qreal radius = t.height() / 2;

    // The off track is a faint light capsule; the tint fades in as the knob
    // travels, so the colour follows the knob.
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(Qt::white, 0.16));
    p.drawRoundedRect(t, radius, radius);
    if (m_knob > 0) {
        p.setBrush(Color::withOpacity(m_tint, m_knob));
        p.drawRoundedRect(t, radius, radius);
    }

    const qreal knob = t.height() - 2 * kKnobInset;
    const qreal travel = t.width() - 2 * kKnobInset - knob;
    const QRectF knobRect(t.left() + kKnobInset + travel * m_knob, t.top() + kKnobInset, knob, knob);
    p.setBrush(Color::withOpacity(Qt::black, 0.25));
    p.drawEllipse(knobRect.translated(0, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(knobRect);

    p.drawFocusRing(t.adjusted(-kRingRoom, -kRingRoom, kRingRoom, kRingRoom), radius + kRingRoom);
}

} // namespace qm
