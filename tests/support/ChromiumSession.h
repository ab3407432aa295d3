#pragma once

#include "support/PrivateSessionBus.h"
#include "support/X11Session.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace qm::test {

// A real Chromium on a private X server, with a private session bus, the
// accessibility bus of at-spi2-core and a local page server: a browser that
// puts its address field on the accessibility bus, as a user's would once
// accessibility is switched on for it. Chromium opens kAddress, whose host
// is mapped to the local server, and every other name to nothing, so
// nothing leaves the machine.
//
// A test that needs it skips (with skipReason()) where Chromium or the
// accessibility bus is not installed or the browser does not start; a
// browser that starts and never shows its address field is a failure.
class ChromiumSession
{
public:
    static constexpr const char *kHost = "www.blocked.test";
    // A host of an open site, served by the same local server under a page
    // title of its own.
    static constexpr const char *kOpenHost = "www.open.test";
    // What Chromium opens unless told otherwise: a page of kHost.
    static QString address();
    // A page of kOpenHost.
    static QString openAddress();

    explicit ChromiumSession(const QString &firstAddress = address());
    ~ChromiumSession();
    ChromiumSession(const ChromiumSession &) = delete;
    ChromiumSession &operator=(const ChromiumSession &) = delete;

    // Everything up and the browser started; when not, one of the two says why.
    bool isRunning() const { return m_skipReason.isEmpty() && m_error.isEmpty(); }
    // Set when a program needed is missing or Chromium cannot start here.
    const QString &skipReason() const { return m_skipReason; }
    // Set when the machinery failed otherwise.
    const QString &error() const { return m_error; }

    X11Session &x11() { return *m_x11; }
    // The accessibility bus (for AT_SPI_BUS_ADDRESS).
    const QString &accessibilityBus() const { return m_accessibilityBus; }
    qint64 browserPid() const { return m_browser.processId(); }
    bool browserRuns() const { return m_browser.state() == QProcess::Running; }
    // Ends the browser as the user quitting it does (asked, then forced).
    void endBrowser();
    // Has the running browser open a private (incognito) window showing the
    // address, as the browser's launcher started again with --incognito
    // does: the new process hands the request to the running one and ends.
    // False when that did not happen.
    bool openIncognitoWindow(const QString &address);
    // How many pages the local server has served.
    int pagesServed() const { return m_pagesServed; }

private:
    bool startAccessibilityBus();
    void startPageServer();
    void startBrowser(const QString &firstAddress);
    QProcessEnvironment browserEnvironment() const;
    QStringList browserArguments() const;

    QTemporaryDir m_dir;
    std::unique_ptr<X11Session> m_x11;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QProcess m_busLauncher;
    QProcess m_browser;
    QTcpServer m_pages;
    QString m_accessibilityBus;
    QString m_skipReason;
    QString m_error;
    int m_pagesServed = 0;
};

} // namespace qm::test
