#include "DesignSystem/Typography/FontCaches.h"

#include <QFont>

namespace qm {

FontCaches &FontCaches::shared()
{
    static FontCaches caches;
    return caches;
}

void FontCaches::release()
{
    // Deletes this thread's font cache, with every engine only the cache
    // still held. A font in use notices that its cache changed and looks its
    // engine up anew the next time it draws; an engine a text layout still
    // holds lives on until that layout lets go of it.
    QFont::cleanup();
    emit released();
}

} // namespace qm
