#include "DesignSystem/Components/QMGlassCard.h"

#include "DesignSystem/Colors/Color.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace qm {

namespace {
// Qt draws no blur behind a widget; a thin veil of the secondary background
// under the glass tint stands in for the translucent material at half opacity.
QColor materialVeil()
{
    return Color::withOpacity(Color::qmBgSecondary(), 0.5);
}
} // namespace

QMGlassCard::QMGlassCard(qreal padding, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_padding(padding)
    , m_cornerRadius(cornerRadius)
{
    m_layout->setSpacing(12);
    m_layout->setAlignment(Qt::AlignTop);
    setPadding(padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void QMGlassCard::addWidget(QWidget *widget)
{
    if (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        m_layout->addWidget(widget);
    else
        m_layout->addWidget(widget, 0, Qt::AlignLeft);
}

void QMGlassCard::addLayout(QLayout *layout)
{
    m_layout->addLayout(layout);
}

void QMGlassCard::setPadding(qreal padding)
{
    m_padding = padding;
    const int margin = int(std::lround(std::max<qreal>(0, padding)));
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void QMGlassCard::setCornerRadius(qreal cornerRadius)
{
    m_cornerRadius = cornerRadius;
    update();
}

void QMGlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A radius larger than half the short side would leave the shape; the
    // border follows the clipped outline whatever radius is asked for.
    const qreal radius = std::clamp<qreal>(m_cornerRadius, 0, std::min(r.width(), r.height()) / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(materialVeil());
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Color::qmGlass());
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::qmGlassBorder(), 0.5));
    const qreal inner = std::max<qreal>(0, radius - 0.25);
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), inner, inner);
}

} // namespace qm
