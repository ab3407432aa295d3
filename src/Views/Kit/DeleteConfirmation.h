#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace qm {

// The question asked before something of the user's is deleted: a
// window-modal box over parent with the title, the message (plain text: it
// often holds a name the user or a guardian typed), a Cancel button that only
// closes it and a destructive Delete button that runs onDelete and closes it.
//
// It opens with open() and returns at once; the box deletes itself once
// closed. onDelete may retire parent (deleteLater): the box is gone by then.
QMessageBox *openDeleteConfirmation(QWidget *parent, const QString &title, const QString &message,
                                    std::function<void()> onDelete);

} // namespace qm
