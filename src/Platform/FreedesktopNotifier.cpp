/*
 * Posts local notifications over D-Bus to the notification service named at construction, and
 * turns that service's ActionInvoked signal into notificationTapped. post sends Notify
 * asynchronously. When the reply carries the service's id, that id is stored in m_posted with the
 * notification's type, and NotificationClosed removes it again. Both signals are subscribed from
 * any sender, and a signal is acted on only when its id is in m_posted and isFromService matches
 * the sender with the name's current owner. Without a connected bus nothing is subscribed, post
 * reports failure at once and requestAuthorization refuses.
 */
#include "Platform/FreedesktopNotifier.h"

#include "Platform/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The object path and interface of the notification protocol are fixed here, while the bus name
// comes from the constructor's m_service.
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
// The action key sent with every notification, and the only key onActionInvoked accepts.
const QString kDefaultAction = u"default"_s;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection connection, QString service, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_service(std::move(service))
{
    // With a disconnected bus no signal is subscribed; post and requestAuthorization test the same
    // condition and fail instead.
    if (!m_connection.isConnected())
        return;
    // From any sender: the sender is checked against the service's owner on
    // arrival, so that the check does not depend on how the bus filters.
    m_connection.connect(QString(), kPath, kInterface, u"ActionInvoked"_s, this,
                         SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    // The close reason is not read: any close ends the id's entry in m_posted.
    m_connection.connect(QString(), kPath, kInterface, u"NotificationClosed"_s, this,
                         SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
}

FreedesktopNotifier &FreedesktopNotifier::shared()
{
    // Created on first call and never deleted, so the object, its bus subscriptions and m_posted
    // last until the process ends; C++ makes this static's initialization thread-safe.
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

    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, u"Notify"_s);
    // Shown at once, silently, with the service's default time-out. The
    // default action (no label of its own: services show none for it) is
    // what a click on the notification invokes.
    // The installed icon and menu entry (quillmoor.desktop) go by one name:
    // with both, a daemon shows our icon and groups our notifications.
    QVariantMap hints;
    hints.insert(u"suppress-sound"_s, true);
    hints.insert(u"desktop-entry"_s, u"quillmoor"_s);
    // The arguments go in the order of the Notify signature: replaces_id 0 asks for a new
    // notification rather than replacing one, and expire_timeout -1 leaves the time-out to the
    // service.
    call << u"Quillmoor"_s                         // app_name
         << uint(0)                                // replaces_id
         << u"quillmoor"_s                         // app_icon
         << notification.title                     // summary
         << notification.body                      // body
         << QStringList{kDefaultAction, QString()} // actions
         << hints                                  // hints
         << int(-1);                               // expire_timeout

    // The watcher is parented to this object, so a call that never returns is cleaned up with the
    // notifier; once the reply arrives, the handler deletes it.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    // The type is copied into the lambda, because the caller's notification may be gone by the
    // time the reply arrives.
    const std::optional<QString> type = notification.type;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, type](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Notify answers with the service's uint id for the new notification; later signals carry
        // that id.
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            log(u"[Notifier] Notification not shown: "_s + reply.error().name() + u" "_s + reply.error().message());
            emit postFinished(false);
            return;
        }
        // Only answered posts are recorded, so a notification whose Notify reply failed can never
        // produce a tap.
        m_posted.insert(reply.value(), type);
        emit postFinished(true);
    });
}

void FreedesktopNotifier::requestAuthorization(AuthorizationCompletion completion)
{
    if (!m_connection.isConnected()) {
        // The completion is queued so that it runs after requestAuthorization returns, on this
        // path as on the asynchronous one.
        QMetaObject::invokeMethod(
            this, [completion] { completion(false, u"No session bus"_s); }, Qt::QueuedConnection);
        return;
    }
    // GetServerInformation serves only as a probe: any reply that is not an error grants, and its
    // content is not read.
    const QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPath, kInterface, u"GetServerInformation"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // The error's readable message is preferred; the error name is used when the message
            // is empty.
            completion(false, reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
            return;
        }
        completion(true, std::nullopt);
    });
}

bool FreedesktopNotifier::isFromService(const QDBusMessage &message) const
{
    // Without a bus interface the owner cannot be asked, so no signal is believed.
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return false;
    // This is a blocking bus call on each signal that gets this far. The comparison is against
    // whoever owns m_service now, so a replacement daemon is accepted. A failed or empty owner
    // lookup rejects the signal.
    const QDBusReply<QString> owner = bus->serviceOwner(m_service);
    return owner.isValid() && !owner.value().isEmpty() && owner.value() == message.service();
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &actionKey, const QDBusMessage &message)
{
    // The cheap checks go first, so the owner lookup runs only for the default action on an id
    // this object posted.
    if (actionKey != kDefaultAction || !m_posted.contains(id) || !isFromService(message))
        return;
    QVariantMap userInfo;
    // A notification posted without a type gives an empty user info map.
    if (const std::optional<QString> &type = m_posted.value(id))
        userInfo.insert(u"type"_s, *type);
    emit notificationTapped(userInfo);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint, const QDBusMessage &message)
{
    // Removing the entry lowers openNotificationCount; unknown ids and other senders leave
    // m_posted as it is.
    if (m_posted.contains(id) && isFromService(message))
        m_posted.remove(id);
}

} // namespace qm
