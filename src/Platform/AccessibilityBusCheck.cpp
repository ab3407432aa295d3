#include "Platform/AccessibilityBusCheck.h"

#include "Platform/AtSpiBusClient.h"
#include "Platform/Log.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char *kAddressVariable = "AT_SPI_BUS_ADDRESS";

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// What the X root window's AT_SPI_BUS names (the bus launcher puts it
// there on X11); empty elsewhere.
QString rootWindowAddress()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    const char name[] = "AT_SPI_BUS";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return {};
    // An address is short; more than this is not one.
    constexpr uint32_t kMaxWords = 1024;
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, kMaxWords), nullptr));
    if (!property || property->format != 8)
        return {};
    return QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(property.get())),
                               xcb_get_property_value_length(property.get()));
}

} // namespace

QStringList AccessibilityBusCheck::busesQtMayDial(std::chrono::milliseconds answerTime)
{
    const QString fromEnvironment = qEnvironmentVariable(kAddressVariable);
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};

    QStringList buses;
    if (const QString fromRoot = rootWindowAddress(); !fromRoot.isEmpty())
        buses.append(fromRoot);
    // The launcher is asked only when it runs: asking an absent one would
    // start it.
    QDBusConnection session = QDBusConnection::sessionBus();
    QDBusConnectionInterface *bus = session.isConnected() ? session.interface() : nullptr;
    if (bus && bus->isServiceRegistered(u"org.a11y.Bus"_s).value()) {
        QDBusMessage request
            = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
        request.setAutoStartService(false);
        const QDBusMessage reply = session.call(request, QDBus::Block, int(answerTime.count()));
        const QString address = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
            ? reply.arguments().constFirst().toString()
            : QString();
        if (!buses.contains(address))
            buses.append(address);
    }
    return buses;
}

bool AccessibilityBusCheck::answers(const QString &address, std::chrono::milliseconds answerTime)
{
    if (address.isEmpty())
        return false;
    AtSpiBusClient client;
    return client.open(address, QDeadlineTimer(answerTime));
}

bool AccessibilityBusCheck::guardQtBridge(std::chrono::milliseconds answerTime)
{
    QStringList silent;
    for (const QString &address : busesQtMayDial(answerTime)) {
        if (!answers(address, answerTime))
            silent.append(address.isEmpty() ? u"the bus launcher's"_s : address);
    }
    if (silent.isEmpty())
        return true;

    log(u"[Quillmoor] The accessibility bus did not answer (%1); Qt's accessibility bridge stays off this run"_s.arg(
        silent.join(u", "_s)));
    keepQtBridgeOff();
    return false;
}

void AccessibilityBusCheck::keepQtBridgeOff()
{
    // The bridge reads the variable once, when it is made, and then dials
    // nothing else: made now, with the address that is refused at once.
    const bool wasSet = qEnvironmentVariableIsSet(kAddressVariable);
    const QByteArray before = qgetenv(kAddressVariable);
    qputenv(kAddressVariable, kRefusedAddress);
    QAccessible::isActive();
    if (wasSet)
        qputenv(kAddressVariable, before);
    else
        qunsetenv(kAddressVariable);
}

} // namespace qm
