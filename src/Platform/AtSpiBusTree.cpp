#include "Platform/AtSpiBusTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcessEnvironment>

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAccessible = u"org.a11y.atspi.Accessible"_s;
const QString kText = u"org.a11y.atspi.Text"_s;
const QString kRegistry = u"org.a11y.atspi.Registry"_s;
const QString kRootPath = u"/org/a11y/atspi/accessible/root"_s;

std::optional<QList<AtSpiObject>> objectList(const QVariant &value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != "a(so)"_L1)
        return std::nullopt;
    QList<AtSpiObject> objects;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        objects.append({service, path.path()});
    }
    argument.endArray();
    return objects;
}

} // namespace

AtSpiBusTree::AtSpiBusTree(QDBusConnection connection)
    : m_connection(std::move(connection))
{
}

QString AtSpiBusTree::busAddress(int timeoutMs)
{
    const QString fromEnvironment = QProcessEnvironment::systemEnvironment().value(u"AT_SPI_BUS_ADDRESS"_s);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return {};
    const QDBusMessage request
        = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
    const QDBusMessage reply = session.call(request, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return {};
    return reply.arguments().constFirst().toString();
}

std::optional<QVariant> AtSpiBusTree::call(const QString &service, const QString &path, const QString &interface,
                                           const QString &method, const QVariantList &arguments)
{
    if (m_deadline.hasExpired() || !m_connection.isConnected())
        return std::nullopt;
    QDBusMessage request = QDBusMessage::createMethodCall(service, path, interface, method);
    request.setArguments(arguments);
    // Without a deadline the library's own default wait (remainingTime() is
    // -1 then, which would clamp to a millisecond and give up on nearly
    // every answer); with one, at least a millisecond: zero would mean the
    // default.
    const int timeoutMs = m_deadline.isForever() ? -1 : int(std::clamp<qint64>(m_deadline.remainingTime(), 1, 60'000));
    const QDBusMessage reply = m_connection.call(request, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

std::optional<QList<AtSpiObject>> AtSpiBusTree::applications()
{
    const std::optional<QVariant> value = call(kRegistry, kRootPath, kAccessible, u"GetChildren"_s);
    if (!value)
        return std::nullopt;
    return objectList(*value);
}

std::optional<qint64> AtSpiBusTree::processIdOf(const QString &service)
{
    const std::optional<QVariant> value = call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                               u"org.freedesktop.DBus"_s, u"GetConnectionUnixProcessID"_s, {service});
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = value->toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

std::optional<QList<AtSpiObject>> AtSpiBusTree::children(const AtSpiObject &object)
{
    const std::optional<QVariant> value = call(object.service, object.path, kAccessible, u"GetChildren"_s);
    if (!value)
        return std::nullopt;
    return objectList(*value);
}

std::optional<quint32> AtSpiBusTree::role(const AtSpiObject &object)
{
    const std::optional<QVariant> value = call(object.service, object.path, kAccessible, u"GetRole"_s);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const quint32 role = value->toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return role;
}

std::optional<quint64> AtSpiBusTree::states(const AtSpiObject &object)
{
    const std::optional<QVariant> value = call(object.service, object.path, kAccessible, u"GetState"_s);
    if (!value || !value->canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value->value<QDBusArgument>();
    if (argument.currentSignature() != "au"_L1)
        return std::nullopt;
    QList<uint> words;
    argument >> words;
    quint64 states = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i)
        states |= quint64(words[i]) << (32 * i);
    return states;
}

std::optional<QString> AtSpiBusTree::text(const AtSpiObject &object)
{
    const std::optional<QVariant> value = call(object.service, object.path, kText, u"GetText"_s,
                                               {QVariant::fromValue(qint32(0)), QVariant::fromValue(qint32(-1))});
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

} // namespace qm
