#pragma once

#include "DesignSystem/Skeleton/SkeletonRect.h"

namespace qm {

// A placeholder for a line of text: a SkeletonRect with corner radius 4.
class SkeletonLine : public SkeletonRect
{
    Q_OBJECT
public:
    SkeletonLine(std::optional<qreal> width, qreal height, QWidget *parent = nullptr);
};

} // namespace qm
