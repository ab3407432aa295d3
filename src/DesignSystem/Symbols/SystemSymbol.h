#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace qm {

// Icons by the symbol names the application uses ("flame.fill",
// "shield.checkered"), drawn from the vendored SVG set in the resource
// bundle (resources/icons, mapped in resources/icons/symbols.json). A name
// without an icon draws a neutral placeholder and is logged once.
class SystemSymbol
{
public:
    static bool isMapped(const QString &name);

    // The SVG file drawn for name (the placeholder's when it is not mapped).
    static QString filePath(const QString &name);

    // The symbol in one colour, fitted into a square of size units.
    static QPixmap pixmap(const QString &name, qreal size, const QColor &color, qreal devicePixelRatio = 1.0);

    // Draws the symbol in one colour, centred in rect.
    static void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);

    static QIcon icon(const QString &name, const QColor &color, qreal size = 16);
};

} // namespace qm
