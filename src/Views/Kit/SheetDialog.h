#pragma once

#include <QDialog>

namespace qm {

// The frame of the sheets: a dialog of fixed size on the dark palette, its
// background filled with the primary colour.
class SheetDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens the sheet window-modal over its parent's window without waiting;
    // it deletes itself on closing.
    void openWindowModal();

protected:
    SheetDialog(const QString &objectName, QSize size, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
