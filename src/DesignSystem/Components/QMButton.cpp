/*
 * Paints the five-style capsule button on top of QMTitledButton, which holds the title, symbol and
 * padding and draws the label. The constructor passes a fixed horizontal padding and turns hover
 * tracking off. paintEvent picks the fill, ink and border from m_style, then draws the background,
 * the label and the focus ring, using a radius of half the height so the shape stays a capsule.
 */
#include "DesignSystem/Components/QMButton.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"

namespace qm {

namespace {
constexpr int kPadX = 24;
} // namespace

QMButton::QMButton(const QString &title, const QString &symbol, Style style, bool isFullWidth, QWidget *parent)
    : QMTitledButton(title, symbol, isFullWidth, kPadX, 0, parent)
    , m_style(style)
{
    // Without WA_Hover the widget is not repainted when the pointer enters or leaves, which fits a
    // button that draws no hover look.
    setAttribute(Qt::WA_Hover, false);
}

void QMButton::setButtonStyle(Style style)
{
    m_style = style;
    // A style changes only colours, never size, so a repaint is enough and no updateGeometry is
    // needed.
    update();
}

void QMButton::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);

    QColor fill = Qt::transparent;
    QColor ink = Color::qmTextPrimary();
    bool border = false;
    switch (m_style) {
    case Style::primary:
        fill = Qt::white;
        ink = Qt::black;
        break;
    case Style::secondary:
    case Style::outline:
        border = true;
        break;
    case Style::danger:
        fill = Color::withOpacity(Color::qmDanger(), 0.1);
        ink = Color::qmDanger();
        break;
    case Style::ghost:
        ink = Color::qmTextSecondary();
        break;
    }

    const QRectF r = rect();
    const qreal radius = cornerRadius();
    // The fill pass is skipped for a transparent fill: secondary, outline and ghost keep the
    // initial transparent colour.
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (border) {
        // Inset by half the line so the whole line stays inside the capsule.
        p.setPen(QPen(Color::qmBorder(), 1));
        p.setBrush(Qt::NoBrush);
        // For example, a height of 40 gives a radius of 20, and the border is traced at radius
        // 19.5 on a rectangle inset by 0.5 on each side.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    paintLabel(p, ink);
    p.drawFocusRing(r, radius);
}

} // namespace qm
