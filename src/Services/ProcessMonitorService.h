#pragma once

#include "Models/ProcessBlockEntry.h"
#include "Models/ScreenTimeBudget.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"
#include "Services/BlockScreenPresenter.h"
#include "Services/BlockingConfiguration.h"
#include "Services/BrowserAccessProbe.h"
#include "Services/BrowserTabCheck.h"
#include "Services/QuickBlockSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qm {

class Clock;
class Notifier;

// Enforces blocking on this machine while the application runs: watches which
// application is launched or brought to the front, hides or terminates the
// blocked ones and puts the block screen up, and runs quick-block sessions.
// Main thread only.
class ProcessMonitorService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int blockedAppAttempts READ blockedAppAttempts NOTIFY blockedAppAttemptsChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(
        std::optional<qm::QuickBlockSession> activeQuickBlock READ activeQuickBlock NOTIFY activeQuickBlockChanged)

public:
    using QuickBlockSession = qm::QuickBlockSession;
    // Receives the domains of the running quick block (empty: no session), for
    // the hosts section.
    using SessionDomainsSink = std::function<void(const QStringList &domains)>;

    ProcessMonitorService(Workspace &workspace, BlockScreenPresenter &presenter, Notifier &notifier,
                          SessionDomainsSink sessionDomains, const Clock &clock, Scheduler &scheduler,
                          BrowserTabReader &browserTabReader, QObject *parent = nullptr);
    ~ProcessMonitorService() override;

    // The process-wide monitor, created on first use with nothing started.
    static ProcessMonitorService &shared();

    // The rows in force until the store's first hand-over.
    static QList<ProcessBlockEntry> defaultBlockedProcesses();

    // Published values.
    int blockedAppAttempts() const { return m_blockedAppAttempts; }
    bool isMonitoring() const { return m_isMonitoring; }
    // The workspace it watches, for what the screens say of its limits.
    const Workspace &workspace() const { return m_workspace; }
    const std::optional<QuickBlockSession> &activeQuickBlock() const { return m_activeQuickBlock; }

    // The configuration the store hands over.
    const QList<ProcessBlockEntry> &blockedProcesses() const { return m_blockedProcesses; }
    const QSet<QString> &customBlockedBundleIds() const { return m_customBlockedBundleIds; }
    const QHash<QString, QString> &bundleIdCategories() const { return m_bundleIdCategories; }
    const QHash<QString, QString> &bundleIdPolicies() const { return m_bundleIdPolicies; }
    const QSet<QString> &blockedDomains() const { return m_blockedDomains; }
    const QHash<QString, QString> &domainCategories() const { return m_domainCategories; }
    const std::optional<QString> &activeSession() const { return m_activeSession; }

    // The application (identity; empty for one without) whose screen was shown
    // last and not yet dismissed.
    const std::optional<QString> &currentlyBlockingBundleId() const { return m_currentlyBlockingBundleId; }
    // The domain whose website screen was shown last and not yet dismissed.
    const std::optional<QString> &lastBlockedDomain() const { return m_lastBlockedDomain; }

    bool isPolling() const { return bool(m_pollTimer); }
    bool isQuickBlockTimerRunning() const { return bool(m_quickBlockTimer); }

    // Budget and guardian settings, set by the store.
    bool budgetExceeded() const { return m_budgetExceeded; }
    void setBudgetExceeded(bool exceeded) { m_budgetExceeded = exceeded; }
    int budgetRemainingMinutes() const { return m_budgetRemainingMinutes; }
    void setBudgetRemainingMinutes(int minutes) { m_budgetRemainingMinutes = minutes; }
    const std::optional<QString> &guardianMessage() const { return m_guardianMessage; }
    void setGuardianMessage(std::optional<QString> message) { m_guardianMessage = std::move(message); }
    const std::optional<QString> &guardianIllustrationKey() const { return m_guardianIllustrationKey; }
    void setGuardianIllustrationKey(std::optional<QString> key) { m_guardianIllustrationKey = std::move(key); }
    const QString &guardianFlexibilityMode() const { return m_guardianFlexibilityMode; }
    void setGuardianFlexibilityMode(QString mode) { m_guardianFlexibilityMode = std::move(mode); }

    // Replaces the block lists as a whole. Identities and domains arrive
    // lower-cased. Nothing is re-checked and a screen that is up stays.
    // Emits configurationChanged.
    void configure(const BlockingConfiguration &configuration);

    // The applications blocked now: the process rows and the identities of
    // the rules (before the first hand-over, the default rows).
    int blockedApplicationCount() const { return int(m_blockedProcesses.size() + m_customBlockedBundleIds.size()); }

    // Takes today's budget (none: no budget applies). When it has just run
    // out while monitoring, the front application is checked at once.
    void updateBudget(const std::optional<ScreenTimeBudget> &budget);

    // Blocks the given applications and sites for durationMinutes, replacing a
    // session that runs.
    void startQuickBlock(const QSet<QString> &bundleIds, const QSet<QString> &domains, int durationMinutes);
    // Ends the running session, if any, without a notification.
    void stopQuickBlock();

    // Where the running session is kept while it runs: a private file in
    // the profile's data folder, named with this process's mark
    // (sessionFileIn), so that a start again in place after a hold (see
    // MainThreadWatchdog) finds it and nothing else does. Written when a
    // session starts, removed when it ends. Empty (the default): memory only.
    void setSessionFolder(const QString &folder);
    static QString sessionFileIn(const QString &folder);
    // At the start of the program. A start again in place takes back the
    // session the held run left, unless its end has passed: its
    // applications at once, its sites with the store's first hand-over,
    // which writes the hosts section again anyway. Any other start removes
    // what is stored: a quick block ends with the program, and one left by
    // a run that ended without ending it must not come back. Sessions left
    // by runs that are gone go too. True when a session was taken back.
    bool takeStoredQuickBlock(bool startedAgainInPlace);
    // The stored session's size limit, far above what a session writes.
    static constexpr qint64 kMaxSessionFileBytes = 1024 * 1024;

    void startMonitoring();
    void stopMonitoring();

    // Where the block window is reached; the application sets it at start-up.
    void setPresenter(BlockScreenPresenter &presenter) { m_presenter = &presenter; }
    // Where the front browser tab's address is read from now on.
    void setBrowserTabReader(BrowserTabReader &reader)
    {
        m_browserTabCheck.setReader(reader);
        m_browserAccess.setReader(reader);
    }
    // Whether a running browser's tabs can be read now, for the screens that
    // tell the user what the website screen needs.
    BrowserAccessProbe &browserAccess() { return m_browserAccess; }

signals:
    void blockedAppAttemptsChanged();
    void isMonitoringChanged();
    void activeQuickBlockChanged();
    // configure() replaced the block lists (also with equal ones).
    void configurationChanged();

private:
    void pollFrontApplication();
    void decideUnannouncedLaunches(const RunningApplicationPtr &front);
    void noteDecided(const RunningApplicationPtr &app);
    // A poll or an activation has run the rule for it already.
    bool isDecided(const RunningApplication &app) const;
    bool isScreenUpFor(const RunningApplication &app) const;
    void checkQuickBlockExpiry();
    void startQuickBlockTimer();
    void storeQuickBlock(const QuickBlockSession &session) const;
    void removeStoredQuickBlock() const;
    void removeSessionsOfEndedRuns() const;
    void appDidLaunch(const RunningApplicationPtr &app);
    // An application brought to the front, or one of whose windows came
    // back into view without it (the workspace's applicationShownAgain).
    void appDidActivate(const RunningApplicationPtr &app);
    void handleBlockedApp(const RunningApplicationPtr &app);
    void blockApp(const RunningApplicationPtr &app, const QString &displayName, bool isBudgetBlock);
    // Whether the application is ended rather than hidden when blocked.
    bool isPermanentFor(const QString &bundleId) const;
    // Hides the application, or ends it when its block is permanent and
    // there is a process to end (else hides it).
    void applyBlockAction(const RunningApplicationPtr &app);
    void checkBrowserURL(const RunningApplicationPtr &app);
    // The poll's tab check: the front browser's tab, or the window the
    // website screen covers while no browser is in front.
    void checkBrowserTab(const RunningApplicationPtr &front);
    void blockWebsite(const QString &domain, const QString &host, const std::optional<QString> &category,
                      const CheckedTab &tab);
    void noBlockedDomainFound(const CheckedTab &tab);
    // Takes the website screen down once the browser it stands in front of
    // has ended, or the window it covers is closed.
    void closeWebsiteScreenOfEndedBrowser();
    void closeWebsiteScreenOfClosedWindow(const CheckedTab &tab);
    bool isWebsiteScreenOf(const RunningApplicationPtr &browser) const;
    bool isWebsiteScreenOver(const CheckedTab &tab) const;

    const ProcessBlockEntry *matchingProcessRow(const QString &executableName, const QString &displayName) const;
    bool isOwnProcess(const RunningApplication &app) const;
    MacBlockVariant variantFor(bool isBudgetBlock) const;
    void setActiveQuickBlock(std::optional<QuickBlockSession> session);
    void incrementAttempts();

    Workspace &m_workspace;
    BlockScreenPresenter *m_presenter;
    Notifier &m_notifier;
    SessionDomainsSink m_sessionDomains;
    const Clock &m_clock;
    Scheduler &m_scheduler;

    int m_blockedAppAttempts = 0;
    bool m_isMonitoring = false;
    std::optional<QuickBlockSession> m_activeQuickBlock;

    QList<ProcessBlockEntry> m_blockedProcesses;
    // The rows' process names lower-cased once, in row order, so that a check
    // does not redo it for every row.
    QStringList m_blockedProcessNamesLower;
    QSet<QString> m_customBlockedBundleIds;
    QHash<QString, QString> m_bundleIdCategories;
    QHash<QString, QString> m_bundleIdPolicies;
    QSet<QString> m_blockedDomains;
    QHash<QString, QString> m_domainCategories;
    Scheduler::TimerPtr m_pollTimer;
    Scheduler::TimerPtr m_quickBlockTimer;
    std::optional<QString> m_activeSession;
    std::optional<QString> m_currentlyBlockingBundleId;
    std::optional<QString> m_lastBlockedDomain;
    // The host the user went on to past its website screen ("Continue
    // anyway"): not screened again until the front tab shows another host.
    std::optional<QString> m_continuedHost;
    // The browser whose website screen is up, and the window of its that the
    // screen covers (empty when the reader cannot tell windows apart).
    RunningApplicationPtr m_websiteScreenBrowser;
    QString m_websiteScreenWindow;
    bool m_budgetExceeded = false;
    int m_budgetRemainingMinutes = -1;
    std::optional<QString> m_guardianMessage;
    std::optional<QString> m_guardianIllustrationKey;
    QString m_guardianFlexibilityMode;

    // The figures behind the budget screen's bar: used today and the day's
    // whole allowance (limit plus earned).
    int m_budgetUsedMinutes = 0;
    int m_budgetTotalMinutes = 0;

    // Whether the quick block's domains are in the hosts section now.
    bool m_sessionDomainsHanded = false;
    // A session taken back after a start again in place whose domains go to
    // the hosts section with the next hand-over.
    bool m_sessionDomainsOwed = false;
    QString m_sessionFolder;
    QString m_sessionFile;
    // Applications the launch or activation rule has looked at, and those the
    // workspace listed at the last poll, each held weakly: a poll decides an
    // application that is in neither, so a launch whose event never came is
    // still caught.
    using ApplicationSet = std::map<const RunningApplication *, std::weak_ptr<RunningApplication>>;
    ApplicationSet m_decidedApplications;
    ApplicationSet m_listedAtLastPoll;
    QMetaObject::Connection m_launchConnection;
    QMetaObject::Connection m_activateConnection;
    QMetaObject::Connection m_shownAgainConnection;
    // Forced terminations waiting for their half second.
    std::map<quint64, Scheduler::TimerPtr> m_pendingForceTerminations;
    quint64 m_nextForceTerminationId = 0;
    BrowserTabCheck m_browserTabCheck;
    BrowserAccessProbe m_browserAccess;
};

} // namespace qm

Q_DECLARE_METATYPE(std::optional<qm::QuickBlockSession>)
