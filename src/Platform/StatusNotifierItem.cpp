/*
 * Publishes a status icon on the session bus for panels that host status notifier items. The
 * constructor turns the icon into protocol pixmaps and picks a bus name of this process and
 * object's own. publish() exports the object, claims the name and registers it with the panel's
 * watcher, now and whenever the watcher appears again. isHostedOn and installedIconName are static
 * questions to ask before an item is made. After that the panel reads the properties and calls the
 * click slots; only Activate leads anywhere, through the activated signal, and the streaming
 * operators at the end give the pixmap and tooltip structures their bus layout.
 */
#include "Platform/StatusNotifierItem.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QStandardPaths>
#include <QtEndian>

namespace qm {

using namespace Qt::StringLiterals;

namespace {

const QString kWatcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString kWatcherPath = u"/StatusNotifierWatcher"_s;
const QString kWatcherInterface = u"org.kde.StatusNotifierWatcher"_s;
const QString kItemPath = u"/StatusNotifierItem"_s;
// The watcher is a panel's: it answers at once or not at all.
constexpr int kWatcherTimeoutMs = 2000;

// Each size the icon lists becomes one pixmap. A themed or scalable icon lists no sizes, so it is
// drawn at 22 and 48 pixels instead, and a null icon gives an empty list.
StatusNotifierPixmaps pixmapsOf(const QIcon &icon)
{
    StatusNotifierPixmaps pixmaps;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty() && !icon.isNull())
        sizes = {QSize(22, 22), QSize(48, 48)};
    for (const QSize &size : std::as_const(sizes)) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes per pixel, so a 22 by 22 image takes 1936 bytes.
        pixmap.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto *out = reinterpret_cast<quint32 *>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

} // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, Options options, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_options(std::move(options))
{
    // The structures must be known to the bus type system before the properties that hold them can
    // be exported and read.
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    m_pixmaps = pixmapsOf(m_options.icon);
    // The counter gives each item in this process its own name; for example, the second item of
    // process 4242 is org.kde.StatusNotifierItem-4242-2.
    static int count = 0;
    m_service = u"org.kde.StatusNotifierItem-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++count);
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Only a published item holds the path and the name, so only then are they given back.
    if (m_published) {
        m_bus.unregisterObject(kItemPath);
        m_bus.unregisterService(m_service);
    }
}

bool StatusNotifierItem::isHostedOn(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> there = bus.interface()->isServiceRegistered(kWatcherService);
    if (!there.isValid() || !there.value())
        return false;
    // The watcher's IsStatusNotifierHostRegistered property is read through the standard
    // Properties interface. The reply wraps the value in a variant, which is unwrapped below; an
    // error, a timeout or an empty reply counts as no host.
    QDBusMessage get
        = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kWatcherInterface << u"IsStatusNotifierHostRegistered"_s;
    const QDBusMessage reply = bus.call(get, QDBus::Block, kWatcherTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

QString StatusNotifierItem::installedIconName(const QString &name)
{
    // Panels look names up in the icon theme, whose last resort is hicolor:
    // an icon installed there (by `cmake --install`, at any prefix whose
    // share/ is among the data folders) is found by every panel.
    for (const char *place : {"scalable/apps/%1.svg", "256x256/apps/%1.png", "48x48/apps/%1.png"}) {
        const QString file = u"icons/hicolor/"_s + QString::fromLatin1(place).arg(name);
        if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty())
            return name;
    }
    return {};
}

bool StatusNotifierItem::publish()
{
    if (m_published)
        return true;
    if (!m_bus.isConnected())
        return false;
    // The object is exported before the name is taken, so a watcher that looks up the name finds
    // the object already there.
    if (!m_bus.registerObject(kItemPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                  | QDBusConnection::ExportScriptableSignals))
        return false;
    if (!m_bus.registerService(m_service)) {
        // The object is withdrawn again, so a failed publish leaves nothing exported and can be
        // tried once more.
        m_bus.unregisterObject(kItemPath);
        return false;
    }
    m_published = true;
    // A panel that starts (or restarts) later gets the item too.
    m_watcher = new QDBusServiceWatcher(kWatcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerWithWatcher(); });
    // A watcher that is already on the bus raises no registration signal, so the first
    // registration is sent now.
    registerWithWatcher();
    return true;
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherInterface,
                                                       u"RegisterStatusNotifierItem"_s);
    call << m_service;
    // Not waited for: the panel answers when it likes, and a refusal only
    // leaves the item out of that panel.
    m_bus.asyncCall(call, kWatcherTimeoutMs);
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const
{
    // The tooltip carries the theme icon name and the title, with no pixmaps and no text.
    return {m_options.iconName, {}, m_options.title, {}};
}

QDBusObjectPath StatusNotifierItem::menu() const
{
    // The item has no menu; this is the path items without one name.
    return QDBusObjectPath(u"/NO_DBUSMENU"_s);
}

void StatusNotifierItem::Activate(int x, int y)
{
    // A click reported at (0, 0) is taken as carrying no position and becomes a null point.
    emit activated(x == 0 && y == 0 ? QPoint() : QPoint(x, y));
}

// The other clicks are exported slots, so a host's call is answered, but they do nothing.
void StatusNotifierItem::SecondaryActivate(int, int)
{
}

void StatusNotifierItem::ContextMenu(int, int)
{
}

void StatusNotifierItem::Scroll(int, const QString &)
{
}

} // namespace qm

// Field order fixes the bus layout: a structure of two integers and a byte array. The reading
// operator below must follow the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const qm::StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, qm::StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

// A tooltip is a structure of icon name, pixmap array, title and text, in that order, matching the
// reading operator below.
QDBusArgument &operator<<(QDBusArgument &argument, const qm::StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, qm::StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}
