#pragma once

#include <QSizeF>
#include <QWidget>

#include <array>

namespace qm {

// Three placeholder rows (a circle, two lines, a trailing pill) with a
// divider between them: the shared layout of the task and connection
// placeholders, which differ only in their measures.
class SkeletonRowList : public QWidget
{
    Q_OBJECT
public:
    struct Measures
    {
        int stackSpacing;
        int rowPadding;
        qreal circle;
        int columnSpacing;
        std::array<qreal, 3> firstWidths;
        qreal firstHeight;
        std::array<qreal, 3> secondWidths;
        qreal secondHeight;
        QSizeF trailing;
        qreal trailingRadius;
    };

    explicit SkeletonRowList(const Measures &measures, QWidget *parent = nullptr);
};

} // namespace qm
