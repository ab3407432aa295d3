#pragma once

#include <QString>

#include <optional>

namespace qm {

// A notification shown by the desktop at once, without sound.
struct LocalNotification
{
    // Our own id for it (a new UUID string per notification).
    QString identifier;
    QString title;
    QString body;
    // What it is about (the payload's "type"): a tap on it opens the main
    // window on the tab for that type. None: a tap does nothing.
    std::optional<QString> type;
};

// Posts local notifications to the desktop. Posting never fails for the
// caller: a desktop without a notification service drops the notification.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void post(const LocalNotification &notification) = 0;
};

} // namespace qm
