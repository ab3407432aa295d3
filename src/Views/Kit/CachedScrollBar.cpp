#include "Views/Kit/CachedScrollBar.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qm {

namespace {

// The colours the style can draw with, by value: every widget holds its
// own copy of the palette, so the copy's identity would tell one bar from
// another that looks the same.
QString paletteKey(const QPalette &palette)
{
    QString key;
    key.reserve(QPalette::NColorGroups * QPalette::NColorRoles * 9 + 2);
    key += QString::number(int(palette.currentColorGroup())) + u':';
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            key += QString::number(palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba(), 16)
                + u',';
    }
    return key;
}

} // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Hover and press live in the bar's private state: drawn as the bar
    // itself draws them.
    if (underMouse() || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;

    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("qm-scrollbar:%1:%2x%3@%4:%5:%6:%7:%8:%9:%10:%11:%12:%13")
                            .arg(quintptr(style()))
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(ratio)
                            .arg(int(option.orientation))
                            .arg(option.minimum)
                            .arg(option.maximum)
                            .arg(option.sliderPosition)
                            .arg(option.pageStep)
                            .arg(int(option.state))
                            .arg(int(option.direction))
                            .arg(paletteKey(option.palette))
                            .arg(option.upsideDown ? 1 : 0);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((QSizeF(option.rect.size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        QPixmapCache::insert(key, picture);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

} // namespace qm
