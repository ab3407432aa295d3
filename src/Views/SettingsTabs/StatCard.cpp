#include "Views/SettingsTabs/StatCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QFont titleFont()
{
    return SystemFont::font(StatCard::kTitleSize);
}

int lineHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Lays text out in lines `room` wide at the layout's origin, a word wider
// than that broken inside rather than cut; returns the lines' height. An
// empty text keeps its line, so that the cards of a row line up.
int layOutLines(QTextLayout &layout, const QString &text, const QFont &font, int room)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int line = lineHeight(font);
    int height = 0;
    layout.beginLayout();
    for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
        next.setLineWidth(room);
        next.setPosition(QPointF(0, height));
        height += line;
    }
    layout.endLayout();
    return std::max(height, line);
}

} // namespace

const StatCard::Metrics &StatCard::metrics(Size size)
{
    static constexpr Metrics regular{"statCard", 16, 8, 14, 22, QFont::Light, 1, true};
    static constexpr Metrics compact{"statMiniCard", 12, 6, 16, 17, QFont::Medium, 0.7, false};
    return size == Size::compact ? compact : regular;
}

StatCard::StatCard(const QString &title, const QString &value, const QString &icon, const QColor &color, Size size,
                   QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics(size))
    , m_title(title)
    , m_value(value)
    , m_icon(icon)
    , m_color(color)
{
    setObjectName(QLatin1String(m_metrics.objectName));
    // Its height follows its width (the caption's lines); in a row, a card
    // takes the row's height, so that all of them match the tallest.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refreshAccessibleName();
}

void StatCard::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    refreshAccessibleName();
    refreshToolTip();
    updateGeometry();
    update();
}

void StatCard::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    refreshAccessibleName();
    refreshToolTip();
    updateGeometry();
    update();
}

void StatCard::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void StatCard::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QFont StatCard::valueFont(int pixelSize) const
{
    return SystemFont::font(pixelSize, m_metrics.valueWeight);
}

int StatCard::valuePixelSize(int cardWidth) const
{
    const int full = m_metrics.valueSize;
    const qreal room = std::max(0, cardWidth - 2 * m_metrics.padding);
    const qreal width = QFontMetricsF(valueFont(full)).horizontalAdvance(m_value);
    if (width <= room || width <= 0)
        return full;
    const qreal shrunk = std::floor(full * room / width);
    return int(std::max(std::ceil(full * m_metrics.minimumValueScale), shrunk));
}

int StatCard::layOutCaption(QTextLayout &layout, int cardWidth) const
{
    return layOutLines(layout, m_title, titleFont(), roomIn(cardWidth));
}

int StatCard::layOutValue(QTextLayout &layout, int cardWidth) const
{
    return layOutLines(layout, m_value, valueFont(m_metrics.valueSize), roomIn(cardWidth));
}

int StatCard::roomIn(int cardWidth) const
{
    return std::max(1, cardWidth - 2 * m_metrics.padding);
}

int StatCard::captionLineCount(int cardWidth) const
{
    QTextLayout layout;
    layOutCaption(layout, cardWidth);
    return std::max(1, layout.lineCount());
}

int StatCard::valueLineCount(int cardWidth) const
{
    if (!m_metrics.valueWraps)
        return 1;
    QTextLayout layout;
    layOutValue(layout, cardWidth);
    return std::max(1, layout.lineCount());
}

int StatCard::valueHeight(int cardWidth) const
{
    if (!m_metrics.valueWraps)
        return lineHeight(valueFont(m_metrics.valueSize));
    QTextLayout layout;
    return layOutValue(layout, cardWidth);
}

int StatCard::heightBesideTexts() const
{
    const Metrics &m = m_metrics;
    return 2 * m.padding + m.iconSize + 2 * m.spacing;
}

bool StatCard::hasHeightForWidth() const
{
    return true;
}

int StatCard::heightForWidth(int width) const
{
    QTextLayout caption;
    return heightBesideTexts() + valueHeight(width) + layOutCaption(caption, width);
}

QSize StatCard::sizeHint() const
{
    // One width whatever the texts say, so that cards sharing a row share it
    // equally.
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

QSize StatCard::minimumSizeHint() const
{
    // Cards share a row equally however long their texts are: the width may
    // shrink to the padding; the height is at least the three lines'.
    const Metrics &m = m_metrics;
    return {2 * m.padding + m.iconSize,
            heightBesideTexts() + lineHeight(valueFont(m.valueSize)) + lineHeight(titleFont())};
}

void StatCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = std::clamp<qreal>(kCornerRadius, 0, std::min(bounds.width(), bounds.height()) / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgSecondary());
    p.drawRoundedRect(bounds, radius, radius);
    // The edge lies inside the card's outline, as the clip would leave it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Color::qmBorder(), 0.5));
    const qreal inner = std::max<qreal>(0, radius - 0.25);
    p.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), inner, inner);

    const Metrics &m = m_metrics;
    const int left = m.padding;
    const int width = std::max(0, this->width() - 2 * m.padding);
    int y = m.padding;
    SystemSymbol::paint(p, QRectF(left, y, m.iconSize, m.iconSize), m_icon, m_color);
    y += m.iconSize + m.spacing;

    p.setPen(Qt::white);
    if (m.valueWraps) {
        QTextLayout value;
        const int valueHeight = layOutValue(value, this->width());
        value.draw(&p, QPointF(left, y));
        y += valueHeight + m.spacing;
    } else {
        // The value keeps the line of its full size, shrunk or not, so that
        // the cards of a row line up.
        const int valueHeight = lineHeight(valueFont(m.valueSize));
        const QFont value = valueFont(valuePixelSize(this->width()));
        p.setFont(value);
        p.drawText(QRect(left, y, width, valueHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(value).elidedText(m_value, Qt::ElideRight, width));
        y += valueHeight + m.spacing;
    }

    QTextLayout caption;
    layOutCaption(caption, this->width());
    p.setPen(Color::qmTextSecondary());
    caption.draw(&p, QPointF(left, y));
}

bool StatCard::isCut() const
{
    if (m_metrics.valueWraps)
        return false;
    const int room = std::max(0, width() - 2 * m_metrics.padding);
    const QFont value = valueFont(valuePixelSize(width()));
    return QFontMetrics(value).horizontalAdvance(m_value) > room;
}

void StatCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void StatCard::refreshToolTip()
{
    // A value cut short in a narrow window is still there to be read whole,
    // with the caption that says what it counts.
    const QString whole = m_title.isEmpty() ? m_value : m_value + u'\n' + m_title;
    const QString tip = isCut() ? whole : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void StatCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void StatCard::refreshAccessibleName()
{
    // A screen reader hears the figure with its caption, as the card reads.
    setAccessibleName(m_title.isEmpty() ? m_value : m_value + QStringLiteral(", ") + m_title);
}

} // namespace qm
