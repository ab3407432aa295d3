#pragma once

#include <QSlider>

namespace qm {

// The theme's slider: dragged with the pointer or stepped with the arrow
// keys, never turned by the mouse wheel. A wheel turn over it is meant for
// what it sits in: a page scrolling down past it, or nothing at all; a value
// it changed on the way would be one the user never chose (and, for a limit
// sent to the backend, one saved). Reached by the keyboard, it shows the
// focus ring.
class QMSlider : public QSlider
{
    Q_OBJECT
public:
    explicit QMSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace qm
