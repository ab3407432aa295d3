#pragma once

#include "Platform/Notifier.h"

#include <QDBusConnection>
#include <QObject>

namespace qm {

// Local notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Posting does not wait:
// when no service answers, a log line says so and the notification is lost.
class FreedesktopNotifier : public QObject, public Notifier
{
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString service = QStringLiteral("org.freedesktop.Notifications"),
                                 QObject *parent = nullptr);

    void post(const LocalNotification &notification) override;

    static FreedesktopNotifier &shared();

signals:
    // A post has been answered by the service (ok) or has failed (not ok).
    // For tests and diagnostics; nothing waits on it.
    void postFinished(bool ok);

private:
    QDBusConnection m_connection;
    QString m_service;
};

} // namespace qm
