/*
 * Marks main buttons with a dynamic property and finds them again by it. pressMainButton scans
 * every button under a widget and clicks the first marked one that is usable. pressOnReturn lets a
 * single focused button click itself on Return or Enter.
 */
#include "Views/Kit/MainButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace qm {

namespace {

constexpr char kMainButton[] = "quillmoorMainButton";

bool canPress(const QAbstractButton *button, const QWidget *within)
{
    // isVisibleTo is judged relative to within, so a button on a hidden step is skipped even
    // before within itself is shown.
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
    // Keypad Enter carries KeypadModifier, so that bit alone is allowed; any other modifier bit
    // rejects the key.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier);
}

bool pressOnReturn(QAbstractButton *button, QKeyEvent *event)
{
    if (!isReturnKey(event))
        return false;
    button->click();
    event->accept();
    return true;
}

bool pressMainButton(QWidget *within)
{
    const auto buttons = within->findChildren<QAbstractButton *>();
    // The first match in findChildren's order wins.
    for (QAbstractButton *button : buttons) {
        if (isMainButton(button) && canPress(button, within)) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace qm
