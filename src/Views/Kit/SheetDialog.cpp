#include "Views/Kit/SheetDialog.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"

#include <QPainter>

namespace qm {

SheetDialog::SheetDialog(const QString &objectName, QSize size, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setFixedSize(size);
    setPalette(DarkTheme::palette());
    setAutoFillBackground(false);
}

void SheetDialog::openWindowModal()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    open();
}

void SheetDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
}

} // namespace qm
