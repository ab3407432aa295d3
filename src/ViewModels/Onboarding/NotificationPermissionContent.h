#pragma once

#include "Services/TextLookup.h"

#include <QList>
#include <QString>

namespace qm {

// What the notification page shows: what the notifications are for, the
// enable button and, once tapped, the confirmation.
struct NotificationPermissionContent
{
    struct Benefit
    {
        QString symbol;
        QString text;
        bool operator==(const Benefit &) const = default;
    };

    QString title;
    QString subtitle;
    QList<Benefit> benefits;
    // Shown once the enable button was tapped.
    bool showsConfirmation = false;
    QString confirmation;
    QString enableTitle;
    QString skipTitle;

    static NotificationPermissionContent make(bool granted, const TextLookup &text);
};

} // namespace qm
