#pragma once

#include "DesignSystem/Skeleton/SkeletonRowList.h"

namespace qm {

// What the task list shows while it loads.
class TasksSkeletonView : public SkeletonRowList
{
    Q_OBJECT
public:
    explicit TasksSkeletonView(QWidget *parent = nullptr);
};

} // namespace qm
