#pragma once

#include "Platform/BrowserTabReader.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"

#include <QHash>
#include <QLatin1StringView>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>
#include <span>

namespace qm {

// A browser whose front tab the website check knows about.
struct WatchedBrowser
{
    // Its identity, lower-cased: the platform's bundle identifier or a Linux
    // desktop-entry id of the same browser.
    QLatin1StringView identity;
    // The name its scripting knows it by; empty for a browser that is
    // recognised but never asked.
    QLatin1StringView applicationName;
    // What follows the name in the command.
    QLatin1StringView commandTail;
};

// Which tab a finding of the check is about.
struct CheckedTab
{
    RunningApplicationPtr browser;
    // The window whose front tab was read, as the reader names it; empty
    // when the reader cannot tell.
    QString window;
    // The browser was in front and its front window was read; else the
    // window was read by its name, whatever was in front.
    bool inFront = true;
};

// Asks the browser in front for the address of its front tab and tells
// whether the tab's host is a blocked domain. The process monitor runs it and
// acts on its findings (marker, website screen, count).
//
// Main thread only. At most one read is in flight: a check while a browser
// has not yet answered is skipped, and a read that takes longer than
// kReadTimeout is given up, so a slow or hung browser cannot pile reads up.
// An answer that arrives after the front application changed is dropped;
// that does not apply to a window read by its name.
class BrowserTabCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReadTimeout{5000};

    BrowserTabCheck(Workspace &workspace, BrowserTabReader &reader, Scheduler &scheduler, QObject *parent = nullptr);
    ~BrowserTabCheck() override;

    // The watched browsers, each identity once.
    static std::span<const WatchedBrowser> watchedBrowsers();
    // The watched browser with this identity (compared lower-cased), or null.
    static const WatchedBrowser *watchedBrowser(QStringView identity);
    // The command that asks the browser for its front tab's address; empty
    // for a browser that is not asked.
    static QString commandFor(const WatchedBrowser &browser);
    // Whether the check asks this application for its tab: a watched browser
    // with a command.
    static bool asks(const RunningApplication &app);

    // The web host of an address (http or https), lower-cased and without a
    // trailing dot; nothing when the text is no URL or names no web host
    // (the browser's own pages, "chrome://newtab", "about:blank", files).
    static std::optional<QString> hostOfAddress(const QString &address);
    // The blocked domain that the host is, or lies below; when several match,
    // the longest (most specific) one. "notexample.com" never matches
    // "example.com". One hash lookup per label of the host: the cost does not
    // grow with the number of blocked domains.
    static std::optional<QString> matchBlockedDomain(QStringView host, const QSet<QString> &blockedDomains);

    // Starts a check of the front application's tab against the blocked
    // domains and their categories, both taken as they are now. Returns at
    // once; the finding comes as a signal.
    void checkBrowserURL(const RunningApplicationPtr &app, const QSet<QString> &blockedDomains,
                         const QHash<QString, QString> &domainCategories);
    // Starts a check of one window of the browser, named as a finding named
    // it, whatever is in front.
    void checkBrowserWindow(const RunningApplicationPtr &app, const QString &window,
                            const QSet<QString> &blockedDomains, const QHash<QString, QString> &domainCategories);

    // Gives up the read in flight, if any: its answer will be ignored.
    void cancel();

    // A read is waiting for its answer.
    bool isReading() const { return m_inFlight.has_value(); }

    void setReader(BrowserTabReader &reader) { m_reader = &reader; }

signals:
    // The tab shows a blocked domain: the domain as listed, and the host the
    // tab shows (the domain or a name below it).
    void blockedDomainFound(const QString &domain, const QString &host, const std::optional<QString> &category,
                            const qm::CheckedTab &tab);
    // The tab shows another site. A check that could not read the tab, or
    // read a page without a web host (a new tab, the browser's own pages),
    // reports nothing: such a page says nothing of the sites the user goes
    // to.
    void noBlockedDomainFound(const qm::CheckedTab &tab);
    // The window a check named is closed.
    void windowClosed(const qm::CheckedTab &tab);

private:
    struct Read
    {
        quint64 id = 0;
        RunningApplicationPtr app;
        // The window asked for by its name; empty for the front one.
        QString window;
        QSet<QString> blockedDomains;
        QHash<QString, QString> domainCategories;
        Scheduler::TimerPtr timeout;
    };

    void startRead(const RunningApplicationPtr &app, const QString &window, const QSet<QString> &blockedDomains,
                   const QHash<QString, QString> &domainCategories);
    void finishRead(quint64 id, const BrowserTabReading &reading);
    bool isStillInFront(const RunningApplicationPtr &app);

    Workspace &m_workspace;
    BrowserTabReader *m_reader;
    Scheduler &m_scheduler;
    std::optional<Read> m_inFlight;
    quint64 m_nextReadId = 0;
};

} // namespace qm
