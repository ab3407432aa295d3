#include "Services/BrowserTabCheck.h"

#include <QPointer>
#include <QUrl>

#include <array>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kCurrentTab = " to get URL of current tab of front window"_L1;
constexpr auto kActiveTab = " to get URL of active tab of front window"_L1;

// The platform's bundle identifiers first, then the desktop-entry ids under
// which the same browsers install on Linux (distribution packages, Flatpak,
// Snap). Safari and Arc have no Linux build. On Linux the command is not
// run: a watched browser with one is read from its address field over the
// accessibility bus. Chromium-family browsers and Firefox put that field on
// the bus when accessibility is switched on for them; Opera's Linux build
// was not tried and stays unread. The Flatpak Firefox shares its id with the
// platform's Firefox, which is never asked.
constexpr std::array kWatchedBrowsers{
    WatchedBrowser{"com.apple.safari"_L1, "Safari"_L1, kCurrentTab},
    WatchedBrowser{"com.google.chrome"_L1, "Google Chrome"_L1, kActiveTab},
    WatchedBrowser{"com.brave.browser"_L1, "Brave Browser"_L1, kActiveTab},
    WatchedBrowser{"com.microsoft.edgemac"_L1, "Microsoft Edge"_L1, kActiveTab},
    WatchedBrowser{"com.vivaldi.vivaldi"_L1, "Vivaldi"_L1, kActiveTab},
    WatchedBrowser{"org.mozilla.firefox"_L1, {}, {}},
    WatchedBrowser{"com.operasoftware.opera"_L1, {}, {}},
    WatchedBrowser{"company.thebrowser.browser"_L1, {}, {}},

    WatchedBrowser{"chromium"_L1, "Chromium"_L1, kActiveTab},
    WatchedBrowser{"chromium-browser"_L1, "Chromium"_L1, kActiveTab},
    WatchedBrowser{"chromium_chromium"_L1, "Chromium"_L1, kActiveTab},
    WatchedBrowser{"org.chromium.chromium"_L1, "Chromium"_L1, kActiveTab},
    WatchedBrowser{"google-chrome"_L1, "Google Chrome"_L1, kActiveTab},
    WatchedBrowser{"google-chrome-beta"_L1, "Google Chrome"_L1, kActiveTab},
    WatchedBrowser{"google-chrome-unstable"_L1, "Google Chrome"_L1, kActiveTab},
    WatchedBrowser{"brave-browser"_L1, "Brave Browser"_L1, kActiveTab},
    WatchedBrowser{"brave-browser-beta"_L1, "Brave Browser"_L1, kActiveTab},
    WatchedBrowser{"brave-browser-nightly"_L1, "Brave Browser"_L1, kActiveTab},
    WatchedBrowser{"microsoft-edge"_L1, "Microsoft Edge"_L1, kActiveTab},
    WatchedBrowser{"microsoft-edge-beta"_L1, "Microsoft Edge"_L1, kActiveTab},
    WatchedBrowser{"microsoft-edge-dev"_L1, "Microsoft Edge"_L1, kActiveTab},
    WatchedBrowser{"com.microsoft.edge"_L1, "Microsoft Edge"_L1, kActiveTab},
    WatchedBrowser{"vivaldi-stable"_L1, "Vivaldi"_L1, kActiveTab},
    WatchedBrowser{"vivaldi-snapshot"_L1, "Vivaldi"_L1, kActiveTab},
    WatchedBrowser{"firefox"_L1, "Firefox"_L1, kActiveTab},
    WatchedBrowser{"firefox-esr"_L1, "Firefox"_L1, kActiveTab},
    WatchedBrowser{"firefox_firefox"_L1, "Firefox"_L1, kActiveTab},
    WatchedBrowser{"opera"_L1, {}, {}},
    WatchedBrowser{"com.opera.opera"_L1, {}, {}},
};

} // namespace

BrowserTabCheck::BrowserTabCheck(Workspace &workspace, BrowserTabReader &reader, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_reader(&reader)
    , m_scheduler(scheduler)
{
}

BrowserTabCheck::~BrowserTabCheck() = default;

std::span<const WatchedBrowser> BrowserTabCheck::watchedBrowsers()
{
    return kWatchedBrowsers;
}

const WatchedBrowser *BrowserTabCheck::watchedBrowser(QStringView identity)
{
    for (const WatchedBrowser &browser : kWatchedBrowsers) {
        if (identity.compare(browser.identity, Qt::CaseInsensitive) == 0)
            return &browser;
    }
    return nullptr;
}

QString BrowserTabCheck::commandFor(const WatchedBrowser &browser)
{
    if (browser.applicationName.isEmpty())
        return {};
    return u"tell application \""_s + browser.applicationName + u'"' + browser.commandTail;
}

bool BrowserTabCheck::asks(const RunningApplication &app)
{
    const WatchedBrowser *browser = watchedBrowser(app.identity());
    return browser && !commandFor(*browser).isEmpty();
}

std::optional<QString> BrowserTabCheck::hostOfAddress(const QString &address)
{
    const QUrl url(address.toLower());
    // The browser's own pages have a "host" of their own ("chrome://newtab"),
    // which is no site.
    if (!url.isValid() || (url.scheme() != "https"_L1 && url.scheme() != "http"_L1))
        return std::nullopt;
    QString host = url.host().toLower();
    // "example.com." names the same site as "example.com".
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

std::optional<QString> BrowserTabCheck::matchBlockedDomain(QStringView host, const QSet<QString> &blockedDomains)
{
    if (host.isEmpty() || blockedDomains.isEmpty())
        return std::nullopt;
    // Walk from the whole host up through its parent domains, longest first,
    // so the first hit is the most specific blocked domain. Each candidate is
    // a view into the host, looked up without a copy.
    qsizetype start = 0;
    for (;;) {
        const QString candidate = QString::fromRawData(host.data() + start, host.size() - start);
        if (auto it = blockedDomains.constFind(candidate); it != blockedDomains.constEnd())
            return *it;
        const qsizetype dot = host.indexOf(u'.', start);
        if (dot < 0)
            return std::nullopt;
        start = dot + 1;
    }
}

void BrowserTabCheck::checkBrowserURL(const RunningApplicationPtr &app, const QSet<QString> &blockedDomains,
                                      const QHash<QString, QString> &domainCategories)
{
    startRead(app, {}, blockedDomains, domainCategories);
}

void BrowserTabCheck::checkBrowserWindow(const RunningApplicationPtr &app, const QString &window,
                                         const QSet<QString> &blockedDomains,
                                         const QHash<QString, QString> &domainCategories)
{
    if (window.isEmpty())
        return;
    startRead(app, window, blockedDomains, domainCategories);
}

void BrowserTabCheck::startRead(const RunningApplicationPtr &app, const QString &window,
                                const QSet<QString> &blockedDomains, const QHash<QString, QString> &domainCategories)
{
    if (!app || !asks(*app))
        return;
    const WatchedBrowser *browser = watchedBrowser(app->identity());
    const QString command = commandFor(*browser);
    // The browser has not answered the last question yet: asking again would
    // only queue more work in it.
    if (m_inFlight)
        return;

    const quint64 id = ++m_nextReadId;
    QPointer<BrowserTabCheck> self(this);
    m_inFlight = Read{id, app, window, blockedDomains, domainCategories, nullptr};
    m_inFlight->timeout = m_scheduler.after(kReadTimeout, [self, id] {
        if (self && self->m_inFlight && self->m_inFlight->id == id)
            self->m_inFlight.reset();
    });

    BrowserTabQuery query{app, QString(browser->applicationName), command, false, {}, window};
    // The desktop's front window picks out the browser's only when the
    // browser is the one in front.
    if (window.isEmpty())
        query.frontWindowTitle = m_workspace.frontWindowTitle();
    m_reader->readFrontTabAddress(query, [self, id](const BrowserTabReading &reading) {
        if (self)
            self->finishRead(id, reading);
    });
}

void BrowserTabCheck::cancel()
{
    m_inFlight.reset();
}

bool BrowserTabCheck::isStillInFront(const RunningApplicationPtr &app)
{
    const RunningApplicationPtr front = m_workspace.frontmostApplication();
    return front && front->pid() == app->pid() && front->identity().compare(app->identity(), Qt::CaseInsensitive) == 0;
}

void BrowserTabCheck::finishRead(quint64 id, const BrowserTabReading &reading)
{
    // An answer to a read that was given up or superseded.
    if (!m_inFlight || m_inFlight->id != id)
        return;
    Read read = std::move(*m_inFlight);
    m_inFlight.reset();
    read.timeout.reset();

    const bool inFront = read.window.isEmpty();
    // The tab belongs to a browser that is no longer in front: what it shows
    // is not what the user is looking at now.
    if (inFront && !isStillInFront(read.app))
        return;
    const CheckedTab tab{read.app, inFront ? reading.window : read.window, inFront};
    if (!inFront && reading.windowClosed) {
        emit windowClosed(tab);
        return;
    }
    if (!reading.address)
        return;
    const std::optional<QString> host = hostOfAddress(*reading.address);
    if (!host)
        return;
    const std::optional<QString> domain = matchBlockedDomain(*host, read.blockedDomains);
    if (!domain) {
        emit noBlockedDomainFound(tab);
        return;
    }
    std::optional<QString> category;
    if (auto it = read.domainCategories.constFind(*domain); it != read.domainCategories.constEnd())
        category = it.value();
    emit blockedDomainFound(*domain, *host, category, tab);
}

} // namespace qm
