/*
 * Holds a tinted, rounded choice card whose selected look can fade in and out. It is also a set of
 * static painters that other cards reuse. setSelected either jumps selectionAmount to 0 or 1, or
 * runs a lazily made animation from the current amount. paintEvent turns that amount into a
 * cross-fade of two cached card pictures, and then lets the subclass draw its content on top. The
 * card pictures come from QPixmapCache, keyed by size, radius, colour, state and pixel ratio.
 */
#include "Views/Onboarding/OnboardingSelectableCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Motion/QMMotion.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QVariantAnimation>

#include <algorithm>

namespace qm {

namespace {
// Stroke width of the card border, in logical pixels.
constexpr qreal kBorder = 0.5;
} // namespace

OnboardingSelectableCard::OnboardingSelectableCard(const QColor &color, qreal cornerRadius, QWidget *parent)
    : QAbstractButton(parent)
    , m_color(color)
    , m_cornerRadius(cornerRadius)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void OnboardingSelectableCard::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void OnboardingSelectableCard::setSelected(bool selected, bool animated)
{
    // An unchanged state returns early, so repeated calls neither restart nor stop a running fade.
    if (m_selected == selected)
        return;
    m_selected = selected;
    const qreal target = selected ? 1.0 : 0.0;
    // A hidden card has nothing to animate, so it jumps straight to the target; any running fade
    // is stopped so it cannot overwrite m_amount later.
    if (!animated || !isVisible()) {
        if (m_animation)
            m_animation->stop();
        m_amount = target;
        update();
        return;
    }
    // The animation is made on first use and parented to the card; every later change reuses it.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_amount = value.toReal();
            update();
        });
    }
    // A change while one runs goes on from where the look is.
    m_animation->stop();
    // Starting from m_amount rather than 0 or 1 means reversing halfway, say at 0.4, fades back
    // from 0.4.
    m_animation->setStartValue(m_amount);
    m_animation->setEndValue(target);
    QMMotion::start(m_animation);
}

namespace {

// The card drawn once at its size: a thin antialiased border along a rounded
// shape is costly to stroke, and the wizard's background repaints every card
// on each of its frames.
QPixmap lookPicture(QSizeF size, qreal radius, const QColor &color, bool selected, qreal ratio)
{
    // Pixel size, for example: a 100×40 card at ratio 2 gives a 200×80 pixmap, which
    // setDevicePixelRatio maps back to 100×40 logical units.
    const QSize pixels = (size * ratio).toSize();
    // Every input that changes the picture is in the key, so cards with different colours, sizes
    // or states never share a cached entry.
    const QString key = QStringLiteral("qm-onboarding-card:%1x%2:%3:%4:%5:%6")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(radius)
                            .arg(color.rgba(), 8, 16)
                            .arg(int(selected))
                            .arg(ratio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(pixels);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), size);
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? Color::withOpacity(color, 0.05) : Color::qmGlass());
    p.drawRoundedRect(rect, radius, radius);
    // Drawn inside the shape, as the border of the card itself.
    const qreal inset = kBorder / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? Color::withOpacity(color, 0.3) : Color::qmGlassBorder(), kBorder));
    p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

void OnboardingSelectableCard::paintLook(QPainter &p, const QRectF &rect, qreal radius, const QColor &color,
                                         bool selected)
{
    // An empty rect would give a null pixmap, so nothing is drawn.
    if (rect.isEmpty())
        return;
    // The target's own ratio keeps the picture sharp on high-DPI screens; a painter without a
    // device falls back to 1.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(rect.topLeft(), lookPicture(rect.size(), radius, color, selected, ratio));
}

QColor OnboardingSelectableCard::blend(const QColor &from, const QColor &to, qreal amount)
{
    if (amount <= 0)
        return from;
    if (amount >= 1)
        return to;
    // Linear interpolation per channel, alpha included. For example, an alpha going from 0 to 1 at
    // amount 0.25 gives 0.25.
    const auto mix = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

void OnboardingSelectableCard::paintRadioMark(QPainter &p, const QPointF &centre, const QColor &color, bool selected)
{
    paintRadioMark(p, centre, color, selected ? 1.0 : 0.0);
}

void OnboardingSelectableCard::paintRadioMark(QPainter &p, const QPointF &centre, const QColor &color, qreal amount)
{
    // save and restore hand the caller's pen, brush and opacity back unchanged.
    p.save();
    constexpr qreal line = 1.5;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blend(Color::qmGlassBorder(), color, amount), line));
    // The radius 11 − 0.75 puts the ring's outer edge at 11, making the mark 22 wide.
    p.drawEllipse(centre, 11 - line / 2, 11 - line / 2);
    if (amount > 0) {
        // The disc fades in as the mark is chosen.
        p.setOpacity(p.opacity() * std::min<qreal>(amount, 1));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(centre, 7, 7);
    }
    p.restore();
}

void OnboardingSelectableCard::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape(rect());
    // At either end a single picture is drawn. Between the ends both are drawn: at 0.3, the
    // unchosen look at 0.7 opacity and the chosen look at 0.3.
    if (m_amount <= 0 || m_amount >= 1) {
        paintLook(p, shape, m_cornerRadius, m_color, m_amount >= 1);
    } else {
        // Part way: the two looks cross-fade.
        p.save();
        p.setOpacity(1 - m_amount);
        paintLook(p, shape, m_cornerRadius, m_color, false);
        p.setOpacity(m_amount);
        paintLook(p, shape, m_cornerRadius, m_color, true);
        p.restore();
    }
    // Content goes over the card and the focus ring over everything, so this order must stay.
    paintContent(p);
    p.drawFocusRing(shape, m_cornerRadius);
}

void OnboardingSelectableCard::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

bool OnboardingSelectableCard::hitButton(const QPoint &pos) const
{
    // Only points inside the rounded shape count as a press, so clicks in the transparent corners
    // fall through.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    return shape.contains(QPointF(pos));
}

} // namespace qm
