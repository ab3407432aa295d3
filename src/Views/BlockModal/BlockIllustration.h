#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace qm {

// The block screen's pictures ("ill-nature", ...), drawn from the resource
// bundle's illustrations folder.
class BlockIllustration
{
public:
    // The bundled file for name: only a plain picture name is looked up, so
    // a name from the backend never reaches outside that folder.
    static std::optional<QString> file(const QString &name);

    // The picture scaled to cover pixels, keeping its proportions and
    // cropped to the middle; a null image when there is no such picture or
    // its file cannot be read.
    static QImage load(const QString &name, const QSize &pixels);
};

} // namespace qm
