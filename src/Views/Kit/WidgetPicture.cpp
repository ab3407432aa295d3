/*
 * Renders a widget and its children into a transparent pixmap at the widget's device pixel ratio.
 */
#include "Views/Kit/WidgetPicture.h"

#include <QLayout>
#include <QWidget>

namespace qm {

QPixmap widgetPicture(QWidget *widget)
{
    if (!widget)
        return {};
    // A pending layout is applied first, so children are pictured where they will be drawn.
    if (QLayout *layout = widget->layout())
        layout->activate();
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(widget->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

} // namespace qm
