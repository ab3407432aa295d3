// The floor of the tray start-up benchmark: the least a Qt widgets program
// does to live in the tray and open a popover. An icon in the tray, and on a
// click a frameless popup of the popover's kind and size, put up where the
// pointer is.
//
// With --fetch <https address> [--ca <PEM file>] it also makes one request
// through Qt's network stack once it is in the tray, as a program that talks
// to its backend must: TLS and the system's trust store (and the extra
// authority) are loaded, which is the floor its idle memory is judged by.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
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

    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype fetch = arguments.indexOf(QStringLiteral("--fetch"));
    const qsizetype ca = arguments.indexOf(QStringLiteral("--ca"));
    QNetworkAccessManager network;
    if (fetch >= 0 && fetch + 1 < arguments.size()) {
        QNetworkRequest request(QUrl(arguments.at(fetch + 1)));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (ca >= 0 && ca + 1 < arguments.size())
            tls.addCaCertificates(arguments.at(ca + 1), QSsl::Pem);
        request.setSslConfiguration(tls);
        // Once in the tray, as the program's own first request comes.
        QTimer::singleShot(0, &network, [&network, request] {
            QNetworkReply *reply = network.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        });
    }
    return app.exec();
}
