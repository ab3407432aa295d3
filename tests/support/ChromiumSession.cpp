/*
 * Runs a real Chromium inside a session of its own: its own X server, a private session bus, an
 * accessibility bus with its registry, and a local HTTP server for the pages. The constructor sets
 * these up in that order, because each later part needs the earlier ones. A missing install or a
 * browser that cannot run here sets m_skipReason, and any other setup failure sets m_error; either
 * one ends the constructor early. The browser resolves the two test hosts to the page server,
 * which gives each host a page with a different title. The destructor stops the parts in reverse
 * order.
 */
#include "support/ChromiumSession.h"

#include "support/StopProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace qm::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed install paths. If either is missing, the test is skipped rather than failed.
const QString kChromium = u"/usr/lib/chromium/chromium"_s;
const QString kBusLauncher = u"/usr/libexec/at-spi-bus-launcher"_s;

} // namespace

QString ChromiumSession::address()
{
    // Uses kHost, which browserArguments maps to the page server, so this address is answered with
    // the "Blocked page" title.
    return u"http://"_s + QString::fromLatin1(kHost) + u"/some/Path?q=1"_s;
}

QString ChromiumSession::openAddress()
{
    // Uses kOpenHost, so the server answers it with the "Open page" title.
    return u"http://"_s + QString::fromLatin1(kOpenHost) + u"/news"_s;
}

ChromiumSession::ChromiumSession(const QString &firstAddress)
{
    if (!QFile::exists(kChromium)) {
        m_skipReason = u"Chromium is not installed ("_s + kChromium + u")"_s;
        return;
    }
    if (!QFile::exists(kBusLauncher)) {
        m_skipReason = u"at-spi2-core is not installed ("_s + kBusLauncher + u")"_s;
        return;
    }
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder"_s;
        return;
    }
    m_x11 = std::make_unique<X11Session>();
    if (!m_x11->isRunning()) {
        m_error = u"X server: "_s + m_x11->error();
        return;
    }
    // startAccessibilityBus sets m_error itself before it returns false.
    if (!startAccessibilityBus())
        return;
    // startPageServer reports failure only through m_error, so the constructor checks m_error
    // here.
    startPageServer();
    if (!m_error.isEmpty())
        return;
    startBrowser(firstAddress);
}

ChromiumSession::~ChromiumSession()
{
    // The browser is stopped first and the X server last, the reverse of the order they were
    // started, since the browser depends on the buses and the display.
    stopProcess(m_browser);
    stopProcess(m_busLauncher);
    m_bus.reset();
    m_x11.reset();
}

void ChromiumSession::endBrowser()
{
    // Stops only the browser; the buses, X server and page server keep running.
    stopProcess(m_browser);
}

bool ChromiumSession::startAccessibilityBus()
{
    QProcessEnvironment environment = m_x11->environment();
    // The launcher puts its socket under the runtime folder: this session's own.
    QDir(m_dir.path()).mkpath(u"run"_s);
    // Limits the runtime folder to its owner, as the XDG base-directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(m_dir.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir.filePath(u"run"_s));
    environment.insert(u"HOME"_s, m_dir.path());
    m_bus = std::make_unique<PrivateSessionBus>(environment);
    if (!m_bus->isRunning()) {
        m_error = u"session bus: "_s + m_bus->error();
        return false;
    }
    // Gives the launcher the private bus, so org.a11y.Bus is registered there and not on the
    // user's own bus.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
    m_busLauncher.setProcessEnvironment(environment);
    m_busLauncher.setProgram(kBusLauncher);
    m_busLauncher.setArguments({u"--launch-immediately"_s});
    m_busLauncher.start();
    if (!m_busLauncher.waitForStarted(10000)) {
        m_error = u"at-spi-bus-launcher did not start"_s;
        return false;
    }

    // The launcher answers with the accessibility bus's address once the
    // bus is up.
    QDBusConnection session = m_bus->connect(u"qm-chromium-session-"_s + QString::number(quintptr(this)));
    // Waits up to 20 s in total. Each call blocks for up to 2 s, and a failed try is followed by a
    // 100 ms pause. The loop stops as soon as the address is known.
    const QDeadlineTimer deadline(20000);
    while (m_accessibilityBus.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s),
            QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_accessibilityBus = reply.arguments().constFirst().toString();
        else
            QThread::msleep(100);
    }
    // The connection name includes this object's address, so two sessions in one process do not
    // share a connection; it is dropped once the address is read.
    QDBusConnection::disconnectFromBus(session.name());
    if (m_accessibilityBus.isEmpty()) {
        m_error = u"the accessibility bus did not come up"_s;
        return false;
    }

    // The registry (the desktop the applications register with) starts on
    // the first question; a browser started before it would find no one to
    // register with.
    const QString name = u"qm-chromium-a11y-"_s + QString::number(quintptr(this));
    QDBusConnection a11y = QDBusConnection::connectToBus(m_accessibilityBus, name);
    const QDBusMessage reply
        = a11y.call(QDBusMessage::createMethodCall(u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/accessible/root"_s,
                                                   u"org.a11y.atspi.Accessible"_s, u"GetChildren"_s),
                    QDBus::Block, 20000);
    QDBusConnection::disconnectFromBus(name);
    // Any reply counts as success; the returned children are not used, since the call only serves
    // to start the registry.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = u"the accessibility registry did not start: "_s + reply.errorMessage();
        return false;
    }
    return true;
}

void ChromiumSession::startPageServer()
{
    QObject::connect(&m_pages, &QTcpServer::newConnection, &m_pages, [this] {
        // Takes every pending connection, because one signal can stand for several.
        while (QTcpSocket *socket = m_pages.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Waits until the whole header block has arrived within the first 8192 bytes; a
                // partial request is left in the buffer for the next readyRead.
                if (!socket->peek(8192).contains("\r\n\r\n"))
                    return;
                // The request is lowercased so header names match in any case; for the host match
                // to work, kOpenHost must also be lowercase.
                const QByteArray request = socket->readAll().toLower();
                ++m_pagesServed;
                // Each site's pages have a title of their own, as the windows
                // showing them do.
                const bool open = request.contains("\r\nhost: " + QByteArray(kOpenHost));
                // Any host other than kOpenHost gets the blocked page.
                const QByteArray body = open ? "<!doctype html><html><head><title>Open page</title></head>"
                                               "<body><p>A page of an open site.</p></body></html>"
                                             : "<!doctype html><html><head><title>Blocked page</title></head>"
                                               "<body><p>A page of a blocked site.</p></body></html>";
                // Content-Length is the body's byte count, and the socket is closed after one
                // answer, so each connection serves exactly one request.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    // Port 0 lets the system pick a free port; browserArguments reads the chosen port from
    // serverPort.
    if (!m_pages.listen(QHostAddress::LocalHost, 0))
        m_error = u"the page server cannot listen: "_s + m_pages.errorString();
}

QProcessEnvironment ChromiumSession::browserEnvironment() const
{
    QProcessEnvironment environment = m_x11->environment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus->address());
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir.filePath(u"run"_s));
    environment.insert(u"HOME"_s, m_dir.path());
    environment.insert(u"AT_SPI_BUS_ADDRESS"_s, m_accessibilityBus);
    // What a user or administrator sets for the browser to be read: without
    // the variable Chromium does not register with the bus, without the flag
    // it registers an empty tree.
    environment.insert(u"ACCESSIBILITY_ENABLED"_s, u"1"_s);
    // NO_AT_BRIDGE is removed in case the X session's environment passes it on.
    environment.remove(u"NO_AT_BRIDGE"_s);
    return environment;
}

QStringList ChromiumSession::browserArguments() const
{
    // Both host mappings point at this one port, so both sites are served by the same server.
    const QString port = QString::number(m_pages.serverPort());
    QStringList arguments{
        u"--force-renderer-accessibility"_s,
        u"--disable-gpu"_s,
        u"--no-first-run"_s,
        u"--no-default-browser-check"_s,
        u"--disable-background-networking"_s,
        u"--disable-component-update"_s,
        u"--disable-sync"_s,
        u"--password-store=basic"_s,
        u"--user-data-dir="_s + m_dir.filePath(u"profile"_s),
        // The two hosts are the local pages; every other name resolves to
        // nothing.
        u"--host-resolver-rules=MAP "_s + QString::fromLatin1(kHost) + u" 127.0.0.1:"_s + port + u", MAP "_s
            + QString::fromLatin1(kOpenHost) + u" 127.0.0.1:"_s + port + u", MAP * ~NOTFOUND"_s,
    };
    // Chromium refuses to run as root with its sandbox.
    if (geteuid() == 0)
        arguments.prepend(u"--no-sandbox"_s);
    return arguments;
}

bool ChromiumSession::openIncognitoWindow(const QString &address)
{
    if (!isRunning())
        return false;
    QProcess launcher;
    launcher.setProcessEnvironment(browserEnvironment());
    launcher.setProgram(kChromium);
    // It uses the same --user-data-dir as the running browser, which is what lets this process
    // hand the window over to it instead of starting a second browser.
    launcher.setArguments(browserArguments() + QStringList{u"--incognito"_s, address});
    launcher.setStandardOutputFile(m_dir.filePath(u"chromium-launcher.log"_s));
    launcher.setStandardErrorFile(m_dir.filePath(u"chromium-launcher.log"_s), QIODevice::Append);
    launcher.start();
    // It hands the request over and ends; one that keeps running became a
    // browser of its own.
    if (!launcher.waitForFinished(30000)) {
        // A launcher still running after 30 s is stopped and the call fails.
        stopProcess(launcher);
        return false;
    }
    // Success requires both a normal exit and exit code 0.
    return launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 0;
}

void ChromiumSession::startBrowser(const QString &firstAddress)
{
    const QProcessEnvironment environment = browserEnvironment();
    const QStringList arguments = browserArguments() + QStringList{firstAddress};
    m_browser.setProcessEnvironment(environment);
    m_browser.setProgram(kChromium);
    m_browser.setArguments(arguments);
    // Its chatter goes to a file: an unread pipe would fill and stall it.
    m_browser.setStandardOutputFile(m_dir.filePath(u"chromium.log"_s));
    m_browser.setStandardErrorFile(m_dir.filePath(u"chromium.log"_s), QIODevice::Append);
    m_browser.start();
    // A browser that cannot be started here counts as a reason to skip, not an error.
    if (!m_browser.waitForStarted(20000)) {
        m_skipReason = u"Chromium cannot start here: "_s + m_browser.errorString();
        return;
    }
    // A browser that cannot run here (no display it accepts, a missing
    // library) ends within moments of starting.
    if (m_browser.waitForFinished(1500)) {
        // The reason is the last 400 bytes of the browser's log, the part most likely to say why
        // it quit.
        QFile log(m_dir.filePath(u"chromium.log"_s));
        log.open(QIODevice::ReadOnly);
        m_skipReason = u"Chromium ended at once: "_s + QString::fromLocal8Bit(log.readAll().right(400));
        return;
    }
}

} // namespace qm::test
