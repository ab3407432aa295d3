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

// What Return does within (a sheet, a page), once no field took it for
// itself (a multi-line field takes it for a new line): presses the focused
// push button, else the first marked button shown and enabled. False when
// there is none of either.
bool pressMainButton(QWidget *within);

} // namespace qm
