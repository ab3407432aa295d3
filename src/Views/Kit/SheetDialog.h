#pragma once

#include <QDialog>

namespace qm {

// The frame of the sheets: a dialog of fixed width on the dark palette, its
// background filled with the primary colour. It keeps the height it is given
// unless what it shows needs more (see fitHeightToContent). Return presses
// the sheet's main button (MainButton.h) once no field took it.
class SheetDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens the sheet window-modal over its parent's window without waiting;
    // it deletes itself on closing.
    void openWindowModal();

protected:
    SheetDialog(const QString &objectName, QSize size, QWidget *parent);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Grows the sheet past the height it was given while its content needs
    // more at its width (a refusal under each of two fields), and takes it
    // back when they go: held to the given height, the layout would squeeze
    // the fields to slivers. Called after each change of what is shown; once
    // called, the sheet also measures again whenever its layout changes.
    void fitHeightToContent();

private:
    int m_givenHeight;
    bool m_fitsHeight = false;
};

} // namespace qm
