#pragma once

#include <QAbstractButton>

namespace qm {

// The small round delete button of the lists (block rules, schedules): the
// trash symbol at 12 in the danger colour at 0.6 on a 28 by 28 circle of the
// danger colour at 0.08. Only the circle takes clicks; it shows the keyboard
// focus ring. Its owner names it and says what it deletes.
class TrashButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 28;

    explicit TrashButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace qm
