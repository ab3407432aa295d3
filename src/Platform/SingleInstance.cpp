#include "Platform/SingleInstance.h"

#include "Platform/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace qm {

using namespace Qt::Literals::StringLiterals;

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_serviceName(std::move(serviceName))
{
}

SingleInstance::~SingleInstance()
{
    if (m_owned) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        m_bus.unregisterService(m_serviceName);
    }
}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return Claim::NoBus;

    // The object first, so that a launch racing this one finds Show as soon
    // as the name is ours.
    const QString path = QString::fromLatin1(kObjectPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::First;
    }
    m_bus.unregisterObject(path);
    if (!reply.isValid()) {
        log(u"[Quillmoor] Could not claim the session name: "_s + reply.error().message());
        return Claim::NoBus;
    }

    QDBusMessage show
        = QDBusMessage::createMethodCall(m_serviceName, path, QString::fromLatin1(kServiceName), u"Show"_s);
    // Waited for in an event loop of its own, so that the answer can come
    // from anywhere, this process included.
    QDBusPendingCallWatcher answer(m_bus.asyncCall(show, 5000));
    QEventLoop wait;
    connect(&answer, &QDBusPendingCallWatcher::finished, &wait, &QEventLoop::quit);
    if (!answer.isFinished())
        wait.exec();
    if (answer.isError())
        log(u"[Quillmoor] The running instance did not answer: "_s + answer.error().message());
    return Claim::AlreadyRunning;
}

void SingleInstance::Show()
{
    emit showRequested();
}

} // namespace qm
