#include "DesignSystem/Components/ControlPainter.h"

#include <QWidget>

namespace qm {

namespace {
constexpr qreal kDisabledOpacity = 0.4;
} // namespace

ControlPainter::ControlPainter(QWidget *control)
    : QPainter(control)
{
    setRenderHint(QPainter::Antialiasing);
    if (!control->isEnabled())
        setOpacity(kDisabledOpacity);
}

} // namespace qm
