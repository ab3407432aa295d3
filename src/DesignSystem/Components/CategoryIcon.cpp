/*
 * Draws a block category as a rounded square tinted with the category's colour, with its symbol
 * centred inside. A fixed table maps category identifiers to symbol names and colour accessors;
 * both static lookups fall back to a shield symbol and the accent colour for any identifier not in
 * the table. The widget keeps only the identifier and the edge length, and looks up both colour
 * and symbol on every paint.
 */
#include "DesignSystem/Components/CategoryIcon.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QPainter>

#include <cmath>

namespace qm {

namespace {

// The colour is held as an accessor and called on each lookup, so the table never copies a colour.
struct CategoryLook
{
    const char *category;
    const char *symbol;
    const QColor &(*color)();
};

const CategoryLook kLooks[] = {
    {"social_media", "bubble.left.and.bubble.right.fill", &Color::qmSocialMedia},
    {"gaming", "gamecontroller.fill", &Color::qmGaming},
    {"streaming", "play.tv.fill", &Color::qmStreaming},
    {"gambling", "dice.fill", &Color::qmGambling},
    {"shopping", "bag.fill", &Color::qmShopping},
    {"adult", "eye.slash.fill", &Color::qmAdult},
    {"news", "newspaper.fill", &Color::qmNews},
};

// A linear search for an exact match; null for any unknown identifier, the empty one included.
const CategoryLook *lookFor(const QString &category)
{
    for (const CategoryLook &look : kLooks) {
        if (category == QLatin1String(look.category))
            return &look;
    }
    return nullptr;
}

} // namespace

CategoryIcon::CategoryIcon(const QString &category, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_category(category)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CategoryIcon::setCategory(const QString &category)
{
    m_category = category;
    update();
}

void CategoryIcon::setSquareSize(qreal size)
{
    m_size = size;
    // The size hint depends on the edge, so layouts must ask again; setCategory needs only a
    // repaint because it leaves the size unchanged.
    updateGeometry();
    update();
}

QString CategoryIcon::categorySystemImage(const QString &category)
{
    const CategoryLook *look = lookFor(category);
    return QString::fromLatin1(look ? look->symbol : "lock.shield.fill");
}

QColor CategoryIcon::categoryColor(const QString &category)
{
    const CategoryLook *look = lookFor(category);
    return look ? look->color() : Color::qmAccent();
}

QSize CategoryIcon::sizeHint() const
{
    // Negative edges clamp to 0 and fractional ones round up, so 40.5 gives a 41 by 41 hint.
    const int edge = int(std::ceil(std::max<qreal>(0, m_size)));
    return QSize(edge, edge);
}

void CategoryIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = categoryColor(m_category);
    // The square is centred in the widget, so a widget stretched larger still shows a square of
    // the set edge.
    const QRectF square(QRectF(rect()).center() - QPointF(m_size / 2, m_size / 2), QSizeF(m_size, m_size));
    p.setPen(Qt::NoPen);
    p.setBrush(Color::withOpacity(color, 0.15));
    // The corner radius stays 10 whatever the size.
    const qreal radius = std::min<qreal>(10, m_size / 2);
    p.drawRoundedRect(square, radius, radius);
    // The symbol takes 40 percent of the edge: 16 for the default 40.
    const qreal symbol = m_size * 0.4;
    SystemSymbol::paint(p, QRectF(square.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                        categorySystemImage(m_category), color);
}

} // namespace qm
