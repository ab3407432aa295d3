/*
 * Derives fonts from the application font, changing only pixel size and weight.
 */
#include "DesignSystem/Typography/SystemFont.h"

#include <QGuiApplication>

namespace qm {

QFont SystemFont::font(int size, QFont::Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

} // namespace qm
