#include "Platform/FreedesktopNotifier.h"

#include "Platform/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace qm {

using namespace Qt::Literals::StringLiterals;

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection connection, QString service,
                                         QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_service(std::move(service))
{
}

FreedesktopNotifier &FreedesktopNotifier::shared()
{
    static FreedesktopNotifier *notifier = new FreedesktopNotifier;
    return *notifier;
}

void FreedesktopNotifier::post(const LocalNotification &notification)
{
    if (!m_connection.isConnected()) {
        log(u"[Notifier] No session bus; notification not shown"_s);
        emit postFinished(false);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(m_service, u"/org/freedesktop/Notifications"_s,
                                                       u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // Shown at once, silently, with the service's default time-out; no
    // actions, so nothing can come back from it.
    QVariantMap hints;
    hints.insert(u"suppress-sound"_s, true);
    call << u"Quillmoor"_s      // app_name
         << uint(0)            // replaces_id
         << QString()          // app_icon
         << notification.title // summary
         << notification.body  // body
         << QStringList()      // actions
         << hints              // hints
         << int(-1);           // expire_timeout

    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            log(u"[Notifier] Notification not shown: "_s + reply.error().name() + u" "_s
                + reply.error().message());
            emit postFinished(false);
            return;
        }
        emit postFinished(true);
    });
}

} // namespace qm
