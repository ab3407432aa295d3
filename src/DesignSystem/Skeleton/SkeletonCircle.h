#pragma once

#include <QWidget>

namespace qm {

// A grey disc that stands in for an avatar or icon while it loads. The
// shimmer sweeps its whole square frame.
class SkeletonCircle : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonCircle(qreal size, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};

} // namespace qm
