#pragma once

#include "Platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace qm {

// Local notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Posting does not wait:
// when no service answers, a log line says so and the notification is lost.
//
// Every notification carries the "default" action, so that the service
// reports a click on it. Only the service's current owner is believed, and
// only for notifications this object posted; anyone on the bus can send the
// signal.
class FreedesktopNotifier : public QObject, public Notifier
{
    Q_OBJECT
public:
    // Receives whether notifications can be shown, and why not.
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<QString> &error)>;

    explicit FreedesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString service = QStringLiteral("org.freedesktop.Notifications"),
                                 QObject *parent = nullptr);

    void post(const LocalNotification &notification) override;

    // Asks the service who it is: an answer grants, no service refuses with
    // the bus's error. The completion runs later, on the main thread.
    void requestAuthorization(AuthorizationCompletion completion);

    // The notifications posted and not yet closed, by the service's id.
    int openNotificationCount() const { return int(m_posted.size()); }

    static FreedesktopNotifier &shared();

signals:
    // A post has been answered by the service (ok) or has failed (not ok).
    // For tests and diagnostics; nothing waits on it.
    void postFinished(bool ok);
    // The user clicked one of our notifications. The user info holds "type"
    // when the notification was posted with one.
    void notificationTapped(const QVariantMap &userInfo);

private slots:
    void onActionInvoked(uint id, const QString &actionKey, const QDBusMessage &message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage &message);

private:
    bool isFromService(const QDBusMessage &message) const;

    QDBusConnection m_connection;
    QString m_service;
    // The service's ids of our notifications, with the type each was posted
    // with (empty: none).
    QHash<uint, std::optional<QString>> m_posted;
};

} // namespace qm
