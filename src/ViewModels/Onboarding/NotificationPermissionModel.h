#pragma once

#include "Platform/Scheduler.h"
#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/NotificationPermissionContent.h"

#include <QObject>

#include <functional>

namespace qm {

class Defaults;

// The notification page's wish and its delayed move. Enable stores the wish
// (qm_wants_notifications), shows the confirmation at once and moves on half
// a second later; the page owns that move, so Back within the half second
// cancels it and a second tap schedules nothing more. Notifications
// themselves need no permission here: the shell reaches the desktop's
// notification service at every launch.
class NotificationPermissionModel : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMoveDelay{500};

    struct Deps
    {
        Defaults &defaults;
        Scheduler &scheduler;
        std::function<void()> onContinue;
        std::function<void()> onBack;
        TextLookup text;
    };

    explicit NotificationPermissionModel(Deps deps, QObject *parent = nullptr);

    const NotificationPermissionContent &content() const { return m_content; }
    bool granted() const { return m_granted; }
    bool isMoving() const { return bool(m_move); }

    // Enable.
    void requestNotifications();
    // Skip: on at once, nothing stored.
    void skip();
    // Back: the pending move, if any, is dropped first.
    void back();

signals:
    void contentChanged();

private:
    void reload();

    Deps m_deps;
    bool m_granted = false;
    Scheduler::TimerPtr m_move;
    NotificationPermissionContent m_content;
};

} // namespace qm
