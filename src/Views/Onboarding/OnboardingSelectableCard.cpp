#include "Views/Onboarding/OnboardingSelectableCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace qm {

namespace {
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

void OnboardingSelectableCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

namespace {

// The card drawn once at its size: a thin antialiased border along a rounded
// shape is costly to stroke, and the wizard's background repaints every card
// on each of its frames.
QPixmap lookPicture(QSizeF size, qreal radius, const QColor &color, bool selected, qreal ratio)
{
    const QSize pixels = (size * ratio).toSize();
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
    if (rect.isEmpty())
        return;
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(rect.topLeft(), lookPicture(rect.size(), radius, color, selected, ratio));
}

void OnboardingSelectableCard::paintRadioMark(QPainter &p, const QPointF &centre, const QColor &color, bool selected)
{
    p.save();
    constexpr qreal line = 1.5;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? color : Color::qmGlassBorder(), line));
    p.drawEllipse(centre, 11 - line / 2, 11 - line / 2);
    if (selected) {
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
    paintLook(p, shape, m_cornerRadius, m_color, m_selected);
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
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    return shape.contains(QPointF(pos));
}

} // namespace qm
