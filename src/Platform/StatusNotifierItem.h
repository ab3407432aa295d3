#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>

class QDBusServiceWatcher;

namespace qm {

// One image of a status item's icon as the protocol carries it: ARGB32
// pixels in network byte order.
struct StatusNotifierPixmap
{
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

struct StatusNotifierToolTip
{
    QString iconName;
    StatusNotifierPixmaps pixmaps;
    QString title;
    QString text;
};

// Our status item for panels that host StatusNotifierItems (Plasma, swaybar,
// waybar and the like): the org.kde.StatusNotifierItem object on the session
// bus, registered with the panel's watcher (again whenever the watcher comes
// back). It is ours rather than Qt's tray icon because the panel's click,
// Activate(x, y), says where the click went, and Qt's tray icon drops that:
// on a Wayland bar it is the only place the popover can learn where to open.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(qm::StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(qm::StatusNotifierPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(qm::StatusNotifierPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyName)
    Q_PROPERTY(qm::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    struct Options
    {
        QString id;
        QString title;
        // The icon's name in the icon theme; empty: the panel draws the
        // pixmaps.
        QString iconName;
        QIcon icon;
    };

    StatusNotifierItem(QDBusConnection bus, Options options, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // A panel hosts status items on this bus: its watcher is there and says
    // a host has registered. Asks the bus, waiting briefly.
    static bool isHostedOn(const QDBusConnection &bus);

    // The name under which the theme holds an installed icon of that name
    // (hicolor, in the data folders); empty when none is installed.
    static QString installedIconName(const QString &name);

    // Claims the item's bus name, exports the object and registers it with
    // the watcher. False when the bus refused the name or the object.
    bool publish();
    QString serviceName() const { return m_service; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_options.id; }
    QString title() const { return m_options.title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconThemePath() const { return {}; }
    QString iconName() const { return m_options.iconName; }
    StatusNotifierPixmaps iconPixmap() const { return m_pixmaps; }
    QString emptyName() const { return {}; }
    StatusNotifierPixmaps noPixmaps() const { return {}; }
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

public slots:
    // The panel's clicks. Activate is the primary click, at (x, y) on the
    // screen; (0, 0) is what panels send when they do not know.
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

signals:
    // The primary click; where it went, or a null point when the panel did
    // not say.
    void activated(QPoint at);

    // The protocol's change signals (the item never changes after start,
    // but hosts listen for them).
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);

private:
    void registerWithWatcher();

    QDBusConnection m_bus;
    Options m_options;
    StatusNotifierPixmaps m_pixmaps;
    QString m_service;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_published = false;
};

} // namespace qm

QDBusArgument &operator<<(QDBusArgument &argument, const qm::StatusNotifierPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, qm::StatusNotifierPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const qm::StatusNotifierToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, qm::StatusNotifierToolTip &toolTip);

Q_DECLARE_METATYPE(qm::StatusNotifierPixmap)
Q_DECLARE_METATYPE(qm::StatusNotifierToolTip)
