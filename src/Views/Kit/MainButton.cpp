#include "Views/Kit/MainButton.h"

#include "DesignSystem/Components/QMTitledButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qm {

namespace {

constexpr char kMainButton[] = "quillmoorMainButton";

bool canPress(const QAbstractButton *button, const QWidget *within)
{
    return button && button->isEnabled() && button->isVisibleTo(within);
}

} // namespace

void markMainButton(QAbstractButton *button)
{
    button->setProperty(kMainButton, true);
}

bool isMainButton(const QAbstractButton *button)
{
    return button && button->property(kMainButton).toBool();
}

bool isReturnKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier);
}

bool pressMainButton(QWidget *within)
{
    // A push button the user has tabbed to is the one they mean, as a
    // dialog's focused button is.
    if (auto *focused = qobject_cast<QMTitledButton *>(QApplication::focusWidget());
        focused && within->isAncestorOf(focused) && canPress(focused, within)) {
        focused->click();
        return true;
    }
    const auto buttons = within->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (isMainButton(button) && canPress(button, within)) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace qm
