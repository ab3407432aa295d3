#include "Views/Kit/SheetDialog.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Colors/DarkTheme.h"

#include "Views/Kit/MainButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace qm {

SheetDialog::SheetDialog(const QString &objectName, QSize size, QWidget *parent)
    : QDialog(parent)
    , m_givenHeight(size.height())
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

bool SheetDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // A field or line shown inside a part of the sheet reaches the sheet's
    // own layout only once the event loop has laid that part out again:
    // the height is measured anew then.
    if (event->type() == QEvent::LayoutRequest && m_fitsHeight)
        fitHeightToContent();
    return handled;
}

void SheetDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmBgPrimary());
}

void SheetDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog looks only for a default QPushButton, which no sheet has.
    if (isReturnKey(event)) {
        pressMainButton(this);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::fitHeightToContent()
{
    m_fitsHeight = true;
    QLayout *content = layout();
    if (!content)
        return;
    const int needed
        = content->hasHeightForWidth() ? content->totalHeightForWidth(width()) : content->totalSizeHint().height();
    const int height = std::max(m_givenHeight, needed);
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

} // namespace qm
