#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace qm {

// The tray icon and the popover it opens. Where the desktop has no tray, the
// popover's content opens at once in an ordinary window instead, so that
// the program is never out of reach.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kPopoverSize{360, 480};

    // Builds the popover's content; called once, by setUp().
    using ContentFactory = std::function<QWidget *()>;

    explicit StatusItem(ContentFactory content, QObject *parent = nullptr);
    ~StatusItem() override;

    // The icon and the popover, or the window where there is no tray.
    void setUp();

    // The icon's click: shows the popover, or closes it when it is up.
    void togglePopover();
    // Brings the program forward from outside (a second launch): the popover
    // at the pointer, or the window.
    void present();

    bool hasTray() const { return m_tray != nullptr; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // The popover (with a tray) or the window (without one).
    QWidget *surface() const { return m_surface; }

    // Where the popover's top-left goes: centred under the icon when the
    // tray tells where it is (above it when there is no room below), else
    // just below the pointer (above it likewise), always inside the screen.
    static QPoint popoverPosition(const QRect &icon, const QPoint &pointer, const QRect &screen,
                                  QSize size = kPopoverSize);

signals:
    void popoverShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPopover();

    ContentFactory m_content;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QWidget> m_surface;
    // When the popover last closed: the click on the icon that closed it
    // arrives after it is gone and must not open it again.
    QElapsedTimer m_sinceClosed;
};

} // namespace qm
