#pragma once

#include <QWidget>

#include <optional>

namespace qm {

// A grey rounded shape that stands in for content while it loads, with the
// shimmer over it. Without a width it takes the width its container offers.
class SkeletonRect : public QWidget
{
    Q_OBJECT
public:
    SkeletonRect(std::optional<qreal> width, qreal height, qreal radius, QWidget *parent = nullptr);

    std::optional<qreal> fixedWidth() const { return m_width; }
    qreal radius() const { return m_radius; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<qreal> m_width;
    qreal m_height;
    qreal m_radius;
};

} // namespace qm
