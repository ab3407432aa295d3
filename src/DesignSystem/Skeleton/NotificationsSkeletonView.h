#pragma once

#include <QWidget>

namespace qm {

// What the notification settings show while they load: five rows.
class NotificationsSkeletonView : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationsSkeletonView(QWidget *parent = nullptr);
};

} // namespace qm
