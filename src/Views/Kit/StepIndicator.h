#pragma once

#include <QWidget>

namespace qm {

// A row of thin capsules, one per step, sharing the width; those of the
// steps reached are filled with the accent.
class StepIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit StepIndicator(int steps, QWidget *parent = nullptr);

    int filled() const { return m_filled; }
    void setFilled(int filled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_steps;
    int m_filled = 1;
};

} // namespace qm
