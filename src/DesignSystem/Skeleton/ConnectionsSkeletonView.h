#pragma once

#include "DesignSystem/Skeleton/SkeletonRowList.h"

namespace qm {

// What the list of connections shows while it loads.
class ConnectionsSkeletonView : public SkeletonRowList
{
    Q_OBJECT
public:
    explicit ConnectionsSkeletonView(QWidget *parent = nullptr);
};

} // namespace qm
