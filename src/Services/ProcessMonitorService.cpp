#include "Services/ProcessMonitorService.h"

#include "Models/Vocabulary.h"
#include "Platform/Clock.h"
#include "Platform/Files.h"
#include "Platform/KeptFile.h"
#include "Platform/Log.h"
#include "Platform/Notifier.h"
#include "Platform/Text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>

namespace qm {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kPollInterval = 2000ms;
constexpr auto kQuickBlockCheckInterval = 1000ms;
constexpr auto kForceTerminateDelay = 500ms;

// Night hours show the sleep screen: 22:00 to 06:59.
constexpr int kSleepFromHour = 22;
constexpr int kSleepUntilHour = 7;

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const auto kLogTag = u"[ProcessMonitor]";
constexpr const char *kSessionFilePrefix = "quick-block-";
const QString kSessionFileSuffix = QStringLiteral(".json");

// The quick block kept for a start again in place.
KeptFile keptQuickBlock(const QString &path)
{
    if (path.isEmpty())
        return {};
    return KeptFile(path, ProcessMonitorService::kMaxSessionFileBytes, QStringView(kLogTag).toString());
}

QJsonArray sortedArray(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return QJsonArray::fromStringList(list);
}

QByteArray encodeSession(const QuickBlockSession &session)
{
    return QJsonDocument(QJsonObject{
                             {u"bundleIds"_s, sortedArray(session.bundleIds)},
                             {u"domains"_s, sortedArray(session.domains)},
                             {u"expiresAt"_s, session.expiresAt.toUTC().toString(Qt::ISODateWithMs)},
                             {u"durationMinutes"_s, session.durationMinutes},
                         })
        .toJson(QJsonDocument::Compact);
}

// The strings of a JSON array; none when it is not an array of strings.
std::optional<QSet<QString>> stringSet(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QSet<QString> set;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        set.insert(item.toString());
    }
    return set;
}

// The stored session, when the file holds one whole.
std::optional<QuickBlockSession> decodeSession(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QSet<QString>> bundleIds = stringSet(object.value(u"bundleIds"_s));
    const std::optional<QSet<QString>> domains = stringSet(object.value(u"domains"_s));
    const QJsonValue expiresAt = object.value(u"expiresAt"_s);
    const QJsonValue duration = object.value(u"durationMinutes"_s);
    if (!bundleIds || !domains || !expiresAt.isString() || !duration.isDouble())
        return std::nullopt;
    QuickBlockSession session;
    for (const QString &id : *bundleIds)
        session.bundleIds.insert(id.toLower());
    session.domains = *domains;
    session.expiresAt = QDateTime::fromString(expiresAt.toString(), Qt::ISODateWithMs);
    session.durationMinutes = duration.toInt();
    if (!session.expiresAt.isValid())
        return std::nullopt;
    return session;
}

} // namespace

ProcessMonitorService::ProcessMonitorService(Workspace &workspace, BlockScreenPresenter &presenter, Notifier &notifier,
                                             SessionDomainsSink sessionDomains, const Clock &clock,
                                             Scheduler &scheduler, BrowserTabReader &browserTabReader, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_presenter(&presenter)
    , m_notifier(notifier)
    , m_sessionDomains(std::move(sessionDomains))
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_guardianFlexibilityMode(vocab::kFlexibilityFlexible)
    , m_browserTabCheck(workspace, browserTabReader, scheduler)
    , m_browserAccess(workspace, browserTabReader, scheduler)
{
    connect(&m_browserTabCheck, &BrowserTabCheck::blockedDomainFound, this, &ProcessMonitorService::blockWebsite);
    connect(&m_browserTabCheck, &BrowserTabCheck::noBlockedDomainFound, this,
            &ProcessMonitorService::noBlockedDomainFound);
    connect(&m_browserTabCheck, &BrowserTabCheck::windowClosed, this,
            &ProcessMonitorService::closeWebsiteScreenOfClosedWindow);
    const QList<ProcessBlockEntry> rows = defaultBlockedProcesses();
    m_blockedProcesses = rows;
    for (const ProcessBlockEntry &row : rows)
        m_blockedProcessNamesLower << row.processName.toLower();
}

ProcessMonitorService::~ProcessMonitorService() = default;

QList<ProcessBlockEntry> ProcessMonitorService::defaultBlockedProcesses()
{
    auto row = [](const char *process, const char *display, QLatin1StringView category) {
        return ProcessBlockEntry{QString::fromLatin1(process), QString::fromLatin1(display), QString(category)};
    };
    using vocab::kProcessCategoryIde;
    using vocab::kProcessCategoryTerminal;
    return {
        row("Terminal", "Terminal", kProcessCategoryTerminal),
        row("iTerm2", "iTerm", kProcessCategoryTerminal),
        row("Cursor", "Cursor", kProcessCategoryIde),
        row("Code", "VS Code", kProcessCategoryIde),
        row("Xcode", "Xcode", kProcessCategoryIde),
        row("Android Studio", "Android Studio", kProcessCategoryIde),
        row("Sublime Text", "Sublime Text", kProcessCategoryIde),
        row("WebStorm", "WebStorm", kProcessCategoryIde),
    };
}

void ProcessMonitorService::configure(const BlockingConfiguration &configuration)
{
    m_blockedProcesses = configuration.blockedProcesses;
    m_blockedProcessNamesLower.clear();
    for (const ProcessBlockEntry &row : configuration.blockedProcesses)
        m_blockedProcessNamesLower << row.processName.toLower();
    m_customBlockedBundleIds = configuration.customBlockedBundleIds;
    m_activeSession = configuration.activeSession;
    m_bundleIdCategories = configuration.bundleIdCategories;
    m_bundleIdPolicies = configuration.bundleIdPolicies;
    m_blockedDomains = configuration.blockedDomains;
    m_domainCategories = configuration.domainCategories;
    // The hand-over has just given the hosts section the rules' list: the
    // sites of a session taken back join it now.
    if (std::exchange(m_sessionDomainsOwed, false) && m_activeQuickBlock) {
        QStringList list(m_activeQuickBlock->domains.begin(), m_activeQuickBlock->domains.end());
        list.sort();
        m_sessionDomains(list);
        m_sessionDomainsHanded = true;
    }
    emit configurationChanged();
}

void ProcessMonitorService::updateBudget(const std::optional<ScreenTimeBudget> &budget)
{
    if (!budget || budget->dailyLimitMinutes < 1) {
        m_budgetExceeded = false;
        m_budgetRemainingMinutes = -1;
        m_budgetUsedMinutes = 0;
        m_budgetTotalMinutes = 0;
        return;
    }
    const qint64 remaining = budget->dailyLimitMinutes + budget->earnedMinutesToday - budget->usedMinutesToday;
    m_budgetRemainingMinutes = clampToInt(remaining);
    m_budgetUsedMinutes = clampToInt(budget->usedMinutesToday);
    m_budgetTotalMinutes = clampToInt(budget->dailyLimitMinutes + budget->earnedMinutesToday);
    const bool wasExceeded = m_budgetExceeded;
    m_budgetExceeded = remaining < 1;
    if (remaining >= 1 || wasExceeded)
        return;

    // The budget has just run out: the application in front is checked now
    // rather than at its next activation.
    if (!m_isMonitoring)
        return;
    if (RunningApplicationPtr front = m_workspace.frontmostApplication()) {
        handleBlockedApp(front);
        if (!m_blockedDomains.isEmpty())
            checkBrowserURL(front);
    }
}

void ProcessMonitorService::startQuickBlock(const QSet<QString> &bundleIds, const QSet<QString> &domains,
                                            int durationMinutes)
{
    QuickBlockSession session;
    for (const QString &id : bundleIds)
        session.bundleIds.insert(id.toLower());
    session.domains = domains;
    session.expiresAt = m_clock.now().addSecs(qint64(durationMinutes) * 60);
    session.durationMinutes = durationMinutes;
    storeQuickBlock(session);
    setActiveQuickBlock(session);
    m_sessionDomainsOwed = false;

    // The new session's domains take the place of the previous session's in
    // the hosts section.
    if (!domains.isEmpty()) {
        QStringList list(domains.begin(), domains.end());
        list.sort();
        m_sessionDomains(list);
        m_sessionDomainsHanded = true;
    } else if (m_sessionDomainsHanded) {
        m_sessionDomains({});
        m_sessionDomainsHanded = false;
    }

    startQuickBlockTimer();

    if (m_isMonitoring) {
        if (RunningApplicationPtr front = m_workspace.frontmostApplication()) {
            handleBlockedApp(front);
            if (!m_blockedDomains.isEmpty())
                checkBrowserURL(front);
        }
    }
}

void ProcessMonitorService::startQuickBlockTimer()
{
    m_quickBlockTimer.reset();
    QPointer<ProcessMonitorService> self(this);
    m_quickBlockTimer = m_scheduler.every(kQuickBlockCheckInterval, [self] {
        if (self)
            self->checkQuickBlockExpiry();
    });
}

void ProcessMonitorService::setSessionFolder(const QString &folder)
{
    m_sessionFolder = folder;
    m_sessionFile = folder.isEmpty() ? QString() : sessionFileIn(folder);
}

QString ProcessMonitorService::sessionFileIn(const QString &folder)
{
    return KeptFile::ofThisProcess(folder, QString::fromLatin1(kSessionFilePrefix), kSessionFileSuffix, 0, QString())
        .path();
}

void ProcessMonitorService::removeSessionsOfEndedRuns() const
{
    // A run that ended without ending its session (killed, or its power
    // cut) left it behind; no later run takes it.
    KeptFile::sweepEnded(m_sessionFolder, QString::fromLatin1(kSessionFilePrefix), kSessionFileSuffix);
}

bool ProcessMonitorService::takeStoredQuickBlock(bool startedAgainInPlace)
{
    if (m_sessionFile.isEmpty())
        return false;
    removeSessionsOfEndedRuns();
    if (!startedAgainInPlace) {
        removeStoredQuickBlock();
        return false;
    }
    const StoredBytes stored = keptQuickBlock(m_sessionFile).read();
    if (stored.state != StoredFile::Readable)
        return false;
    const std::optional<QuickBlockSession> session = decodeSession(stored.bytes);
    if (!session || m_clock.now() >= session->expiresAt) {
        log(session ? u"[ProcessMonitor] The stored quick block has ended meanwhile"_s
                    : u"[ProcessMonitor] The stored quick block could not be read; it is dropped"_s);
        removeStoredQuickBlock();
        return false;
    }
    setActiveQuickBlock(*session);
    // Handed alone now, the sites would be all the hosts section holds
    // until the hand-over; the section the held run wrote still lists them.
    m_sessionDomainsOwed = !session->domains.isEmpty();
    startQuickBlockTimer();
    log(u"[ProcessMonitor] The quick block of the held run goes on until %1: %2 application(s), %3 site(s)"_s.arg(
        session->expiresAt.toUTC().toString(Qt::ISODate), QString::number(session->bundleIds.size()),
        QString::number(session->domains.size())));
    return true;
}

void ProcessMonitorService::storeQuickBlock(const QuickBlockSession &session) const
{
    if (m_sessionFile.isEmpty())
        return;
    if (!keptQuickBlock(m_sessionFile).write(encodeSession(session)))
        log(u"[ProcessMonitor] Could not store the quick block; a start again in place would end it"_s);
}

void ProcessMonitorService::removeStoredQuickBlock() const
{
    if (m_sessionFile.isEmpty())
        return;
    if (!keptQuickBlock(m_sessionFile).remove())
        log(u"[ProcessMonitor] Could not remove the stored quick block"_s);
}

void ProcessMonitorService::checkQuickBlockExpiry()
{
    if (!m_activeQuickBlock)
        return;
    if (m_clock.now() < m_activeQuickBlock->expiresAt)
        return;
    stopQuickBlock();
    m_notifier.post(LocalNotification{
        .identifier = newUuidString(),
        .title = u"Quillmoor"_s,
        .body = u"Quick block session ended."_s,
        // Nothing to open on a tap.
        .type = std::nullopt,
    });
}

void ProcessMonitorService::stopQuickBlock()
{
    if (m_sessionDomainsHanded) {
        m_sessionDomains({});
        m_sessionDomainsHanded = false;
    }
    m_sessionDomainsOwed = false;
    if (m_activeQuickBlock)
        removeStoredQuickBlock();
    setActiveQuickBlock(std::nullopt);
    m_quickBlockTimer.reset();
}

void ProcessMonitorService::startMonitoring()
{
    if (m_isMonitoring)
        return;
    m_isMonitoring = true;
    emit isMonitoringChanged();

    // An unavailable workspace has said so in the log once, when it was
    // chosen; monitoring still runs and acts on whatever it reports.
    // Never two subscriptions, whatever happened before.
    disconnect(m_launchConnection);
    disconnect(m_activateConnection);
    disconnect(m_shownAgainConnection);
    m_launchConnection
        = connect(&m_workspace, &Workspace::applicationLaunched, this, &ProcessMonitorService::appDidLaunch);
    m_activateConnection
        = connect(&m_workspace, &Workspace::applicationActivated, this, &ProcessMonitorService::appDidActivate);
    // A window that never takes the focus never brings its application to
    // the front: back in view, it meets its rule as an activation does.
    m_shownAgainConnection
        = connect(&m_workspace, &Workspace::applicationShownAgain, this, &ProcessMonitorService::appDidActivate);

    // What runs already was started before we looked: not a launch.
    m_decidedApplications.clear();
    m_listedAtLastPoll.clear();
    for (const RunningApplicationPtr &app : m_workspace.runningApplications()) {
        if (app)
            m_listedAtLastPoll.emplace(app.get(), app);
    }

    QPointer<ProcessMonitorService> self(this);
    m_pollTimer = m_scheduler.every(kPollInterval, [self] {
        if (self)
            self->pollFrontApplication();
    });
    pollFrontApplication();
}

void ProcessMonitorService::stopMonitoring()
{
    if (m_isMonitoring) {
        m_isMonitoring = false;
        emit isMonitoringChanged();
    }
    m_pollTimer.reset();
    // A browser's late answer must not put a screen up after monitoring ended.
    m_browserTabCheck.cancel();
    stopQuickBlock();
    disconnect(m_launchConnection);
    disconnect(m_activateConnection);
    disconnect(m_shownAgainConnection);
    m_decidedApplications.clear();
    m_listedAtLastPoll.clear();
    // Runs the screen's dismiss action, which clears the marker of whichever
    // screen was up.
    m_presenter->dismiss();
    // Going on past a site held for this run of monitoring (the next may be
    // another user's).
    m_continuedHost.reset();
}

void ProcessMonitorService::pollFrontApplication()
{
    closeWebsiteScreenOfEndedBrowser();
    RunningApplicationPtr front = m_workspace.frontmostApplication();
    if (front) {
        noteDecided(front);
        handleBlockedApp(front);
    }
    if (!m_blockedDomains.isEmpty())
        checkBrowserTab(front);
    decideUnannouncedLaunches(front);
}

void ProcessMonitorService::decideUnannouncedLaunches(const RunningApplicationPtr &front)
{
    // An application that never takes the focus is caught only by its launch.
    // Should the launch go unseen (an event lost, a window manager that lists
    // a window before it has finished with it), the application would stay
    // usable for good: each poll runs the launch rule for those listed since
    // the previous poll that nothing has decided yet.
    const QList<RunningApplicationPtr> running = m_workspace.runningApplications();
    const ApplicationSet listedBefore = std::exchange(m_listedAtLastPoll, {});
    QList<RunningApplicationPtr> undecided;
    for (const RunningApplicationPtr &app : running) {
        if (!app)
            continue;
        m_listedAtLastPoll.emplace(app.get(), app);
        if (app == front)
            continue;
        auto known = [&app](const ApplicationSet &set) {
            auto it = set.find(app.get());
            // The same address may belong to a successor of an application
            // that has gone.
            return it != set.end() && it->second.lock() == app;
        };
        if (!known(listedBefore) && !known(m_decidedApplications))
            undecided << app;
    }
    // Forgets what is no longer listed, so the sets stay as small as the
    // running list.
    for (auto it = m_decidedApplications.begin(); it != m_decidedApplications.end();) {
        if (m_listedAtLastPoll.count(it->first) && !it->second.expired())
            ++it;
        else
            it = m_decidedApplications.erase(it);
    }
    for (const RunningApplicationPtr &app : std::as_const(undecided)) {
        // A screen put up for one of them may run the event loop; monitoring
        // can end meanwhile.
        if (!m_isMonitoring)
            return;
        appDidLaunch(app);
    }
}

void ProcessMonitorService::noteDecided(const RunningApplicationPtr &app)
{
    m_decidedApplications.insert_or_assign(app.get(), std::weak_ptr<RunningApplication>(app));
}

bool ProcessMonitorService::isDecided(const RunningApplication &app) const
{
    auto it = m_decidedApplications.find(&app);
    return it != m_decidedApplications.end() && it->second.lock().get() == &app;
}

bool ProcessMonitorService::isScreenUpFor(const RunningApplication &app) const
{
    return m_currentlyBlockingBundleId && *m_currentlyBlockingBundleId == app.identity().toLower();
}

void ProcessMonitorService::appDidLaunch(const RunningApplicationPtr &app)
{
    if (!app)
        return;
    // Its launch may be told after a poll or its coming to the front has
    // already decided it (a workspace tells a launch only once it has
    // identified the window). The block it met then may have hidden it: run
    // again, the rule would take it for an application started hidden and
    // end it, though its block only asked to hide it.
    if (isDecided(*app))
        return;
    // A second process of an identity whose screen is up is decided here
    // too: the rule applies its action again while that screen shows.
    noteDecided(app);
    handleBlockedApp(app);
}

void ProcessMonitorService::appDidActivate(const RunningApplicationPtr &app)
{
    if (!app)
        return;
    noteDecided(app);
    handleBlockedApp(app);
}

bool ProcessMonitorService::isOwnProcess(const RunningApplication &app) const
{
    return app.pid() == QCoreApplication::applicationPid();
}

const ProcessBlockEntry *ProcessMonitorService::matchingProcessRow(const QString &executableName,
                                                                   const QString &displayName) const
{
    // First row in table order wins. A row without a name would match every
    // application, so it matches none.
    for (qsizetype i = 0; i < m_blockedProcesses.size(); ++i) {
        const QString &needle = m_blockedProcessNamesLower.at(i);
        if (needle.isEmpty())
            continue;
        if (executableName.contains(needle) || displayName.contains(needle))
            return &m_blockedProcesses.at(i);
    }
    return nullptr;
}

void ProcessMonitorService::handleBlockedApp(const RunningApplicationPtr &app)
{
    // Our own windows (the block screen among them) are never blocked, and our
    // own process is never hidden or ended, whatever a rule lists.
    if (!app || isOwnProcess(*app))
        return;

    const QString bundleId = app->identity().toLower();
    const QString displayName = app->displayName();
    const QString executableName = app->executableName().toLower();
    const QString displayNameLower = displayName.toLower();

    // Hidden means its windows are known and none is in view. One whose
    // windows the desktop does not know at this moment (a window manager
    // that still lists a window that has gone, or has not yet listed a new
    // one) may well be in view: it meets its rule as any other, screen and
    // all, and a flexible rule never ends it.
    if (app->isHidden()) {
        // An application blocked while hidden goes without a screen or a count.
        // The session's expiry is not looked at here: until the session is
        // ended, its applications are not let run hidden.
        const bool listed = m_customBlockedBundleIds.contains(bundleId)
            || (m_activeQuickBlock && m_activeQuickBlock->bundleIds.contains(bundleId))
            || (m_budgetExceeded && matchingProcessRow(executableName, displayNameLower));
        if (!listed)
            return;
        // While its screen is up, the block may well have hidden it itself:
        // a workspace can tell the same process again as an application of
        // its own (its window listed anew). It meets the screen's action, and
        // a flexible rule does not end it.
        if (isScreenUpFor(*app))
            applyBlockAction(app);
        else
            app->terminate();
        return;
    }

    QString shownName = displayName;
    bool isBudgetBlock = false;
    const bool inQuickBlock = m_activeQuickBlock && m_clock.now() < m_activeQuickBlock->expiresAt
        && m_activeQuickBlock->bundleIds.contains(bundleId);
    if (!inQuickBlock && !m_customBlockedBundleIds.contains(bundleId)) {
        const ProcessBlockEntry *row = matchingProcessRow(executableName, displayNameLower);
        if (!row)
            return;
        isBudgetBlock = m_budgetExceeded;
        if (!isBudgetBlock)
            shownName = row->displayName;
    }

    // One screen per application, but the screen is a card beside the
    // application rather than a cover: an application started or brought
    // forward again while its screen is up would run on behind it. It is
    // hidden or ended again, and the screen comes back to the front.
    if (m_currentlyBlockingBundleId && *m_currentlyBlockingBundleId == bundleId) {
        applyBlockAction(app);
        m_presenter->bringToFront();
        // Where the window manager does not let the screen take the keyboard
        // itself (KWin gives it to another application once it has hidden
        // this one), the desktop is asked to give it to the screen.
        m_workspace.activateOwnWindow();
        return;
    }
    blockApp(app, shownName, isBudgetBlock);
}

bool ProcessMonitorService::isPermanentFor(const QString &bundleId) const
{
    const QString policy = m_bundleIdPolicies.value(bundleId, QString(vocab::kPolicyFlexible));
    return policy == vocab::kPolicyPermanent || m_guardianFlexibilityMode == vocab::kFlexibilityPermanent;
}

void ProcessMonitorService::applyBlockAction(const RunningApplicationPtr &app)
{
    if (!isPermanentFor(app->identity().toLower())) {
        app->hide();
        return;
    }
    // Only a process the desktop names as this user's, on this machine, is
    // signalled. An application it names none for (windows that say they run
    // on another machine, or come through a relay) cannot be ended: it is
    // hidden as under a flexible rule, and its screen still comes up.
    if (!app->terminate()) {
        app->hide();
        return;
    }
    // An application that ignores the request is ended half a second
    // later. The handle stays bound to this process, so a process that
    // took its id meanwhile is never touched.
    const quint64 id = ++m_nextForceTerminationId;
    QPointer<ProcessMonitorService> self(this);
    RunningApplicationPtr target = app;
    m_pendingForceTerminations.emplace(id, m_scheduler.after(kForceTerminateDelay, [self, target, id] {
        if (!target->isTerminated())
            target->forceTerminate();
        if (self)
            self->m_pendingForceTerminations.erase(id);
    }));
}

MacBlockVariant ProcessMonitorService::variantFor(bool isBudgetBlock) const
{
    if (isBudgetBlock)
        return MacBlockVariant::Budget;
    const int hour = m_clock.now().toLocalTime().time().hour();
    if (hour >= kSleepFromHour || hour < kSleepUntilHour)
        return MacBlockVariant::Sleep;
    return MacBlockVariant::App;
}

void ProcessMonitorService::blockApp(const RunningApplicationPtr &app, const QString &displayName, bool isBudgetBlock)
{
    const QString bundleId = app->identity().toLower();
    m_currentlyBlockingBundleId = bundleId;
    incrementAttempts();

    const MacBlockVariant variant = variantFor(isBudgetBlock);
    // A permanent rule's screen cannot be passed, also where the application
    // could only be hidden.
    const bool allowBypass = !isPermanentFor(bundleId);
    applyBlockAction(app);

    BlockScreenRequest request;
    request.variant = variant;
    request.appName = displayName;
    request.session = m_activeSession;
    if (auto it = m_bundleIdCategories.constFind(bundleId); it != m_bundleIdCategories.constEnd())
        request.category = it.value();
    request.guardianMessage = m_guardianMessage;
    request.illustrationOverride = m_guardianIllustrationKey;
    request.allowBypass = allowBypass;
    if (variant == MacBlockVariant::Budget) {
        request.budgetUsed = m_budgetUsedMinutes;
        request.budgetTotal = m_budgetTotalMinutes;
    }

    // It takes the place of a website screen that was up.
    m_websiteScreenBrowser.reset();
    m_websiteScreenWindow.clear();
    QPointer<ProcessMonitorService> self(this);
    m_presenter->showBlockModal(request, [self](BlockScreenExit) {
        if (self)
            self->m_currentlyBlockingBundleId.reset();
    });
}

void ProcessMonitorService::checkBrowserURL(const RunningApplicationPtr &app)
{
    // The check reads the tab in the background; it works on the lists as
    // they are now, whatever a hand-over changes meanwhile.
    m_browserTabCheck.checkBrowserURL(app, m_blockedDomains, m_domainCategories);
}

void ProcessMonitorService::checkBrowserTab(const RunningApplicationPtr &front)
{
    // The website screen takes the keyboard when it comes up: from then on
    // it is the desktop's front window itself, with no browser tab beneath
    // it to read. The window it covers decides whether it stays, so that
    // window is read by its name, until a browser comes to the front, whose
    // own front tab may then raise or take down a screen.
    if (m_websiteScreenBrowser && !m_websiteScreenWindow.isEmpty() && !(front && BrowserTabCheck::asks(*front))) {
        m_browserTabCheck.checkBrowserWindow(m_websiteScreenBrowser, m_websiteScreenWindow, m_blockedDomains,
                                             m_domainCategories);
        return;
    }
    if (front)
        checkBrowserURL(front);
}

void ProcessMonitorService::blockWebsite(const QString &domain, const QString &host,
                                         const std::optional<QString> &category, const CheckedTab &tab)
{
    if (!m_isMonitoring)
        return;
    // A window read by its name stands behind the screen: what it shows
    // keeps the screen or changes it, and never puts one up once the
    // screen has gone.
    if (!tab.inFront && !isWebsiteScreenOver(tab))
        return;
    const RunningApplicationPtr &browser = tab.browser;
    // The user chose to go on to this page; the screen would come back
    // within a poll and take that choice away.
    if (m_continuedHost) {
        if (*m_continuedHost == host)
            return;
        m_continuedHost.reset();
    }
    // This domain's screen is up, or was shown and not yet dismissed.
    if (m_lastBlockedDomain && *m_lastBlockedDomain == domain)
        return;
    m_lastBlockedDomain = domain;
    incrementAttempts();

    // The browser stays as it is. A website screen never carries the
    // guardian's message or picture and always lets the user go on.
    BlockScreenRequest request;
    request.variant = MacBlockVariant::Website;
    request.appName = browser->displayName().isEmpty() ? u"Browser"_s : browser->displayName();
    request.domain = domain;
    request.session = m_activeSession;
    request.category = category;
    request.allowBypass = true;

    m_websiteScreenBrowser = browser;
    m_websiteScreenWindow = tab.window;
    QPointer<ProcessMonitorService> self(this);
    m_presenter->showBlockModal(request, [self, host](BlockScreenExit exit) {
        if (!self)
            return;
        self->m_lastBlockedDomain.reset();
        self->m_websiteScreenBrowser.reset();
        self->m_websiteScreenWindow.clear();
        if (exit == BlockScreenExit::Continued)
            self->m_continuedHost = host;
    });
}

void ProcessMonitorService::noBlockedDomainFound(const CheckedTab &tab)
{
    // A late answer about a window the screen no longer covers.
    if (!tab.inFront && !isWebsiteScreenOver(tab))
        return;
    // The tab shows no blocked site: the next blocked one gets its screen
    // again, also the one the user went on to before.
    m_lastBlockedDomain.reset();
    m_continuedHost.reset();
    // The website screen stands for a tab of this browser that shows another
    // site now: the user left the page, the page moved on by itself, or its
    // window was closed and another window of the browser came to the front.
    // The screen would cover an allowed page. Its dismiss action clears the
    // marker.
    if (isWebsiteScreenOf(tab.browser))
        m_presenter->dismiss();
}

void ProcessMonitorService::closeWebsiteScreenOfClosedWindow(const CheckedTab &tab)
{
    // Nothing is left of the page it stood in front of; the browser's other
    // windows get screens of their own when they come to the front.
    if (isWebsiteScreenOver(tab))
        m_presenter->dismiss();
}

bool ProcessMonitorService::isWebsiteScreenOf(const RunningApplicationPtr &browser) const
{
    return m_websiteScreenBrowser && browser && m_websiteScreenBrowser->pid() == browser->pid()
        && m_websiteScreenBrowser->identity().compare(browser->identity(), Qt::CaseInsensitive) == 0;
}

bool ProcessMonitorService::isWebsiteScreenOver(const CheckedTab &tab) const
{
    return isWebsiteScreenOf(tab.browser) && !tab.window.isEmpty() && tab.window == m_websiteScreenWindow;
}

void ProcessMonitorService::closeWebsiteScreenOfEndedBrowser()
{
    // The screen is not one of the browser's windows and does not go with
    // them: it would stand in front of nothing. Its dismiss action clears
    // the marker, so the page gets a new screen should it come back.
    if (m_websiteScreenBrowser && m_websiteScreenBrowser->isTerminated())
        m_presenter->dismiss();
}

void ProcessMonitorService::setActiveQuickBlock(std::optional<QuickBlockSession> session)
{
    m_activeQuickBlock = std::move(session);
    // Observers hear of every assignment, also none over none.
    emit activeQuickBlockChanged();
}

void ProcessMonitorService::incrementAttempts()
{
    ++m_blockedAppAttempts;
    emit blockedAppAttemptsChanged();
}

} // namespace qm
