#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace qm {

class ResourceBundle;

// The block screen's pictures ("ill-nature", ...), drawn from the resource
// bundle's illustrations folder.
class BlockIllustration
{
public:
    // The bundled file for name: only a plain picture name is looked up, so
    // a name from the backend never reaches outside that folder.
    static std::optional<QString> file(const QString &name);
    static std::optional<QString> file(const ResourceBundle &bundle, const QString &name);

    // The picture scaled to cover pixels, keeping its proportions and
    // cropped to the middle; a null image when there is no such picture or
    // its file cannot be read.
    static QImage load(const QString &name, const QSize &pixels);
    static QImage load(const ResourceBundle &bundle, const QString &name, const QSize &pixels);

    // The same picture at that device pixel ratio, drawn once and kept for
    // the next window that shows it at that size: every block screen is a
    // new window, and drawing the picture anew for each would put that work
    // between the window's mapping and its appearance.
    static QImage cached(const QString &name, const QSize &pixels, qreal devicePixelRatio);
};

} // namespace qm
