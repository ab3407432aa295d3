#pragma once

#include <QWidget>

namespace qm {

// The hairline separator between placeholder rows, on the glass tint.
class SkeletonDivider : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
