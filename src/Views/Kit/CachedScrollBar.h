#pragma once

#include <QScrollBar>

namespace qm {

// A scroll bar drawn by the style as any other, whose picture at rest is
// kept and drawn again while nothing it shows has changed: the same size,
// range, position, state and palette. The style fills the whole height of
// the bar with a gradient, and a fill that tall is spread over the painting
// threads: opening a window, switching back to a tab or scrolling back to a
// place it was drawn at costs a copy of the picture instead.
//
// A bar under the pointer or being dragged is drawn afresh, hover and press
// included.
class CachedScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
