/*
 * Builds the accent-gradient call-to-action button on QMTitledButton, with fixed padding, a
 * minimum label height and a 16-unit corner radius that painting and cornerRadius share. A cached
 * drop shadow gives the glow, and changeEvent turns it off while the button is disabled.
 */
#include "DesignSystem/Components/QMGradientButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/CachedDropShadowEffect.h"
#include "DesignSystem/Components/ControlPainter.h"

#include <QEvent>

namespace qm {

namespace {
constexpr int kPadX = 32;
constexpr int kMinLabelHeight = 20;
constexpr qreal kRadius = 16;
} // namespace

QMGradientButton::QMGradientButton(const QString &title, const QString &symbol, bool isFullWidth, QWidget *parent)
    : QMTitledButton(title, symbol, isFullWidth, kPadX, kMinLabelHeight, parent)
{
    // The glow is blurred again only when the button's silhouette or screen
    // changes, not on every repaint.
    setGraphicsEffect(new CachedDropShadowEffect(Color::withOpacity(Color::qmAccent(), 0.25), 20, QPointF(0, 4), this));
}

qreal QMGradientButton::cornerRadius() const
{
    return kRadius;
}

void QMGradientButton::changeEvent(QEvent *event)
{
    // A disabled button casts no glow.
    if (event->type() == QEvent::EnabledChange && graphicsEffect())
        graphicsEffect()->setEnabled(isEnabled());
    // The event is still passed to the base class, so its own handling of the change runs as well.
    QMTitledButton::changeEvent(event);
}

void QMGradientButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);

    const QRectF r = rect();
    // The gradient runs from the top-left to the bottom-right corner, so the colour change follows
    // the button's own proportions.
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, Color::qmGradientStart());
    gradient.setColorAt(1, Color::qmGradientEnd());
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(r, kRadius, kRadius);
    paintLabel(p, Qt::white);
    p.drawFocusRing(r, kRadius);
}

} // namespace qm
