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
// Every text comes from the asking screen's content, in its language.
//
// It opens with open() and returns at once; the box deletes itself once
// closed. onDelete may retire parent (deleteLater): the box is gone by then.
QMessageBox *openDeleteConfirmation(QWidget *parent, const QString &title, const QString &message,
                                    const QString &cancelText, const QString &deleteText,
                                    std::function<void()> onDelete);

} // namespace qm
