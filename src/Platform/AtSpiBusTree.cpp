#include "Platform/AtSpiBusTree.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAccessible = u"org.a11y.atspi.Accessible"_s;
const QString kText = u"org.a11y.atspi.Text"_s;
const QString kRegistry = u"org.a11y.atspi.Registry"_s;
const QString kRootPath = u"/org/a11y/atspi/accessible/root"_s;
constexpr std::chrono::seconds kDefaultCallTimeout{25};

} // namespace

AtSpiBusTree::AtSpiBusTree(AtSpiBusClient &client)
    : m_client(client)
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

std::optional<AtSpiBusClient::Body> AtSpiBusTree::call(const QString &service, const QString &path,
                                                       const QString &interface, const QString &method,
                                                       const QList<AtSpiBusClient::Argument> &arguments)
{
    if (m_deadline.hasExpired())
        return std::nullopt;
    // Without a deadline, the wait any D-Bus client gives a call by default.
    const QDeadlineTimer deadline = m_deadline.isForever() ? QDeadlineTimer(kDefaultCallTimeout) : m_deadline;
    return m_client.call(service, path, interface, method, arguments, deadline, m_bytesLeft ? &*m_bytesLeft : nullptr);
}

std::optional<QList<AtSpiObject>> AtSpiBusTree::objectList(const QString &service, const QString &path)
{
    std::optional<AtSpiBusClient::Body> body = call(service, path, kAccessible, u"GetChildren"_s);
    if (!body || body->signature() != "a(so)")
        return std::nullopt;
    const std::optional<qsizetype> end = body->beginArray(8);
    if (!end)
        return std::nullopt;
    // Counted while read: a list longer than the walk could look at is
    // given up on before more of it is kept.
    QList<AtSpiObject> objects;
    while (!body->atEnd(*end)) {
        if (objects.size() == kMaxListEntries || !body->align(8))
            return std::nullopt;
        std::optional<QString> childService = body->string();
        std::optional<QString> childPath = body->string();
        if (!childService || !childPath)
            return std::nullopt;
        objects.append({std::move(*childService), std::move(*childPath)});
    }
    return objects;
}

std::optional<QList<AtSpiObject>> AtSpiBusTree::applications()
{
    return objectList(kRegistry, kRootPath);
}

std::optional<qint64> AtSpiBusTree::processIdOf(const QString &service)
{
    std::optional<AtSpiBusClient::Body> body
        = call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s,
               u"GetConnectionUnixProcessID"_s, {service});
    if (!body || body->signature() != "u")
        return std::nullopt;
    const std::optional<quint32> pid = body->u32();
    if (!pid || *pid == 0)
        return std::nullopt;
    return qint64(*pid);
}

std::optional<QList<AtSpiObject>> AtSpiBusTree::children(const AtSpiObject &object)
{
    return objectList(object.service, object.path);
}

std::optional<quint32> AtSpiBusTree::role(const AtSpiObject &object)
{
    std::optional<AtSpiBusClient::Body> body = call(object.service, object.path, kAccessible, u"GetRole"_s);
    if (!body || body->signature() != "u")
        return std::nullopt;
    return body->u32();
}

std::optional<quint64> AtSpiBusTree::states(const AtSpiObject &object)
{
    std::optional<AtSpiBusClient::Body> body = call(object.service, object.path, kAccessible, u"GetState"_s);
    if (!body || body->signature() != "au")
        return std::nullopt;
    const std::optional<qsizetype> end = body->beginArray(4);
    if (!end)
        return std::nullopt;
    // Two words hold every state there is; more are not looked at.
    quint64 states = 0;
    for (int word = 0; word < 2 && !body->atEnd(*end); ++word) {
        const std::optional<quint32> bits = body->u32();
        if (!bits)
            return std::nullopt;
        states |= quint64(*bits) << (32 * word);
    }
    return states;
}

std::optional<QString> AtSpiBusTree::text(const AtSpiObject &object)
{
    std::optional<AtSpiBusClient::Body> body
        = call(object.service, object.path, kText, u"GetText"_s, {qint32(0), qint32(-1)});
    if (!body || body->signature() != "s")
        return std::nullopt;
    return body->string();
}

std::optional<QString> AtSpiBusTree::name(const AtSpiObject &object)
{
    std::optional<AtSpiBusClient::Body> body
        = call(object.service, object.path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {kAccessible, u"Name"_s});
    if (!body || body->signature() != "v" || body->signatureValue() != "s")
        return std::nullopt;
    return body->string();
}

} // namespace qm
