#include "Views/Kit/DeleteConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace qm {

QMessageBox *openDeleteConfirmation(QWidget *parent, const QString &title, const QString &message,
                                    const QString &cancelText, const QString &deleteText,
                                    std::function<void()> onDelete)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    // The message is the main text: only its format can be forced to plain
    // (the informative text's stays automatic).
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    QPushButton *cancel = box->addButton(cancelText, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *destroy = box->addButton(deleteText, QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("deleteButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The action runs once the box has finished with its own click, so an
    // owner that retires itself in it takes nothing from under the box.
    QObject::connect(box, &QMessageBox::finished, box, [box, destroy, action = std::move(onDelete)] {
        if (box->clickedButton() == destroy && action)
            action();
    });
    box->open();
    return box;
}

} // namespace qm
