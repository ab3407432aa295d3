/*
 * Finds the name this computer registers under and registers it with the backend client. The name
 * comes from the system bus's hostname service (its pretty host name) when it answers in time,
 * else from the machine host name, else from the fixed fallback.
 */
#include "Services/ThisComputer.h"

#include "Models/Vocabulary.h"
#include "Services/APIService.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSysInfo>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {
// A hostname service that does not answer soon is not waited for.
constexpr int kHostnameCallTimeoutMs = 2000;
} // namespace

QCoro::Task<QString> ThisComputer::name()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(u"org.freedesktop.hostname1"_s, u"/org/freedesktop/hostname1"_s,
                                             u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        call << u"org.freedesktop.hostname1"_s << u"PrettyHostname"_s;
        // After kHostnameCallTimeoutMs the awaited reply is an error message, which falls through
        // to the host name.
        QDBusPendingCall pending = bus.asyncCall(call, kHostnameCallTimeoutMs);
        const QDBusMessage reply = co_await std::move(pending);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // The reply's first argument wraps the property in a variant; a blank pretty name
            // counts as unset.
            const QString pretty = reply.arguments().constFirst().value<QDBusVariant>().variant().toString().trimmed();
            if (!pretty.isEmpty())
                co_return pretty;
        }
    }
    const QString host = QSysInfo::machineHostName().trimmed();
    co_return host.isEmpty() ? QString::fromLatin1(kFallbackName) : host;
}

QCoro::Task<QMDevice> ThisComputer::registerDevice(APIService &api, QString name)
{
    // Errors thrown by the backend client reach the caller unchanged.
    auto registerDeviceTask = api.registerDevice(std::move(name), QString(vocab::kPlatformMacos));
    co_return co_await std::move(registerDeviceTask);
}

} // namespace qm
