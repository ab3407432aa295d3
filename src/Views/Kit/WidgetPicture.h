#pragma once

#include <QPixmap>

class QWidget;

namespace qm {

// A widget as it looks now, laid out, on a transparent ground: what stands
// behind it (a live background) is drawn under the picture by whoever shows
// it. Empty for no widget.
QPixmap widgetPicture(QWidget *widget);

} // namespace qm
