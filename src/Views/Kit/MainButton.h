#pragma once

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace qm {

// The button Return presses in a sheet or a wizard page, as in every desktop
// dialog: Create, Next, Continue. A sheet of steps marks one per step; the
// one on the step shown is pressed.
void markMainButton(QAbstractButton *button);
bool isMainButton(const QAbstractButton *button);

// Whether event is a Return or Enter without Ctrl, Alt, Shift or Meta.
bool isReturnKey(const QKeyEvent *event);

// A focused button of the kit presses itself on Return, as a dialog's
// focused button does: clicks button and takes event when it is Return;
// false (event left alone) for any other key.
bool pressOnReturn(QAbstractButton *button, QKeyEvent *event);

// What Return does within (a sheet, a page), once no control took it for
// itself: presses the first marked button shown and enabled; false when
// there is none. A focused button of the kit (titled, a link, Back) presses
// itself on Return, as a dialog's focused button does, so the key never
// gets here; a multi-line field takes it for a new line; a focused choice (a
// card, a chip, a switch) lets it through, and the page goes on with the
// choice made.
bool pressMainButton(QWidget *within);

} // namespace qm
