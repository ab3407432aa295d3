// The floor of the tray start-up benchmark: the least a Qt widgets program
// does to live in the tray and open a popover. An icon in the tray, and on a
// click a frameless popup of the popover's kind and size, put up where the
// pointer is.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup.setFixedSize(360, 480);

    QPixmap pixmap(22, 22);
    pixmap.fill(QColor(0x2f, 0x80, 0xed));
    QSystemTrayIcon tray{QIcon(pixmap)};
    QObject::connect(&tray, &QSystemTrayIcon::activated, &popup, [&popup](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        if (popup.isVisible()) {
            popup.close();
            return;
        }
        // At the pointer, and whole on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint at = QCursor::pos();
        popup.move(std::clamp(at.x(), screen.left(), screen.right() + 1 - popup.width()),
                   std::clamp(at.y(), screen.top(), screen.bottom() + 1 - popup.height()));
        popup.show();
        popup.activateWindow();
    });
    tray.show();
    return app.exec();
}
