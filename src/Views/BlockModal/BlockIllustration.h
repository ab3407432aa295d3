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
    // the next screen that shows it at that size: drawing it anew each time
    // would put that work between a screen's appearance and its picture.
    static QImage cached(const QString &name, const QSize &pixels, qreal devicePixelRatio);
    // Lets the kept pictures go, once the screens that showed them are
    // closed; the next one draws its picture again.
    static void forgetCached();
};

} // namespace qm
