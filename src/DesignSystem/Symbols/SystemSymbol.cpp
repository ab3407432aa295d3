/*
 * Maps symbol names to SVG files through a JSON map in the resource bundle, and draws each symbol
 * in one colour. The map is read once, on first use. A name that is not in the map is logged once
 * and drawn with the fallback icon. pixmap() renders a square at device-pixel size and keeps it in
 * the global QPixmapCache; paint() and icon() both build on it.
 */
#include "DesignSystem/Symbols/SystemSymbol.h"

#include "Platform/Log.h"
#include "Platform/ResourceBundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

namespace qm {

namespace {

struct SymbolMap
{
    QHash<QString, QString> files; // symbol name -> SVG path
    QString fallback;
};

const SymbolMap &symbolMap()
{
    // The static is built once, on the first call, and C++ makes that initialisation thread-safe.
    // A missing map file leaves both the files and the fallback empty.
    static const SymbolMap map = [] {
        SymbolMap m;
        const ResourceBundle &bundle = ResourceBundle::module();
        const auto iconPath = [&](const QString &icon) {
            return bundle.resourcePath(QStringLiteral("icons/") + icon + QStringLiteral(".svg"));
        };
        QFile file(bundle.resourcePath(QStringLiteral("icons/symbols.json")));
        if (!file.open(QIODevice::ReadOnly)) {
            log(QStringLiteral("[Symbols] The symbol map is missing from the resource bundle"));
            return m;
        }
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // Each value in the map is a bare icon name: "x" becomes the resource path of icons/x.svg.
        m.fallback = iconPath(root.value(QStringLiteral("fallback")).toString());
        const QJsonObject symbols = root.value(QStringLiteral("symbols")).toObject();
        for (auto it = symbols.begin(); it != symbols.end(); ++it)
            m.files.insert(it.key(), iconPath(it.value().toString()));
        return m;
    }();
    return map;
}

void reportUnmapped(const QString &name)
{
    // The mutex guards the set, so a name is logged only once even when several threads ask for
    // it.
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    log(QStringLiteral("[Symbols] No icon for \"%1\"; drawing the placeholder").arg(name));
}

QImage render(const QString &file, QSize pixels, const QColor &color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    // An SVG that fails to load gives a fully transparent image of the asked size, not a null
    // image.
    if (!renderer.isValid())
        return image;
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // The icons are single-colour shapes: keep their coverage, take the colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    return image;
}

} // namespace

bool SystemSymbol::isMapped(const QString &name)
{
    return symbolMap().files.contains(name);
}

QString SystemSymbol::filePath(const QString &name)
{
    const SymbolMap &map = symbolMap();
    const auto it = map.files.constFind(name);
    if (it != map.files.constEnd())
        return *it;
    reportUnmapped(name);
    return map.fallback;
}

QPixmap SystemSymbol::pixmap(const QString &name, qreal size, const QColor &color, qreal devicePixelRatio)
{
    // The edge counts device pixels, rounded up and at least 1: size 17 at ratio 1.5 gives 25.5,
    // which becomes 26.
    const int edge = std::max(1, int(std::ceil(size * devicePixelRatio)));
    // The colour's ARGB value goes into the key in hexadecimal, so colours that differ only in
    // alpha get separate entries.
    const QString key = QStringLiteral("qm-symbol:%1:%2:%3").arg(name).arg(edge).arg(color.rgba(), 8, 16);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(render(filePath(name), QSize(edge, edge), color));
        QPixmapCache::insert(key, pixmap);
    }
    // The key holds the edge but not the ratio, so size 32 at ratio 1 and size 16 at ratio 2 share
    // one entry. The ratio is set on each pixmap returned.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

void SystemSymbol::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal size = std::min(rect.width(), rect.height());
    if (size <= 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = pixmap(name, size, color, dpr);
    // The symbol is centred on the rect's shorter side: a 40 by 24 rect gets a 24-pixel square
    // starting 8 pixels in from its left.
    const QRectF target(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    painter.drawPixmap(target, pm, QRectF(pm.rect()));
}

QIcon SystemSymbol::icon(const QString &name, const QColor &color, qreal size)
{
    QIcon icon;
    // The icon holds 1x and 2x pixmaps of the same logical size, and Qt picks between them for
    // each screen.
    for (qreal dpr : {1.0, 2.0})
        icon.addPixmap(pixmap(name, size, color, dpr));
    return icon;
}

} // namespace qm
