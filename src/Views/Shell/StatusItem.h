#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QProcessEnvironment;
class QSystemTrayIcon;
class QWidget;

namespace qm {

class StatusNotifierItem;

// The tray icon and the popover it opens. A panel that hosts status items on
// the session bus gets our own StatusNotifierItem; an older (XEmbed) tray
// gets Qt's tray icon. Where the desktop has no tray, the popover's content
// opens at once in an ordinary window instead, so that the program is never
// out of reach.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kPopoverSize{360, 480};

    // Builds the popover's content; called once, by setUp().
    using ContentFactory = std::function<QWidget *()>;

    explicit StatusItem(ContentFactory content, QObject *parent = nullptr);
    // bus: where panels host status items (the session bus by default).
    StatusItem(ContentFactory content, QDBusConnection bus, QObject *parent = nullptr);
    ~StatusItem() override;

    // The icon and the popover, or the window where there is no tray.
    void setUp();

    // The icon's click: shows the popover, or closes it when it is up.
    // click: where the panel says the click went.
    void togglePopover(std::optional<QPoint> click = std::nullopt);
    // Brings the program forward from outside (a second launch): the popover
    // at the pointer, or the window.
    void present();

    bool hasTray() const { return m_tray != nullptr || m_notifierItem != nullptr; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    StatusNotifierItem *notifierItem() const { return m_notifierItem; }
    // The popover (with a tray) or the window (without one).
    QWidget *surface() const { return m_surface; }

    // Where the popover's top-left goes: centred under the icon when the
    // tray tells where it is (above it when there is no room below), else
    // just below the point the panel's click went to, else just below the
    // pointer (above them likewise); with none of them, in the screen's
    // top-right corner, where panels keep their status items. Always inside
    // the screen.
    static QPoint popoverPosition(const QRect &icon, std::optional<QPoint> click, std::optional<QPoint> pointer,
                                  const QRect &screen, QSize size = kPopoverSize);

    // The pointer's position tells where a click on the panel went: not on
    // a Wayland session, where our windows learn of the pointer only while
    // it is over them (a click on a Wayland bar leaves it where it was).
    static bool pointerFollowsPanelClicks(const QProcessEnvironment &environment);

signals:
    void popoverShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPopover(std::optional<QPoint> click = std::nullopt);
    // Draws the hidden popover off the screen: its fonts are found and
    // loaded, and its widgets polished and laid out, before a click waits.
    void drawPopoverOffScreen();
    void setUpTrayIcon();

    ContentFactory m_content;
    QDBusConnection m_bus;
    QSystemTrayIcon *m_tray = nullptr;
    StatusNotifierItem *m_notifierItem = nullptr;
    QPointer<QWidget> m_surface;
    // When the popover last closed: the click on the icon that closed it
    // arrives after it is gone and must not open it again.
    QElapsedTimer m_sinceClosed;
};

} // namespace qm
