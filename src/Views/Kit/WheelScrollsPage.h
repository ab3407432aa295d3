#pragma once

class QAbstractScrollArea;

namespace qm {

// Within page, a control that turns a value with the mouse wheel (a slider,
// a spin box, a combo box, a time field) takes the wheel only once the user
// has given it the focus (a click, a Tab): until then the wheel scrolls the
// page past it. Scrolling through a card must not catch the limit slider
// that passes under the pointer and change what it holds. The controls are
// told apart when the wheel turns, so those added to the page later (a card
// opened, a row loaded) are covered too. The theme's own slider (QMSlider)
// never takes the wheel, focused or not.
void letWheelScrollPage(QAbstractScrollArea *page);

// Whether page was handed to letWheelScrollPage.
bool wheelScrollsPage(const QAbstractScrollArea *page);

} // namespace qm
