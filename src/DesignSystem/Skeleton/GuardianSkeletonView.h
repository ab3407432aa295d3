#pragma once

#include <QWidget>

namespace qm {

// What the guardian dashboard shows while its users load: three cards.
class GuardianSkeletonView : public QWidget
{
    Q_OBJECT
public:
    explicit GuardianSkeletonView(QWidget *parent = nullptr);
};

} // namespace qm
