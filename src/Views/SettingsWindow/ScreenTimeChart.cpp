#include "Views/SettingsWindow/ScreenTimeChart.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QFont labelFont()
{
    return SystemFont::font(ScreenTimeChart::kLabelSize);
}

qreal labelHeight()
{
    return std::ceil(QFontMetricsF(labelFont()).height());
}

} // namespace

ScreenTimeChart::ScreenTimeChart(const QList<ScreenTimeTabContent::Bar> &bars, QWidget *parent)
    : QWidget(parent)
    , m_bars(bars)
{
    setObjectName(QStringLiteral("screenTimeChart"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF ScreenTimeChart::barRect(int i) const
{
    const qsizetype n = m_bars.size();
    if (i < 0 || i >= n)
        return {};
    // A column is a day's share of the week whatever the report holds: a
    // first day's bar stands alone at the start, a day wide, not across the
    // whole chart.
    const qsizetype columns = std::max<qsizetype>(n, ScreenTimeTabContent::kChartDays);
    const qreal columnWidth = std::max<qreal>(0, (width() - kColumnSpacing * qreal(columns - 1)) / qreal(columns));
    const qreal x = i * (columnWidth + kColumnSpacing);
    // The day's label sits at the foot; every bar stands on the line above it.
    const qreal baseline = height() - labelHeight() - kPartSpacing;
    const qreal h = std::min<qreal>(m_bars[i].height, std::max<qreal>(0, baseline - labelHeight() - kPartSpacing));
    return QRectF(x, baseline - h, columnWidth, h);
}

void ScreenTimeChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont();
    p.setFont(font);
    const qreal lh = labelHeight();
    const QColor muted = Color::qmTextMuted();
    const QColor top = Color::hex(u"C084FC");
    for (int i = 0; i < int(m_bars.size()); ++i) {
        const QRectF bar = barRect(i);
        QLinearGradient fill(bar.bottomLeft(), bar.topLeft());
        fill.setColorAt(0, Color::qmAccent());
        fill.setColorAt(1, top);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const qreal radius = std::min<qreal>(kCornerRadius, std::min(bar.width(), bar.height()) / 2);
        p.drawRoundedRect(bar, radius, radius);

        p.setPen(muted);
        p.drawText(QRectF(bar.left(), bar.top() - kPartSpacing - lh, bar.width(), lh),
                   Qt::AlignHCenter | Qt::AlignBottom, m_bars[i].hoursLabel);
        p.drawText(QRectF(bar.left(), height() - lh, bar.width(), lh), Qt::AlignHCenter | Qt::AlignTop,
                   m_bars[i].dayLabel);
    }
}

} // namespace qm
